#include "core/service/TestTransmit.h"

namespace tavik {

uint32_t PatternFromBytes(uint8_t b3, uint8_t b2, uint8_t b1, uint8_t b0) {
    return (uint32_t(b3) << 24) | (uint32_t(b2) << 16) | (uint32_t(b1) << 8) | b0;
}

}  // namespace tavik
