#pragma once
// The test transmissions: their patterns and duration codes (ModemSession::SetTestTx sends them).

#include <cstdint>

namespace tavik {

inline constexpr uint32_t kPatternZeros = 0x00000000u;
inline constexpr uint32_t kPatternOnes = 0xFFFFFFFFu;
inline constexpr uint32_t kPatternAlternating = 0xAAAAAAAAu;
// Duration codes: until switched off, off, and the 15-second test of the test mode.
inline constexpr uint16_t kTestTxContinuous = 0xFFFF;
inline constexpr uint16_t kTestTxOff = 1;
inline constexpr uint16_t kTestTxFifteenSeconds = 1000;

// Four bytes, most significant first, into one pattern word (the calibration page's own pattern).
uint32_t PatternFromBytes(uint8_t b3, uint8_t b2, uint8_t b1, uint8_t b0);

}  // namespace tavik
