#pragma once
// The Windows build has no libcrypto: the suites' few reference calls (an MD5 digest, AES-128 in ECB to
// make an enciphered fixture) are answered by this plain implementation, written from FIPS-197 and
// RFC 1321 and independent of the system's CNG that the program uses. The known-answer vectors of the
// suites check both.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/protocol/Md5.h"

struct EvpMd {};
inline const EvpMd* EVP_md5() {
    static const EvpMd md5;
    return &md5;
}

// RFC 1321: the message, 0x80, zeros up to 56 bytes of the last block, the bit length (LSB first); the
// compression over it all leaves the digest.
inline int EVP_Digest(const void* data, std::size_t count, unsigned char* md, unsigned int* size,
                      const EvpMd*, void*) {
    std::vector<uint8_t> padded(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + count);
    padded.push_back(0x80);
    while (padded.size() % 64 != 56)
        padded.push_back(0);
    const uint64_t bits = uint64_t(count) * 8;
    for (int i = 0; i < 8; ++i)
        padded.push_back(uint8_t(bits >> (8 * i)));
    tavik::Md5Partial(padded.data(), padded.size(), md);
    if (size)
        *size = 16;
    return 1;
}

struct EvpCipher {};
inline const EvpCipher* EVP_aes_128_ecb() {
    static const EvpCipher aes;
    return &aes;
}

struct EVP_CIPHER_CTX {
    std::array<uint8_t, 176> roundKeys{};
};

namespace evp_test_aes {

inline uint8_t Times2(uint8_t x) {
    return uint8_t((x << 1) ^ ((x & 0x80) ? 0x1B : 0));
}

inline const std::array<uint8_t, 256>& Sbox() {
    static const std::array<uint8_t, 256> box = [] {
        std::array<uint8_t, 256> s{};
        auto rotl = [](uint8_t x, int n) { return uint8_t((x << n) | (x >> (8 - n))); };
        // p walks the multiplicative group by 3, q by its inverse: q = 1/p at every step.
        uint8_t p = 1, q = 1;
        do {
            p = uint8_t(p ^ (p << 1) ^ ((p & 0x80) ? 0x1B : 0));
            q ^= uint8_t(q << 1);
            q ^= uint8_t(q << 2);
            q ^= uint8_t(q << 4);
            if (q & 0x80)
                q ^= 0x09;
            s[p] = uint8_t(q ^ rotl(q, 1) ^ rotl(q, 2) ^ rotl(q, 3) ^ rotl(q, 4) ^ 0x63);
        } while (p != 1);
        s[0] = 0x63;
        return s;
    }();
    return box;
}

inline void Expand(const unsigned char* key, std::array<uint8_t, 176>& w) {
    const auto& s = Sbox();
    std::memcpy(w.data(), key, 16);
    uint8_t rcon = 1;
    for (int i = 16; i < 176; i += 4) {
        uint8_t t[4] = {w[i - 4], w[i - 3], w[i - 2], w[i - 1]};
        if (i % 16 == 0) {
            const uint8_t first = t[0];
            t[0] = uint8_t(s[t[1]] ^ rcon);
            t[1] = s[t[2]];
            t[2] = s[t[3]];
            t[3] = s[first];
            rcon = Times2(rcon);
        }
        for (int j = 0; j < 4; ++j)
            w[i + j] = uint8_t(w[i - 16 + j] ^ t[j]);
    }
}

inline void EncryptBlock(const std::array<uint8_t, 176>& w, uint8_t* b) {
    const auto& s = Sbox();
    for (int i = 0; i < 16; ++i)
        b[i] ^= w[i];
    for (int round = 1; round <= 10; ++round) {
        uint8_t t[16];
        // SubBytes and ShiftRows: byte r of column c comes from column c + r.
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r)
                t[4 * c + r] = s[b[4 * ((c + r) % 4) + r]];
        if (round < 10) {
            for (int c = 0; c < 4; ++c) {
                uint8_t* col = t + 4 * c;
                const uint8_t all = uint8_t(col[0] ^ col[1] ^ col[2] ^ col[3]);
                const uint8_t first = col[0];
                col[0] ^= uint8_t(all ^ Times2(uint8_t(col[0] ^ col[1])));
                col[1] ^= uint8_t(all ^ Times2(uint8_t(col[1] ^ col[2])));
                col[2] ^= uint8_t(all ^ Times2(uint8_t(col[2] ^ col[3])));
                col[3] ^= uint8_t(all ^ Times2(uint8_t(col[3] ^ first)));
            }
        }
        for (int i = 0; i < 16; ++i)
            b[i] = uint8_t(t[i] ^ w[16 * round + i]);
    }
}

}  // namespace evp_test_aes

inline EVP_CIPHER_CTX* EVP_CIPHER_CTX_new() {
    return new EVP_CIPHER_CTX;
}
inline void EVP_CIPHER_CTX_free(EVP_CIPHER_CTX* ctx) {
    delete ctx;
}
inline int EVP_EncryptInit_ex(EVP_CIPHER_CTX* ctx, const EvpCipher*, void*, const unsigned char* key,
                              const unsigned char*) {
    if (key)
        evp_test_aes::Expand(key, ctx->roundKeys);
    return 1;
}
inline int EVP_CIPHER_CTX_set_padding(EVP_CIPHER_CTX*, int) {
    return 1;
}
inline int EVP_EncryptUpdate(EVP_CIPHER_CTX* ctx, unsigned char* out, int* written, const unsigned char* in,
                             int count) {
    const int whole = count - count % 16;
    if (out != in)
        std::memmove(out, in, std::size_t(whole));
    for (int i = 0; i < whole; i += 16)
        evp_test_aes::EncryptBlock(ctx->roundKeys, out + i);
    *written = whole;
    return 1;
}
