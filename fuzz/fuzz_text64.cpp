// Text64 decoding of arbitrary characters, and the encode/decode round trip of arbitrary bytes.
#include <cstring>
#include <vector>

#include "core/protocol/TextCodec.h"

// The decoder must never count more four-character groups than the input holds; then the same
// bytes are encoded and decoded again, and the round trip must give them back unchanged.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tavik;
    std::vector<uint8_t> out(size / 4 * 3 + 3);
    bool ended = false;
    const size_t groups = DecodeText64(out.data(), reinterpret_cast<const char*>(data), size, ended);
    if (groups * 4 > size)
        __builtin_trap();

    std::vector<uint8_t> in(data, data + size);
    // Two zero bytes pad the copy so the encoder can read a whole three-byte group at the end; a
    // size of 4 encodes as two groups, 8 characters.
    in.resize(size + 2, 0);
    std::vector<char> text(4 * ((size + 2) / 3) + 1);
    const size_t n = EncodeText64(text.data(), in.data(), size, text.size());
    if (size == 0)
        return 0;
    if (n != 4 * ((size + 2) / 3))
        __builtin_trap();
    // The newline ends the text, so the decoder must report ended and exactly n / 4 groups.
    text[n] = '\n';
    std::vector<uint8_t> back(n / 4 * 3);
    if (DecodeText64(back.data(), text.data(), n + 1, ended) != n / 4 || !ended)
        __builtin_trap();
    if (std::memcmp(back.data(), data, size) != 0)
        __builtin_trap();
    return 0;
}
