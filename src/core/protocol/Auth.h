#pragma once
// Passwords and keys, the random generator, the challenge with its three candidate keys, the session key
// and the reply frame.

#include <cstdint>
#include <string_view>

#include "core/protocol/ProtocolContext.h"

namespace tavik {

// password is Windows-1251 text; only its first 16 bytes count, the rest of the key is padding.
void KeyFromPassword(Key& out, std::string_view password1251);
Key KeyFromPassword(std::string_view password1251);

// Zero-fills the context (all but string_out, the trace sink, the time source and the cipher engines),
// starts the generator with the key, sets target_id to 0xFFFF and attaches the firmware image buffer.
void ProtoInit(ProtocolContext& ctx, const Key& key, uint8_t* imageBuffer);

// One step of the 32-bit generator.
uint32_t RngAdvance(uint32_t s);
void RngInit(CryptoState& crypto, const Key& key);
void RngStep(CryptoState& crypto);

// challenge points at the 24 bytes after the ID: enciphered R_m, its CRC-32, four version bytes.
bool OnChallenge(CryptoState& crypto, const uint8_t* challenge, AnswerSet& local, TraceSink* trace = nullptr);
void BuildAuthReply(ProtocolContext& ctx);
// The key the session was authenticated with.
enum class SessionKey : uint8_t {
    Current,  // key_cur
    Null,     // the null key
    New,      // key_new
    None,     // not authenticated
};
SessionKey SessionKeyOf(const ProtocolContext& ctx);

}  // namespace tavik
