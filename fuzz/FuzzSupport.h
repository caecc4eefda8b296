#pragma once
// Shared set-up of the fuzz targets: one context, re-initialised per input, with a fixed time of day so
// that a crashing input replays exactly.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "core/protocol/Auth.h"
#include "core/protocol/ProtocolContext.h"

namespace tavik::fuzz {

class FixedTime : public TimeOfDay {
  public:
    uint32_t MillisecondsOfDay() const override { return 43210000; }
};

inline ProtocolContext& FreshContext() {
    static FixedTime time;
    static auto ctx = [] {
        auto c = std::make_unique<ProtocolContext>();
        c->crypto.time_source = &time;
        return c;
    }();
    static auto image = std::make_unique<uint8_t[]>(kImageBufferSize);
    ProtoInit(*ctx, kNullKey, image.get());
    ctx->request.remote_key = KeyFromPassword("fuzz");
    return *ctx;
}

}  // namespace tavik::fuzz
