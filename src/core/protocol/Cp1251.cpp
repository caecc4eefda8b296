/*
 * Converts text between UTF-8 and Windows-1251 one code point at a time. A 1251 byte is decoded by
 * a range test, plus a lookup in kHigh for 0x80-0xBF. Encoding reverses this with a linear search
 * of the same table, so both directions agree. UTF-8 is parsed strictly, and a conversion to 1251
 * stops at the first malformed or unmappable character rather than substituting one.
 */
#include "core/protocol/Cp1251.h"

#include <array>
#include <cstdint>

namespace tavik {
namespace {

// Code points of bytes 0x80-0xBF; 0xC0-0xFF are U+0410-U+044F. 0 marks the one unassigned byte.
constexpr std::array<char16_t, 64> kHigh = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A,
    0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0000, 0x2122,
    0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6,
    0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456,
    0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457};

char32_t ByteToCodePoint(unsigned char b) {
    if (b < 0x80)
        return b;
    // The 64 letters at 0xC0-0xFF run in code-point order, so an offset is enough: 0xC1 gives
    // U+0411.
    if (b >= 0xC0)
        return char32_t(0x0410 + (b - 0xC0));
    const char16_t cp = kHigh[b - 0x80];
    return cp ? cp : 0xFFFD;
}

std::optional<unsigned char> CodePointToByte(char32_t cp) {
    if (cp < 0x80)
        return static_cast<unsigned char>(cp);
    if (cp >= 0x0410 && cp <= 0x044F)
        return static_cast<unsigned char>(0xC0 + (cp - 0x0410));
    // Only code points outside both linear ranges reach this search; zero entries are skipped, so
    // the unassigned byte is never produced.
    for (unsigned i = 0; i < kHigh.size(); ++i)
        if (kHigh[i] != 0 && kHigh[i] == cp)
            return static_cast<unsigned char>(0x80 + i);
    return std::nullopt;
}

void AppendUtf8(std::string& out, char32_t cp) {
    // Each branch takes the shortest UTF-8 form; U+0411 takes two bytes: 0xC0|(0x411>>6) = 0xD0,
    // then 0x80|(0x411&0x3F) = 0x91.
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

// Decodes one UTF-8 sequence at text[pos]; returns its length, 0 when malformed.
std::size_t DecodeUtf8(std::string_view text, std::size_t pos, char32_t& cp) {
    // The caller must keep pos below text.size(); only the continuation bytes are checked against
    // the end.
    const auto b0 = static_cast<unsigned char>(text[pos]);
    std::size_t len;
    char32_t min;
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    } else if ((b0 & 0xE0) == 0xC0) {
        len = 2;
        cp = b0 & 0x1F;
        min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3;
        cp = b0 & 0x0F;
        min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4;
        cp = b0 & 0x07;
        min = 0x10000;
    } else {
        return 0;
    }
    if (pos + len > text.size())
        return 0;
    for (std::size_t i = 1; i < len; ++i) {
        const auto b = static_cast<unsigned char>(text[pos + i]);
        if ((b & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (b & 0x3F);
    }
    // min rejects overlong forms: 0xC0 0x80 decodes to 0, which is below 0x80. Surrogates and
    // values past U+10FFFF are refused as well.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return len;
}

}  // namespace

std::optional<std::string> Utf8ToCp1251(std::string_view utf8, std::string* badChar) {
    std::string out;
    // Each accepted code point yields one byte, so the result is never longer than the input.
    out.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();) {
        char32_t cp = 0;
        const std::size_t len = DecodeUtf8(utf8, pos, cp);
        if (len == 0) {
            if (badChar)
                *badChar = std::string(1, utf8[pos]);
            return std::nullopt;
        }
        const auto byte = CodePointToByte(cp);
        if (!byte) {
            if (badChar)
                *badChar = std::string(utf8.substr(pos, len));
            return std::nullopt;
        }
        out += static_cast<char>(*byte);
        pos += len;
    }
    return out;
}

std::string Cp1251ToUtf8(std::string_view cp1251) {
    std::string out;
    // Most Cyrillic bytes need two UTF-8 bytes and entries of U+0800 and above need three; the
    // string simply grows past the estimate.
    out.reserve(cp1251.size() * 2);
    for (char c : cp1251)
        AppendUtf8(out, ByteToCodePoint(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace tavik
