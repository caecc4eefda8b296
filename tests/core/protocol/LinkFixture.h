#pragma once
// A configurator context wired to the modem mirror, with a fixed time of day so that the random block is
// reproducible.

#include <memory>
#include <random>
#include <string>

#include "ModemMirror.h"
#include "core/protocol/Answer.h"
#include "core/protocol/Auth.h"
#include "core/protocol/Commands.h"
#include "core/protocol/ProtocolContext.h"
#include "core/protocol/Request.h"

namespace tavik::test {

class FixedTimeOfDay : public TimeOfDay {
  public:
    uint32_t ms = 12345678;
    uint32_t MillisecondsOfDay() const override { return ms; }
};

struct Link {
    std::unique_ptr<ProtocolContext> ctx = std::make_unique<ProtocolContext>();
    std::unique_ptr<uint8_t[]> image = std::make_unique<uint8_t[]>(kImageBufferSize);
    FixedTimeOfDay time;
    ModemMirror modem;

    explicit Link(const Key& key = kNullKey) {
        ctx->crypto.time_source = &time;
        ProtoInit(*ctx, key, image.get());
    }

    std::string Sent() const { return std::string(ctx->tx_text.data(), ctx->tx_text_len); }

    void Feed(const std::string& text) { ComMsg(*ctx, text.data(), uint16_t(text.size())); }

    // Delivers the text in random chunk sizes, as a serial port would.
    void FeedInChunks(const std::string& text, std::mt19937& rng) {
        std::size_t pos = 0;
        while (pos < text.size()) {
            const std::size_t n = std::min<std::size_t>(text.size() - pos, 1 + rng() % 23);
            ComMsg(*ctx, text.data() + pos, uint16_t(n));
            pos += n;
        }
        ComMsg(*ctx, "", 0);  // a frame queued behind another is parsed at the next call
    }

    // The whole login: the modem's challenge, the configurator's reply, the modem's check.
    bool Login(std::array<uint8_t, 4> version = {1, 5, 2, 0}) {
        uint8_t rm[16];
        for (int i = 0; i < 16; ++i)
            rm[i] = uint8_t(0x5A ^ (i * 17));
        Feed(modem.Challenge(rm, version));
        if (SessionKeyOf(*ctx) == SessionKey::None)
            return false;
        MakeRequest(*ctx, flag::AuthReply);
        return modem.AcceptReply(Sent());
    }

    // Builds the request of one word and opens it as the modem.
    std::optional<OpenedRequest> Request(uint32_t word, const Key* remoteKey = nullptr) {
        MakeRequest(*ctx, int32_t(word));
        return modem.Open(Sent(), remoteKey);
    }
};

}  // namespace tavik::test
