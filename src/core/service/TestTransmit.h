#pragma once
// The SetTestTx request fields of the test transmissions.

#include <cstdint>

#include "core/protocol/ProtocolContext.h"

namespace tavik {

inline constexpr uint32_t kPatternZeros = 0x00000000u;
inline constexpr uint32_t kPatternOnes = 0xFFFFFFFFu;
inline constexpr uint32_t kPatternAlternating = 0xAAAAAAAAu;
// Duration codes of param_b: until switched off, off, and the 15-second test of the test mode.
inline constexpr uint16_t kTestTxContinuous = 0xFFFF;
inline constexpr uint16_t kTestTxOff = 1;
inline constexpr uint16_t kTestTxFifteenSeconds = 1000;

// param_a 1, param_b the duration, param_c the pattern, param_d the power code, param_e the offset.
void FillTestTx(ProtocolContext& ctx, uint16_t duration, uint32_t pattern, uint8_t powerCode, int8_t offset);
// Four bytes, most significant first, into one pattern word (the calibration page's own pattern).
uint32_t PatternFromBytes(uint8_t b3, uint8_t b2, uint8_t b1, uint8_t b0);

}  // namespace tavik
