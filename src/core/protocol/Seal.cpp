/*
 * Wraps a byte area in the sealed envelope and opens it again, in place. SealWith pads, appends a
 * CRC-32/MPEG-2 trailer and enciphers; OpenWith deciphers and checks the trailer. The session and
 * remote forms differ only in engine, key and filler.
 */
#include "core/protocol/Seal.h"

#include "core/protocol/Crc.h"

namespace tavik {
namespace {

constexpr uint8_t kDescendingFiller[15] = {14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0};

}  // namespace

Aes128& ThreadAes() {
    thread_local Aes128 engine;
    return engine;
}

std::size_t SealWith(Aes128& engine, const Key& key, uint8_t* area, std::size_t n, const uint8_t* filler) {
    const std::size_t s = SealedLength(n);
    // The padding count runs from 0 to 15. For example, n = 5 gives s = 16 and p = 7: 0xFF and six
    // filler bytes, then the trailer.
    const std::size_t p = s - n - 4;
    if (p > 0) {
        area[n] = 0xFF;
        for (std::size_t i = 0; i + 1 < p; ++i)
            area[n + 1 + i] = filler[i];
    }
    PutBe32(area + s - 4, Crc32Mpeg(area, s - 4));
    engine.SetKey(key);
    engine.Encrypt(area, s);
    return s;
}

bool OpenWith(Aes128& engine, const Key& key, uint8_t* area, std::size_t s) {
    if (s == 0 || s % 16 != 0)
        return false;
    engine.SetKey(key);
    engine.Decrypt(area, s);
    // The CRC over intact data plus its big-endian trailer is 0. The area stays deciphered even
    // when the check fails.
    return Crc32Mpeg(area, s) == 0;
}

std::size_t SealSession(CryptoState& crypto, uint8_t* area, std::size_t n) {
    return SealWith(crypto.aes.session, crypto.session_key, area, n, crypto.rand_block.data());
}

bool OpenSession(CryptoState& crypto, uint8_t* area, std::size_t s) {
    return OpenWith(crypto.aes.session, crypto.session_key, area, s);
}

std::size_t SealRemote(Aes128& engine, const Key& key, uint8_t* area, std::size_t n) {
    const std::size_t p = SealedLength(n) - n - 4;
    // P-1, P-2, ..., 1: the tail of the descending table that starts at P-1.
    const uint8_t* filler = p > 1 ? kDescendingFiller + (15 - p) : kDescendingFiller;
    return SealWith(engine, key, area, n, filler);
}

bool OpenRemote(Aes128& engine, const Key& key, uint8_t* area, std::size_t s) {
    return OpenWith(engine, key, area, s);
}

std::size_t SealRemote(const Key& key, uint8_t* area, std::size_t n) {
    return SealRemote(ThreadAes(), key, area, n);
}

bool OpenRemote(const Key& key, uint8_t* area, std::size_t s) {
    return OpenRemote(ThreadAes(), key, area, s);
}

}  // namespace tavik
