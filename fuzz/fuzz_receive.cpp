// The whole receive path: arbitrary characters in arbitrary chunks. The first byte of each chunk gives
// the size of the next chunk, so the fuzzer explores how frames are split across reads.
#include "FuzzSupport.h"
#include "core/protocol/Answer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto& ctx = tavik::fuzz::FreshContext();
    size_t pos = 0;
    while (pos < size) {
        const size_t chunk = size_t(data[pos]) * 8 + 1;
        ++pos;
        const size_t n = std::min(chunk, size - pos);
        tavik::ComMsg(ctx, data + pos, uint16_t(n));
        pos += n;
    }
    tavik::ComMsg(ctx, data, 0);
    return 0;
}
