#include "core/service/TestTransmit.h"

namespace tavik {

void FillTestTx(ProtocolContext& ctx, uint16_t duration, uint32_t pattern, uint8_t powerCode, int8_t offset) {
    ctx.param_a = 1;
    ctx.param_b = duration;
    ctx.param_c = pattern;
    ctx.param_d = powerCode;
    ctx.param_e = uint8_t(offset);
}

uint32_t PatternFromBytes(uint8_t b3, uint8_t b2, uint8_t b1, uint8_t b0) {
    return (uint32_t(b3) << 24) | (uint32_t(b2) << 16) | (uint32_t(b1) << 8) | b0;
}

}  // namespace tavik
