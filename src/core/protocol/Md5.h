#pragma once
#include <cstddef>
#include <cstdint>

namespace tavik {

// The standard MD5 digest, from the system's crypto library (libcrypto; CNG on Windows).
void Md5Digest(const uint8_t* data, std::size_t length, uint8_t out[16]);
// The MD5 chaining state A, B, C, D (each least significant byte first) after running the compression
// function over whole 64-byte blocks from the standard initial values, without the final padding step.
// length must be a multiple of 64; a trailing partial block is ignored.
void Md5Partial(const uint8_t* data, std::size_t length, uint8_t out[16]);

}  // namespace tavik
