#pragma once
// Firmware image (header, body blocks) and the bookkeeping of the block transfer.

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/protocol/ProtocolContext.h"

namespace tavik {

inline constexpr std::size_t kUpdCtxSize = 36;
inline constexpr uint32_t kMaxImageBodyBlocks = kImageBufferSize / kImageBlockSize - 1;  // 2047

// Valid when the header CRC matches, the body is not empty, the loaded bytes hold every block the header
// announces, and the body MD5 matches. Always refreshes img_ver.
bool CheckImage(UpdateState& update);
// The 36-byte update context of an answer item. nullptr when fewer than 36 bytes are present.
const uint8_t* ParseUpdCtx(UpdateState& update, const uint8_t* data, std::size_t length);
// Writes code 19 and the next blocks at frame[pos]; pos advances and the SetUpdBlk bit of the word is
// cleared. False (nothing written) when the image is invalid, no context allowed the transfer, or all
// blocks are sent.
bool BuildUpdBlk(UpdateState& update, uint8_t* frame, std::size_t& pos, uint32_t& requestWord,
                 uint32_t fwNumber, bool remote, TraceSink* trace = nullptr);
// The image's blocks: the header block and the body's, as the header counts them. 0 without an image.
uint32_t ImageBlockCount(const UpdateState& update);
// Blocks per request: 2 to a remote modem, 8 to a local one from firmware 1.06 on, else 6.
uint32_t MaxBlocksPerRequest(uint32_t fwNumber, bool remote);
// "mcv%02d.%02d prf%02d.%02d"
std::string VersionText(const std::array<uint8_t, 4>& version);

}  // namespace tavik
