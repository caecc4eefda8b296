#pragma once
#include <cstddef>
#include <cstdint>

#include "core/protocol/LinkConstants.h"

struct evp_cipher_ctx_st;

namespace tavik {

// AES-128 in ECB, one 16-byte block at a time (the link enciphers every block on its own).
// Holds one libcrypto context per direction, created once; re-keying reuses them and is skipped when the
// key is the one already set, so sealing a frame never allocates.
class Aes128 {
  public:
    Aes128();
    ~Aes128();
    Aes128(const Aes128&) = delete;
    Aes128& operator=(const Aes128&) = delete;

    bool Ok() const { return enc_ != nullptr && dec_ != nullptr; }
    void SetKey(const Key& key);
    // Forgets the cached key so that the next SetKey re-keys (used when the context is re-initialised).
    void Forget() { keyed_ = false; }
    // In place; count must be a multiple of 16.
    void Encrypt(uint8_t* data, std::size_t count);
    void Decrypt(uint8_t* data, std::size_t count);

  private:
    evp_cipher_ctx_st* enc_ = nullptr;
    evp_cipher_ctx_st* dec_ = nullptr;
    Key key_{};
    bool keyed_ = false;
};

}  // namespace tavik
