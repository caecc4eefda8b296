/*
 * Computes CRCs byte at a time from three 256-entry tables built at compile time: two MSB-first
 * tables (16 and 32 bit) and one reflected 32-bit table. Each entry is the register after one byte
 * has been shifted through eight bit steps with the polynomial.
 */
#include "core/protocol/Crc.h"

#include <array>

namespace tavik {
namespace {

constexpr std::array<uint16_t, 256> MakeCrc16Table() {
    std::array<uint16_t, 256> t{};
    for (unsigned i = 0; i < 256; ++i) {
        uint16_t c = uint16_t(i << 8);
        for (int b = 0; b < 8; ++b)
            c = (c & 0x8000) ? uint16_t((c << 1) ^ 0x1021) : uint16_t(c << 1);
        t[i] = c;
    }
    return t;
}

constexpr std::array<uint32_t, 256> MakeCrc32MsbTable() {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i << 24;
        for (int b = 0; b < 8; ++b)
            c = (c & 0x80000000u) ? (c << 1) ^ 0x04C11DB7u : (c << 1);
        t[i] = c;
    }
    return t;
}

constexpr std::array<uint32_t, 256> MakeCrc32LsbTable() {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int b = 0; b < 8; ++b)
            c = (c & 1u) ? (c >> 1) ^ 0xEDB88320u : (c >> 1);
        t[i] = c;
    }
    return t;
}

constexpr auto kCrc16Table = MakeCrc16Table();
constexpr auto kCrc32MsbTable = MakeCrc32MsbTable();
constexpr auto kCrc32LsbTable = MakeCrc32LsbTable();

}  // namespace

uint16_t Crc16(const uint8_t* data, uint16_t count) {
    uint16_t crc = 0;
    for (uint16_t i = 0; i < count; ++i)
        crc = uint16_t((crc << 8) ^ kCrc16Table[((crc >> 8) ^ data[i]) & 0xFF]);
    return crc;
}

uint32_t Crc32Mpeg(const uint8_t* data, std::size_t count) {
    uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < count; ++i)
        crc = (crc << 8) ^ kCrc32MsbTable[((crc >> 24) ^ data[i]) & 0xFF];
    return crc;
}

uint32_t Crc32IsoHdlc(const uint8_t* data, std::size_t count) {
    uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < count; ++i)
        crc = (crc >> 8) ^ kCrc32LsbTable[(crc ^ data[i]) & 0xFF];
    // The reflected form shifts right and indexes with the low byte; the final XOR inverts the
    // register.
    return crc ^ 0xFFFFFFFFu;
}

}  // namespace tavik
