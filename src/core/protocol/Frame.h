#pragma once
// Frames on the line: a start character, the encoded binary frame, LF CR.

#include <cstddef>
#include <cstdint>

#include "core/protocol/ProtocolContext.h"

namespace tavik {

enum FrameKind { FrameNone, FrameData, FrameChallenge };

// Takes the next complete frame out of rx_text into out (kFrameBufferSize bytes). A data frame comes out
// whole, ID bytes first, without its CRC-16 (length 2 + L); a challenge as its 28 bytes (length 26).
FrameKind ExtractFrame(ProtocolContext& ctx, uint8_t* out, std::size_t& length);

// Appends received characters to rx_text; what does not fit is dropped.
void AppendReceived(ProtocolContext& ctx, const char* data, std::size_t count);

// Writes start character, encoded frame (CRC-16 included) and LF CR into tx_text; sets tx_text_len.
// "~" (Text64) when the modem's firmware number is 106 or more, else "!" and hexadecimal.
void EncodeRequestText(ProtocolContext& ctx, std::size_t frameLength);

}  // namespace tavik
