#pragma once
// The modem's answer writer: the text of an answer frame (CRC-16 over the sealed area only) and of a
// challenge (CRC-16 over everything after the ID).

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace tavik::sim {

class FrameWriter {
  public:
    // "~" and Text64 when text64 is set, otherwise "!" and hexadecimal; LF CR at the end.
    static std::string Answer(uint16_t id, const uint8_t* sealed, std::size_t length, bool text64);
    // challenge: the 26 bytes of Session::MakeChallenge.
    static std::string Challenge(const uint8_t* challenge);
};

}  // namespace tavik::sim
