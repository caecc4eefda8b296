// AES-128 in ECB from the system's CNG (bcrypt.dll). One key object serves both directions; its memory
// is part of the engine, made once, so re-keying allocates nothing of ours.
#include "core/protocol/Aes128.h"

#include <windows.h>

#include <bcrypt.h>

#include <vector>

#include "core/protocol/Crypto.h"

namespace tavik {

// Holds the AES provider, the current key handle and the buffer that BCryptGenerateSymmetricKey
// builds that key's object in. The buffer is sized once from the provider's object length, and
// each new key reuses it.
struct Aes128::Engine {
    BCRYPT_ALG_HANDLE provider = nullptr;
    BCRYPT_KEY_HANDLE key = nullptr;
    std::vector<UCHAR> keyObject;  // the key schedule lives here

    // The handle is destroyed before its object memory is wiped, because the key lives in that
    // memory.
    void DropKey() {
        if (key != nullptr)
            BCryptDestroyKey(key);
        key = nullptr;
        SecureCleanse(keyObject.data(), keyObject.size());
    }
};

Aes128::Aes128() {
    BCRYPT_ALG_HANDLE provider = nullptr;
    if (BCryptOpenAlgorithmProvider(&provider, BCRYPT_AES_ALGORITHM, nullptr, 0) < 0)
        return;
    DWORD objectSize = 0;
    ULONG got = 0;
    if (BCryptSetProperty(provider, BCRYPT_CHAINING_MODE, PUCHAR(BCRYPT_CHAIN_MODE_ECB),
                          sizeof(BCRYPT_CHAIN_MODE_ECB), 0) < 0 ||
        BCryptGetProperty(provider, BCRYPT_OBJECT_LENGTH, PUCHAR(&objectSize), sizeof objectSize, &got, 0) <
            0) {
        BCryptCloseAlgorithmProvider(provider, 0);
        return;
    }
    // A failure in any step above leaves engine_ null, so Ok() is false and every other call
    // returns at once.
    engine_ = new Engine{provider, nullptr, std::vector<UCHAR>(objectSize)};
}

Aes128::~Aes128() {
    SecureCleanse(key_.data(), key_.size());
    if (engine_) {
        engine_->DropKey();
        BCryptCloseAlgorithmProvider(engine_->provider, 0);
        delete engine_;
    }
}

void Aes128::SetKey(const Key& key) {
    if (!Ok() || (keyed_ && key == key_))
        return;
    engine_->DropKey();
    // Cleared before regenerating. If generation fails, Encrypt and Decrypt then return without
    // touching the destroyed key, and the next SetKey tries again even with the same key.
    keyed_ = false;
    if (BCryptGenerateSymmetricKey(engine_->provider, &engine_->key, engine_->keyObject.data(),
                                   ULONG(engine_->keyObject.size()), const_cast<PUCHAR>(key.data()),
                                   ULONG(key.size()), 0) < 0) {
        engine_->key = nullptr;
        return;
    }
    key_ = key;
    keyed_ = true;
}

void Aes128::Encrypt(uint8_t* data, std::size_t count) {
    if (!Ok() || !keyed_)
        return;
    ULONG done = 0;
    const ULONG whole = ULONG(count - count % 16);
    // No IV and no padding flag, so each whole block is enciphered in place on its own; a count of
    // 33 processes 32 bytes.
    BCryptEncrypt(engine_->key, data, whole, nullptr, nullptr, 0, data, whole, &done, 0);
}

void Aes128::Decrypt(uint8_t* data, std::size_t count) {
    if (!Ok() || !keyed_)
        return;
    ULONG done = 0;
    const ULONG whole = ULONG(count - count % 16);
    BCryptDecrypt(engine_->key, data, whole, nullptr, nullptr, 0, data, whole, &done, 0);
}

}  // namespace tavik
