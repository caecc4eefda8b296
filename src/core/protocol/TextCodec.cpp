/*
 * Converts between bytes and the two text forms of the line. One is upper-case hex; the other is
 * Text64, which packs three bytes into four characters of a 64-character alphabet with no padding
 * characters. Decoding Text64 goes through a 256-entry reverse table built at compile time.
 */
#include "core/protocol/TextCodec.h"

#include <array>

namespace tavik {
namespace {

constexpr std::array<int8_t, 256> MakeText64Values() {
    // Every character outside the alphabet maps to -1, and DecodeText64 treats that as the end of
    // a frame.
    std::array<int8_t, 256> v{};
    for (auto& x : v)
        x = -1;
    for (int i = 0; i < 64; ++i)
        v[static_cast<unsigned char>(kText64Alphabet[i])] = int8_t(i);
    return v;
}
constexpr auto kText64Values = MakeText64Values();
constexpr char kHexDigits[] = "0123456789ABCDEF";

}  // namespace

char* EncodeHex(char* out, const uint8_t* data, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        *out++ = kHexDigits[data[i] >> 4];
        *out++ = kHexDigits[data[i] & 15];
    }
    return out;
}

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

int Text64Value(char c) {
    return kText64Values[static_cast<unsigned char>(c)];
}

std::size_t EncodeText64(char* out, const uint8_t* data, std::size_t count, std::size_t capacity) {
    const std::size_t groups = (count + 2) / 3;
    const std::size_t chars = groups * 4;
    // For example, count = 4 needs two groups, 8 characters. When those do not fit within
    // capacity, nothing is written and 0 is returned.
    if (count == 0 || chars > capacity)
        return 0;
    for (std::size_t g = 0; g < groups; ++g) {
        const uint8_t* b = data + 3 * g;
        const unsigned b0 = b[0], b1 = b[1], b2 = b[2];
        *out++ = kText64Alphabet[b0 >> 2];
        *out++ = kText64Alphabet[((b0 & 3) << 4) | (b1 >> 4)];
        *out++ = kText64Alphabet[((b1 & 15) << 2) | (b2 >> 6)];
        *out++ = kText64Alphabet[b2 & 63];
    }
    return chars;
}

std::size_t DecodeText64(uint8_t* out, const char* text, std::size_t count, bool& endFlag) {
    endFlag = false;
    std::size_t groups = 0;
    std::size_t pos = 0;
    for (;;) {
        if (pos + 4 > count) {
            // Fewer than four characters left: the frame has ended only when the next one is not an
            // alphabet character; otherwise (or when nothing is left) more characters are still to come.
            endFlag = pos < count && Text64Value(text[pos]) < 0;
            return groups;
        }
        int v[4];
        for (int i = 0; i < 4; ++i) {
            v[i] = Text64Value(text[pos + i]);
            // A non-alphabet character anywhere in a group ends decoding, and the characters of
            // that group before it are dropped.
            if (v[i] < 0) {
                endFlag = true;
                return groups;
            }
        }
        *out++ = uint8_t((v[0] << 2) | (v[1] >> 4));
        *out++ = uint8_t(((v[1] & 15) << 4) | (v[2] >> 2));
        *out++ = uint8_t(((v[2] & 3) << 6) | v[3]);
        ++groups;
        pos += 4;
    }
}

}  // namespace tavik
