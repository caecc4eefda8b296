#pragma once
#include <cstddef>
#include <cstdint>

namespace tavik {

inline constexpr char kText64Alphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz+=";

// Two upper-case hex digits per byte, high nibble first. Returns the position after the last character.
char* EncodeHex(char* out, const uint8_t* data, std::size_t count);
// Value of an upper-case hex digit, -1 for anything else (lower case is not a digit on the line).
int HexDigitValue(char c);
// Value of a Text64 character, -1 outside the alphabet.
int Text64Value(char c);

// Text64: 4 characters per 3 bytes. A last partial group reads the bytes that follow data[count-1] in the
// caller's buffer (their value has no meaning); the caller guarantees up to two readable bytes there.
// Returns the number of characters written, 0 for an empty input or when capacity is too small.
std::size_t EncodeText64(char* out, const uint8_t* data, std::size_t count, std::size_t capacity);
// Decodes whole groups until a group holds a non-alphabet character (endFlag = true) or the input runs out
// (endFlag = false: the frame is incomplete). Returns the number of complete groups decoded.
std::size_t DecodeText64(uint8_t* out, const char* text, std::size_t count, bool& endFlag);

}  // namespace tavik
