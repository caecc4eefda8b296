// The digest and the wiping on Windows: MD5 from the system's CNG (bcrypt.dll), so nothing of the
// crypto has to ship with the program.
#include <windows.h>

#include <bcrypt.h>

#include <cstring>

#include "core/protocol/Crypto.h"
#include "core/protocol/Md5.h"

namespace tavik {

void Md5Digest(const uint8_t* data, std::size_t length, uint8_t out[16]) {
    // The provider is opened once and kept for the life of the process, as CNG intends.
    static const BCRYPT_ALG_HANDLE provider = [] {
        BCRYPT_ALG_HANDLE h = nullptr;
        if (BCryptOpenAlgorithmProvider(&h, BCRYPT_MD5_ALGORITHM, nullptr, 0) < 0)
            return BCRYPT_ALG_HANDLE(nullptr);
        return h;
    }();
    std::memset(out, 0, 16);
    BCRYPT_HASH_HANDLE hash = nullptr;
    if (provider == nullptr || BCryptCreateHash(provider, &hash, nullptr, 0, nullptr, 0, 0) < 0)
        return;
    // BCryptHashData takes at most 4 GiB at a time.
    bool ok = true;
    while (ok && length > 0) {
        const ULONG piece = length > 0x40000000u ? 0x40000000u : ULONG(length);
        ok = BCryptHashData(hash, const_cast<PUCHAR>(data), piece, 0) >= 0;
        data += piece;
        length -= piece;
    }
    if (!ok || BCryptFinishHash(hash, out, 16, 0) < 0)
        std::memset(out, 0, 16);
    BCryptDestroyHash(hash);
}

void SecureCleanse(void* data, std::size_t size) {
    // Stores through a volatile pointer are not removed, even right before the memory is freed.
    volatile unsigned char* p = static_cast<volatile unsigned char*>(data);
    while (size-- > 0)
        *p++ = 0;
}

}  // namespace tavik
