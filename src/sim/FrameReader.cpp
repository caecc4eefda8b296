#include "sim/FrameReader.h"

#include "core/protocol/Crc.h"
#include "core/protocol/TextCodec.h"

namespace tavik::sim {

namespace {

bool IsStart(char c) {
    return c == '!' || c == '~' || c == '?';
}

// Bytes of a request for a given count of Text64 characters: the one n = 4 + 16k (k >= 1) whose text is
// exactly that long, 0 when there is none.
std::size_t Text64RequestBytes(std::size_t characters) {
    if (characters % 4 != 0)
        return 0;
    for (std::size_t n = 20; (n + 2) / 3 * 4 <= characters; n += 16) {
        if ((n + 2) / 3 * 4 == characters)
            return n;
    }
    return 0;
}

std::optional<ReadFrame> DecodeHexFrame(const std::string& body, char start) {
    const std::size_t digits = body.size();
    if (digits % 2 != 0)
        return std::nullopt;
    const std::size_t n = digits / 2;
    if (start == '?' ? n != 28 : (n < 20 || (n - 4) % 16 != 0))
        return std::nullopt;
    std::vector<uint8_t> bytes(n);
    for (std::size_t i = 0; i < n; ++i) {
        bytes[i] = uint8_t(HexDigitValue(body[2 * i]) << 4 | HexDigitValue(body[2 * i + 1]));
    }
    if (Crc16(bytes.data(), uint16_t(n)) != 0)
        return std::nullopt;
    bytes.resize(n - 2);
    ReadFrame frame;
    frame.kind = start == '?' ? ReadFrame::Kind::Reply : ReadFrame::Kind::Data;
    frame.start = start;
    frame.bytes = std::move(bytes);
    return frame;
}

std::optional<ReadFrame> DecodeText64Frame(const std::string& body) {
    const std::size_t n = Text64RequestBytes(body.size());
    if (n == 0)
        return std::nullopt;
    std::vector<uint8_t> bytes(body.size() / 4 * 3);
    for (std::size_t g = 0; g < body.size() / 4; ++g) {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v = v << 6 | uint32_t(Text64Value(body[4 * g + i]));
        bytes[3 * g] = uint8_t(v >> 16);
        bytes[3 * g + 1] = uint8_t(v >> 8);
        bytes[3 * g + 2] = uint8_t(v);
    }
    bytes.resize(n);
    if (Crc16(bytes.data(), uint16_t(n)) != 0)
        return std::nullopt;
    bytes.resize(n - 2);
    ReadFrame frame;
    frame.kind = ReadFrame::Kind::Data;
    frame.start = '~';
    frame.bytes = std::move(bytes);
    return frame;
}

}  // namespace

void FrameReader::Feed(const char* data, std::size_t count) {
    text_.append(data, count);
    // Without a start character everything held is noise; a frame that never ends is noise too.
    std::size_t start = text_.find_first_of("!~?");
    if (start == std::string::npos) {
        text_.clear();
    } else if (start > 0) {
        text_.erase(0, start);
    }
    if (text_.size() > 2 * kMaxFrameText)
        text_.erase(0, text_.size() - kMaxFrameText);
}

std::optional<ReadFrame> FrameReader::Next(bool text64Allowed) {
    for (;;) {
        std::size_t start = text_.find_first_of("!~?");
        if (start == std::string::npos) {
            text_.clear();
            return std::nullopt;
        }
        text_.erase(0, start);
        const char kind = text_[0];
        std::size_t end = 1;
        while (end < text_.size()) {
            const char c = text_[end];
            bool inFrame = kind == '~' ? Text64Value(c) >= 0 : HexDigitValue(c) >= 0;
            if (!inFrame)
                break;
            ++end;
        }
        if (end == text_.size()) {
            // The terminator has not arrived yet, unless the frame is already too long to be one.
            if (end <= kMaxFrameText)
                return std::nullopt;
            text_.erase(0, 1);
            continue;
        }
        std::string body = text_.substr(1, end - 1);
        // The terminating character stays when it starts the next frame; otherwise it is noise anyway.
        text_.erase(0, IsStart(text_[end]) ? end : end + 1);
        std::optional<ReadFrame> frame;
        if (kind == '~') {
            if (text64Allowed)
                frame = DecodeText64Frame(body);
        } else {
            frame = DecodeHexFrame(body, kind);
        }
        if (frame)
            return frame;
    }
}

}  // namespace tavik::sim
