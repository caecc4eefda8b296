#pragma once
#include <cstddef>
#include <cstdint>

#include "core/protocol/LinkConstants.h"

namespace tavik {

// AES-128 in ECB, one 16-byte block at a time (the link enciphers every block on its own).
// The cipher comes from the system's crypto library (libcrypto; CNG on Windows). Its state is made once,
// when the object is; re-keying reuses it and is skipped when the key is the one already set, so sealing
// a frame never allocates.
class Aes128 {
  public:
    Aes128();
    ~Aes128();
    Aes128(const Aes128&) = delete;
    Aes128& operator=(const Aes128&) = delete;

    bool Ok() const { return engine_ != nullptr; }
    void SetKey(const Key& key);
    // Forgets the cached key so that the next SetKey re-keys (used when the context is re-initialised).
    void Forget() { keyed_ = false; }
    // In place; count must be a multiple of 16.
    void Encrypt(uint8_t* data, std::size_t count);
    void Decrypt(uint8_t* data, std::size_t count);

  private:
    // The library's state for both directions (Aes128.cpp, Aes128Cng.cpp).
    struct Engine;
    Engine* engine_ = nullptr;
    Key key_{};
    bool keyed_ = false;
};

}  // namespace tavik
