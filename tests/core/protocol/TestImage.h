#pragma once
// A well-formed firmware image for the tests: bodyBlocks blocks of 64 bytes after the header, the body's
// digest and the header's checksum in place, and the version the modem reports once it runs the image.
// salt changes the body (and so the digest) without changing its size.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/protocol/Crc.h"
#include "core/protocol/Md5.h"

namespace tavik::test {

inline std::vector<uint8_t> MakeImage(uint32_t bodyBlocks, std::array<uint8_t, 4> version = {1, 7, 1, 0},
                                      uint8_t salt = 0) {
    std::vector<uint8_t> img(64 + std::size_t(bodyBlocks) * 64);
    img[0] = uint8_t(bodyBlocks);
    img[1] = uint8_t(bodyBlocks >> 8);
    for (std::size_t i = 64; i < img.size(); ++i)
        img[i] = uint8_t(i * 13 + i / 64 + salt);
    Md5Digest(img.data() + 64, std::size_t(bodyBlocks) * 64, img.data() + 4);
    const uint32_t crc = Crc32IsoHdlc(img.data(), 20);
    for (int i = 0; i < 4; ++i)
        img[std::size_t(20 + i)] = uint8_t(crc >> (8 * i));
    img[27] = version[0];
    img[26] = version[1];
    img[25] = version[2];
    img[24] = version[3];
    return img;
}

}  // namespace tavik::test
