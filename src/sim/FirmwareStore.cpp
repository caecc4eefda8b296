/*
 * Collects firmware image blocks in order into one byte buffer. Block 0 is a header whose first
 * four bytes (little-endian) give the body block count n and whose bytes 4-19 give the body's MD5.
 * Write appends blocks only at the held count, so out-of-order blocks are ignored, and checks the
 * digest once n+1 blocks are held. Context reports the progress, with a digest of the body held so
 * far.
 */
#include "sim/FirmwareStore.h"

#include <algorithm>
#include <cstring>

#include "core/protocol/Crc.h"
#include "core/protocol/Md5.h"

namespace tavik::sim {

uint32_t FirmwareStore::BodyBlocks() const {
    return data_.empty() ? 0 : GetLe32(data_.data());
}

void FirmwareStore::Context(uint8_t out[kContextSize]) const {
    std::memset(out, 0, kContextSize);
    const uint32_t d = Held();
    PutBe16(out, uint16_t(d));
    if (d == 0)
        return;
    const uint32_t n = BodyBlocks();
    PutBe16(out + 2, uint16_t(n));
    std::memcpy(out + 4, data_.data() + 4, 16);
    const std::size_t k = d - 1;
    const uint8_t* body = data_.data() + kBlockSize;
    // A complete body gets the final MD5 digest; an incomplete one gets Md5Partial over the blocks
    // held.
    if (k == n) {
        Md5Digest(body, k * kBlockSize, out + 20);
    } else {
        Md5Partial(body, k * kBlockSize, out + 20);
    }
}

FirmwareStore::Outcome FirmwareStore::Write(uint8_t countByte, uint32_t first, const uint8_t* blocks,
                                            std::size_t available, uint32_t maxBlocks,
                                            std::array<uint8_t, 4>& version) {
    // The low seven bits hold the count minus one: 0x00 means one block, and 0x7F or 0xFF means
    // 128.
    const uint32_t wanted = (countByte & 0x7Fu) + 1;
    uint32_t m = std::min<uint32_t>({wanted, maxBlocks, uint32_t(available / kBlockSize)});
    // Bit 7 together with first block 0 starts a new image and drops whatever was held.
    if ((countByte & 0x80) && first == 0) {
        data_.clear();
    } else if (first != Held()) {
        return Outcome::Stored;
    }
    for (uint32_t i = 0; i < m; ++i) {
        if (Held() >= kCapacityBlocks)
            break;
        // Nothing beyond the image the header announces.
        if (Held() > 0 && Held() >= BodyBlocks() + 1)
            break;
        data_.insert(data_.end(), blocks + i * kBlockSize, blocks + (i + 1) * kBlockSize);
    }
    const uint32_t n = BodyBlocks();
    // Held() is 0 only when nothing was appended to an empty store, e.g. when fewer than 64 bytes
    // came with the request.
    if (Held() == 0 || Held() < n + 1)
        return Outcome::Stored;
    uint8_t digest[16];
    Md5Digest(data_.data() + kBlockSize, std::size_t(n) * kBlockSize, digest);
    if (std::memcmp(digest, data_.data() + 4, 16) != 0) {
        data_.clear();
        return Outcome::Rejected;
    }
    // The version is header bytes 24-27 in reverse order; e.g. bytes 04 03 02 01 give {1, 2, 3,
    // 4}.
    version = {data_[27], data_[26], data_[25], data_[24]};
    return Outcome::Installed;
}

}  // namespace tavik::sim
