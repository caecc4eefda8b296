#pragma once
// The receive path: characters in, frames out, seals opened, answer items parsed into the answer sets.

#include <cstddef>
#include <cstdint>

#include "core/protocol/ProtocolContext.h"

namespace tavik {

void ComMsg(ProtocolContext& ctx, const uint8_t* data, uint16_t count);
inline void ComMsg(ProtocolContext& ctx, const char* data, uint16_t count) {
    ComMsg(ctx, reinterpret_cast<const uint8_t*>(data), count);
}
// Parses the oldest queued frame, if any.
void ParseCmd(ProtocolContext& ctx);

// The GetHwInfo item: bytes consumed, 0 when rejected.
std::size_t ParseHwInfo(AnswerSet& set, const uint8_t* data, std::size_t length);

}  // namespace tavik
