#pragma once
// The modem's request reader: collects the characters that arrive on the line and takes complete frames
// out of them. "!" frames are read always, "~" frames only when the running firmware speaks that form,
// "?" frames are authentication replies. Anything malformed is dropped without a word.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tavik::sim {

struct ReadFrame {
    enum class Kind { Data, Reply };
    Kind kind = Kind::Data;
    char start = '!';
    // Data: the ID bytes and the sealed area, without the CRC-16. Reply: the 26 bytes before the CRC-16.
    std::vector<uint8_t> bytes;
};

class FrameReader {
  public:
    // Longest frame text the modem buffers; a longer run of characters is noise.
    static constexpr std::size_t kMaxFrameText = 2400;

    void Feed(const char* data, std::size_t count);
    // The next complete, well-formed frame, if one has arrived.
    std::optional<ReadFrame> Next(bool text64Allowed);
    void Clear() { text_.clear(); }

  private:
    std::string text_;
};

}  // namespace tavik::sim
