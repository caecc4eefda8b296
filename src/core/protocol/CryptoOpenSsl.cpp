// The digest and the wiping on top of libcrypto.
#include <openssl/crypto.h>
#include <openssl/evp.h>

#include "core/protocol/Crypto.h"
#include "core/protocol/Md5.h"

namespace tavik {

void Md5Digest(const uint8_t* data, std::size_t length, uint8_t out[16]) {
    unsigned int outLen = 16;
    EVP_Digest(data, length, out, &outLen, EVP_md5(), nullptr);
}

void SecureCleanse(void* data, std::size_t size) {
    OPENSSL_cleanse(data, size);
}

}  // namespace tavik
