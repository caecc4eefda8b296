#pragma once
// Values of the link that the configurator and the modem share. They are not secrets: the modem's
// firmware holds the same numbers.

#include <array>
#include <cstdint>
#include <utility>

namespace tavik {

inline constexpr uint8_t kKeyPadChar = '#';
inline constexpr uint32_t kRngSeed = 0x6A09E667u;
// auth_proof[k] = R_m[first] XOR R_m[second]
inline constexpr std::array<std::pair<uint8_t, uint8_t>, 4> kProofPairs{{{0, 7}, {2, 13}, {5, 10}, {9, 15}}};

using Key = std::array<uint8_t, 16>;

inline constexpr Key MakeNullKey() {
    Key k{};
    for (auto& b : k)
        b = kKeyPadChar;
    return k;
}
inline constexpr Key kNullKey = MakeNullKey();

// Firmware numbers from which the modem speaks the "~" form and takes 8 update blocks per request.
inline constexpr uint32_t kFwNumberText64 = 106;

}  // namespace tavik
