/*
 * Implements Aes128 on libcrypto. The constructor makes one ECB context per direction with padding
 * turned off. SetKey loads a key into both contexts, and Encrypt and Decrypt then run in place
 * over the whole 16-byte blocks of their input. If any setup step fails, engine_ stays null, Ok()
 * is false, and every other call returns without doing anything.
 */
#include "core/protocol/Aes128.h"

#include <openssl/evp.h>

#include "core/protocol/Crypto.h"

namespace tavik {

// One libcrypto context per direction.
struct Aes128::Engine {
    EVP_CIPHER_CTX* enc = nullptr;
    EVP_CIPHER_CTX* dec = nullptr;
};

Aes128::Aes128() {
    EVP_CIPHER_CTX* enc = EVP_CIPHER_CTX_new();
    EVP_CIPHER_CTX* dec = EVP_CIPHER_CTX_new();
    if (!enc || !dec || EVP_EncryptInit_ex(enc, EVP_aes_128_ecb(), nullptr, nullptr, nullptr) != 1 ||
        EVP_DecryptInit_ex(dec, EVP_aes_128_ecb(), nullptr, nullptr, nullptr) != 1) {
        EVP_CIPHER_CTX_free(enc);
        EVP_CIPHER_CTX_free(dec);
        return;
    }
    // With padding off, each Update call writes exactly the bytes it reads, so the in-place call
    // writes no further than the input it was given.
    EVP_CIPHER_CTX_set_padding(enc, 0);
    EVP_CIPHER_CTX_set_padding(dec, 0);
    engine_ = new Engine{enc, dec};
}

Aes128::~Aes128() {
    SecureCleanse(key_.data(), key_.size());
    if (engine_) {
        EVP_CIPHER_CTX_free(engine_->enc);
        EVP_CIPHER_CTX_free(engine_->dec);
        delete engine_;
    }
}

void Aes128::SetKey(const Key& key) {
    if (!Ok() || (keyed_ && key == key_))
        return;
    EVP_EncryptInit_ex(engine_->enc, nullptr, nullptr, key.data(), nullptr);
    EVP_DecryptInit_ex(engine_->dec, nullptr, nullptr, key.data(), nullptr);
    key_ = key;
    keyed_ = true;
}

void Aes128::Encrypt(uint8_t* data, std::size_t count) {
    if (!Ok() || !keyed_)
        return;
    int outLen = 0;
    // Only whole blocks are enciphered: a count of 20 enciphers 16 bytes and leaves the last 4 as
    // they were.
    EVP_EncryptUpdate(engine_->enc, data, &outLen, data, static_cast<int>(count - count % 16));
}

void Aes128::Decrypt(uint8_t* data, std::size_t count) {
    if (!Ok() || !keyed_)
        return;
    int outLen = 0;
    EVP_DecryptUpdate(engine_->dec, data, &outLen, data, static_cast<int>(count - count % 16));
}

}  // namespace tavik
