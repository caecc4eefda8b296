// Firmware image checks and the update context: the input is an image file followed by a 36-byte
// update context (the last 36 bytes), loaded the way the updater loads files.
#include <cstring>
#include <memory>

#include "core/protocol/Commands.h"
#include "core/protocol/Firmware.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tavik;
    static auto buffer = std::make_unique<uint8_t[]>(kImageBufferSize);
    if (size < 36)
        return 0;
    const size_t imageLen = std::min(size - 36, kImageBufferSize);
    std::memset(buffer.get(), 0, kImageBufferSize);
    std::memcpy(buffer.get(), data, imageLen);
    UpdateState u;
    u.image = buffer.get();
    u.image_len = imageLen;
    CheckImage(u);
    if (ParseUpdCtx(u, data + size - 36, 36) == nullptr)
        __builtin_trap();
    uint8_t frame[kTxFrameSize];
    for (int i = 0; i < 4; ++i) {
        size_t pos = 8;
        uint32_t word = flag::SetUpdBlk;
        BuildUpdBlk(u, frame, pos, word, 106, i & 1);
        if (pos > kTxFrameSize - 8)
            __builtin_trap();
    }
    return 0;
}
