#pragma once
// The sealed-area envelope: plaintext, padding (0xFF then filler), CRC-32/MPEG-2 trailer, AES-128 per block.

#include <cstddef>
#include <cstdint>

#include "core/protocol/Aes128.h"
#include "core/protocol/ProtocolContext.h"

namespace tavik {

// Smallest multiple of 16 that holds n plaintext bytes and the 4-byte trailer.
constexpr std::size_t SealedLength(std::size_t n) {
    return (n + 19) & ~std::size_t(15);
}

// Session layer: filler from rand_block, enciphered with session_key. The area must have room for S bytes.
std::size_t SealSession(CryptoState& crypto, uint8_t* area, std::size_t n);
bool OpenSession(CryptoState& crypto, uint8_t* area, std::size_t s);

// Remote layer: filler P-1, P-2, ..., 1. The key-only forms use a cipher engine of the calling thread.
std::size_t SealRemote(const Key& key, uint8_t* area, std::size_t n);
bool OpenRemote(const Key& key, uint8_t* area, std::size_t s);
std::size_t SealRemote(Aes128& engine, const Key& key, uint8_t* area, std::size_t n);
bool OpenRemote(Aes128& engine, const Key& key, uint8_t* area, std::size_t s);

// The envelope with a caller-given filler (P - 1 bytes are taken from it). Exposed for the modem side,
// which pads its own session seal with filler of its own.
std::size_t SealWith(Aes128& engine, const Key& key, uint8_t* area, std::size_t n, const uint8_t* filler);
bool OpenWith(Aes128& engine, const Key& key, uint8_t* area, std::size_t s);

// A cipher engine owned by the calling thread, for code that holds no engine of its own.
Aes128& ThreadAes();

}  // namespace tavik
