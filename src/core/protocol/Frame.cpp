#include "core/protocol/Frame.h"

#include <cstring>

#include "core/protocol/Crc.h"
#include "core/protocol/TextCodec.h"

namespace tavik {
namespace {

// Largest frames the decode buffer holds. The modem never sends more; anything larger is dropped whole.
constexpr std::size_t kMaxHexDigits = 2 * kFrameBufferSize;
constexpr std::size_t kMaxText64Groups = kFrameBufferSize / 3;
constexpr std::size_t kChallengeChars = 57;  // "?" and 56 digits
constexpr std::size_t kMinDataChars = 41;    // "!" and the 40 digits of the smallest frame

void DropFront(ProtocolContext& ctx, std::size_t n) {
    if (n >= ctx.rx_text_len) {
        ctx.rx_text_len = 0;
        return;
    }
    std::memmove(ctx.rx_text.data(), ctx.rx_text.data() + n, ctx.rx_text_len - n);
    ctx.rx_text_len -= uint32_t(n);
}

bool IsStart(char c) {
    return c == '!' || c == '?' || c == '~';
}

// A frame ends with LF CR. The modem sends character by character, so the LF may be held while its CR is
// still on the line; the frame is taken only when the character after the LF is there too. Otherwise the
// late CR would be read with the next answer, and the request after this one would be written while this
// answer is not over. A damaged terminator (another character after the frame) ends the frame as well.
bool TerminatorPending(const ProtocolContext& ctx, std::size_t end) {
    const std::size_t held = ctx.rx_text_len;
    return end >= held || (ctx.rx_text[end] == '\n' && end + 1 == held);
}

void Dropped(ProtocolContext& ctx) {
    ++ctx.rx_frames_dropped;
}

}  // namespace

void AppendReceived(ProtocolContext& ctx, const char* data, std::size_t count) {
    const std::size_t room = kRxTextSize - ctx.rx_text_len;
    const std::size_t n = count < room ? count : room;
    if (n == 0)
        return;
    std::memcpy(ctx.rx_text.data() + ctx.rx_text_len, data, n);
    ctx.rx_text_len += uint32_t(n);
}

FrameKind ExtractFrame(ProtocolContext& ctx, uint8_t* out, std::size_t& length) {
    char* text = ctx.rx_text.data();
    for (;;) {
        std::size_t start = 0;
        while (start < ctx.rx_text_len && !IsStart(text[start]))
            ++start;
        if (start == ctx.rx_text_len) {
            // A buffer full of characters without a start character could never be appended to again:
            // it is noise, so it is emptied and scanning resumes with what arrives next.
            if (ctx.rx_text_len == kRxTextSize)
                ctx.rx_text_len = 0;
            return FrameNone;
        }
        DropFront(ctx, start);
        const std::size_t held = ctx.rx_text_len;

        if (text[0] == '?') {
            if (held < kChallengeChars)
                return FrameNone;
            bool broken = false;
            for (std::size_t i = 0; i < 28; ++i) {
                const int hi = HexDigitValue(text[1 + 2 * i]);
                const int lo = hi < 0 ? -1 : HexDigitValue(text[2 + 2 * i]);
                if (hi < 0 || lo < 0) {
                    // Restart at the offending character: it may start the next frame.
                    DropFront(ctx, hi < 0 ? 1 + 2 * i : 2 + 2 * i);
                    broken = true;
                    break;
                }
                out[i] = uint8_t((hi << 4) | lo);
            }
            if (broken) {
                Dropped(ctx);
                continue;
            }
            if (TerminatorPending(ctx, kChallengeChars))
                return FrameNone;
            DropFront(ctx, kChallengeChars);
            if (Crc16(out + 2, 26) != 0) {
                Dropped(ctx);
                continue;
            }
            length = 26;
            return FrameChallenge;
        }

        if (text[0] == '~') {
            // Count the alphabet characters first, so that an oversized frame is dropped before decoding.
            std::size_t run = 1;
            while (run < held && Text64Value(text[run]) >= 0)
                ++run;
            const std::size_t chars = run - 1;
            if (chars / 4 > kMaxText64Groups) {
                DropFront(ctx, 1 + (chars / 4) * 4);
                Dropped(ctx);
                continue;
            }
            if (TerminatorPending(ctx, run))
                return FrameNone;
            bool ended = false;
            const std::size_t groups = DecodeText64(out, text + 1, held - 1, ended);
            if (!ended)
                return FrameNone;
            DropFront(ctx, 1 + 4 * groups);
            const std::size_t l = (3 * groups) & ~std::size_t(15);
            if (l < 16 || Crc16(out + 2, uint16_t(l + 2)) != 0) {
                Dropped(ctx);
                continue;
            }
            length = l + 2;
            return FrameData;
        }

        // '!'
        if (held < kMinDataChars)
            return FrameNone;
        std::size_t j = 0;
        while (1 + j < held && HexDigitValue(text[1 + j]) >= 0)
            ++j;
        if (j > kMaxHexDigits) {
            DropFront(ctx, 1 + j);
            Dropped(ctx);
            continue;
        }
        if (TerminatorPending(ctx, 1 + j))
            return FrameNone;  // the terminator has not arrived
        if (j < 40 || (j & 1) || (j - 8) % 32 != 0) {
            DropFront(ctx, 1 + j);
            Dropped(ctx);
            continue;
        }
        for (std::size_t i = 0; i < j / 2; ++i)
            out[i] = uint8_t((HexDigitValue(text[1 + 2 * i]) << 4) | HexDigitValue(text[2 + 2 * i]));
        DropFront(ctx, 1 + j);
        if (Crc16(out + 2, uint16_t(j / 2 - 2)) != 0) {
            Dropped(ctx);
            continue;
        }
        length = j / 2 - 2;
        return FrameData;
    }
}

void EncodeRequestText(ProtocolContext& ctx, std::size_t frameLength) {
    char* out = ctx.tx_text.data();
    const char* begin = out;
    if (ctx.local_answer.fw_number >= kFwNumberText64) {
        *out++ = '~';
        // The last group may read up to two bytes past the frame; tx_frame always has room behind it.
        out += EncodeText64(out, ctx.tx_frame.data(), frameLength, kTxTextSize - 3);
    } else {
        *out++ = '!';
        out = EncodeHex(out, ctx.tx_frame.data(), frameLength);
    }
    *out++ = '\n';
    *out++ = '\r';
    ctx.tx_text_len = uint16_t(out - begin);
}

}  // namespace tavik
