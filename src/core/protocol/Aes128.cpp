#include "core/protocol/Aes128.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

namespace tavik {

Aes128::Aes128() {
    enc_ = EVP_CIPHER_CTX_new();
    dec_ = EVP_CIPHER_CTX_new();
    if (!enc_ || !dec_ || EVP_EncryptInit_ex(enc_, EVP_aes_128_ecb(), nullptr, nullptr, nullptr) != 1 ||
        EVP_DecryptInit_ex(dec_, EVP_aes_128_ecb(), nullptr, nullptr, nullptr) != 1) {
        EVP_CIPHER_CTX_free(enc_);
        EVP_CIPHER_CTX_free(dec_);
        enc_ = dec_ = nullptr;
        return;
    }
    EVP_CIPHER_CTX_set_padding(enc_, 0);
    EVP_CIPHER_CTX_set_padding(dec_, 0);
}

Aes128::~Aes128() {
    OPENSSL_cleanse(key_.data(), key_.size());
    EVP_CIPHER_CTX_free(enc_);
    EVP_CIPHER_CTX_free(dec_);
}

void Aes128::SetKey(const Key& key) {
    if (!Ok() || (keyed_ && key == key_))
        return;
    EVP_EncryptInit_ex(enc_, nullptr, nullptr, key.data(), nullptr);
    EVP_DecryptInit_ex(dec_, nullptr, nullptr, key.data(), nullptr);
    key_ = key;
    keyed_ = true;
}

void Aes128::Encrypt(uint8_t* data, std::size_t count) {
    if (!Ok() || !keyed_)
        return;
    int outLen = 0;
    EVP_EncryptUpdate(enc_, data, &outLen, data, static_cast<int>(count - count % 16));
}

void Aes128::Decrypt(uint8_t* data, std::size_t count) {
    if (!Ok() || !keyed_)
        return;
    int outLen = 0;
    EVP_DecryptUpdate(dec_, data, &outLen, data, static_cast<int>(count - count % 16));
}

}  // namespace tavik
