#pragma once
// The receive path: characters in, frames out, seals opened, answer items parsed into the answer sets.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "core/protocol/ProtocolContext.h"

namespace tavik {

void ComMsg(ProtocolContext& ctx, const uint8_t* data, uint16_t count);
inline void ComMsg(ProtocolContext& ctx, const char* data, uint16_t count) {
    ComMsg(ctx, reinterpret_cast<const uint8_t*>(data), count);
}
// Parses the oldest queued frame, if any.
void ParseCmd(ProtocolContext& ctx);

// The ID of a received frame: heard, and taken as the modem's ID when it is the same as the last one heard.
void HearLocalId(ProtocolContext& ctx, uint16_t id);
// An ID that a checksum covers (the MYID of the local modem's profile): the modem's ID from now on.
void ConfirmLocalId(ProtocolContext& ctx, uint16_t id);
// The local modem's ID once something confirmed it; nothing before.
std::optional<uint16_t> ConfirmedLocalId(const ProtocolContext& ctx);

// The GetHwInfo item: bytes consumed, 0 when rejected.
std::size_t ParseHwInfo(AnswerSet& set, const uint8_t* data, std::size_t length);

}  // namespace tavik
