/*
 * Builds the text of the modem's outgoing frames. An answer is the ID, the sealed area and a
 * CRC-16, written as hexadecimal or Text64. A challenge is always written as hexadecimal. Both end
 * in LF CR.
 */
#include "sim/FrameWriter.h"

#include <vector>

#include "core/protocol/Crc.h"
#include "core/protocol/TextCodec.h"

namespace tavik::sim {

std::string FrameWriter::Answer(uint16_t id, const uint8_t* sealed, std::size_t length, bool text64) {
    // Two spare bytes: the last Text64 group reads past the frame.
    std::vector<uint8_t> frame(length + 4 + 2, 0);
    PutBe16(frame.data(), id);
    std::copy(sealed, sealed + length, frame.begin() + 2);
    PutBe16(frame.data() + 2 + length, Crc16(sealed, uint16_t(length)));
    const std::size_t n = length + 4;
    std::string text;
    if (text64) {
        // Four characters for each started group of three bytes, plus one spare. Only the count
        // EncodeText64 returns is kept: 10 bytes give room for 17.
        std::vector<char> chars((n + 2) / 3 * 4 + 1);
        std::size_t c = EncodeText64(chars.data(), frame.data(), n, chars.size());
        text = "~" + std::string(chars.data(), c);
    } else {
        std::vector<char> chars(2 * n);
        EncodeHex(chars.data(), frame.data(), n);
        text = "!" + std::string(chars.data(), chars.size());
    }
    text += "\n\r";
    return text;
}

std::string FrameWriter::Challenge(const uint8_t* challenge) {
    std::array<uint8_t, 28> frame{};
    std::copy(challenge, challenge + 26, frame.begin());
    // The CRC covers bytes 2..25 and skips the first two, though all 26 are sent.
    PutBe16(frame.data() + 26, Crc16(challenge + 2, 24));
    char chars[56];
    EncodeHex(chars, frame.data(), frame.size());
    return "?" + std::string(chars, sizeof chars) + "\n\r";
}

}  // namespace tavik::sim
