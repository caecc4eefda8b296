#pragma once
// The modem's firmware store: the blocks of an image received so far (block 0 is the image header), the
// update context it reports, and the check that installs a complete image.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tavik::sim {

class FirmwareStore {
  public:
    static constexpr std::size_t kBlockSize = 64;
    static constexpr std::size_t kContextSize = 36;
    // The store's flash holds an image buffer's worth of blocks; further blocks are not kept.
    static constexpr uint32_t kCapacityBlocks = 2048;

    enum class Outcome {
        Stored,     // the blocks were taken (or ignored); the image is not complete
        Installed,  // the last block arrived and the body digest matched: version holds the new firmware
        Rejected,   // the last block arrived and the body digest did not match: the store is empty again
    };

    uint32_t Held() const { return uint32_t(data_.size() / kBlockSize); }
    // n from the held header, 0 when nothing is held.
    uint32_t BodyBlocks() const;
    void Clear() { data_.clear(); }
    void Context(uint8_t out[kContextSize]) const;
    // A SetUpdBlk command: count byte, first block, the block bytes that came with it (available of
    // them) and the most blocks this modem takes per request.
    Outcome Write(uint8_t countByte, uint32_t first, const uint8_t* blocks, std::size_t available,
                  uint32_t maxBlocks, std::array<uint8_t, 4>& version);

  private:
    std::vector<uint8_t> data_;
};

}  // namespace tavik::sim
