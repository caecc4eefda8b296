// Taking frames out of an unbounded character stream, and resynchronising after noise.
#include <gtest/gtest.h>

#include <cstring>

#include "LinkFixture.h"
#include "core/protocol/Frame.h"
#include "core/protocol/Seal.h"

namespace tavik {
namespace {

using test::Bytes;

// Holds a heap-allocated protocol context and a decode buffer so each case can append modem text
// with Add and take frames one at a time with Next; after a frame is taken, length holds the byte
// count that ExtractFrame decoded into out.
struct Extractor {
    std::unique_ptr<ProtocolContext> ctx = std::make_unique<ProtocolContext>();
    uint8_t out[kFrameBufferSize];
    std::size_t length = 0;

    void Add(const std::string& s) { AppendReceived(*ctx, s.data(), s.size()); }
    FrameKind Next() { return ExtractFrame(*ctx, out, length); }
};

// An answer frame of 2 + 16k + 2 bytes with its CRC-16 over the sealed area (not the ID bytes).
Bytes AnswerFrame(std::size_t sealed, uint16_t id = 0x0102, bool crcOverId = false) {
    // Layout is 2 ID bytes, the sealed area, then 2 CRC bytes, so sealed = 16 gives 20 bytes and,
    // in hex form, 1 + 40 + 2 = 43 characters.
    Bytes f(2 + sealed + 2);
    PutBe16(f.data(), id);
    // The step of 13 keeps neighbouring bytes different, so a wrong byte order or offset changes
    // the CRC.
    for (std::size_t i = 0; i < sealed; ++i)
        f[2 + i] = uint8_t(i * 13 + 1);
    // With crcOverId the CRC also covers the two ID bytes, which is the request rule; the answer
    // path has to refuse such a frame.
    const uint16_t crc =
        crcOverId ? Crc16(f.data(), uint16_t(2 + sealed)) : Crc16(f.data() + 2, uint16_t(sealed));
    PutBe16(f.data() + 2 + sealed, crc);
    return f;
}

// Hex text form: a '!' start character, two digits per byte, then LF CR.
std::string Hex(const Bytes& f) {
    return test::ModemMirror::Text(f.data(), f.size(), '!');
}

TEST(Frame, HexDigitCountsThatAreAccepted) {
    struct Case {
        std::size_t sealed;  // bytes between the ID and the CRC (may be a wrong size)
        bool accepted;
    } cases[] = {{16, true}, {32, true}, {24, false}, {8, false}, {0, false}};
    for (const auto& c : cases) {
        Extractor x;
        x.Add(Hex(AnswerFrame(c.sealed)));
        EXPECT_EQ(x.Next(), c.accepted ? FrameData : FrameNone) << c.sealed;
        if (c.accepted) {
            EXPECT_EQ(x.length, c.sealed + 2);
            EXPECT_EQ(GetBe16(x.out), 0x0102);
        }
    }
}

TEST(Frame, AnswerCrcOverTheIdBytesIsRejected) {
    Extractor x;
    // The frame with the request-style CRC comes first, so the first Next shows that it is skipped
    // and the frame behind it is returned. The second Next shows nothing else is left.
    x.Add(Hex(AnswerFrame(16, 0x0102, true)) + Hex(AnswerFrame(16)));
    EXPECT_EQ(x.Next(), FrameData) << "the good frame behind it is still found";
    EXPECT_EQ(x.Next(), FrameNone);
}

TEST(Frame, SplitAndJoinedFrames) {
    const std::string a = Hex(AnswerFrame(16)), b = Hex(AnswerFrame(32));
    Extractor x;
    // Ten characters are the start character and 9 digits, which is not enough for any frame.
    x.Add(a.substr(0, 10));
    EXPECT_EQ(x.Next(), FrameNone);
    x.Add(a.substr(10, a.size() - 12));  // everything but LF CR: the terminator has not arrived
    EXPECT_EQ(x.Next(), FrameNone);
    // The LF CR of the first frame arrives together with the whole second frame. The two Next
    // calls return them in order: 18 = 2 + 16, then 34 = 2 + 32.
    x.Add(a.substr(a.size() - 2) + b);
    EXPECT_EQ(x.Next(), FrameData);
    EXPECT_EQ(x.length, 18u);
    EXPECT_EQ(x.Next(), FrameData);
    EXPECT_EQ(x.length, 34u);
    EXPECT_EQ(x.Next(), FrameNone);
}

// The modem's characters come one by one: a frame is taken when its CR has come, not its LF alone, in
// every text form. A damaged terminator (any other character after the frame) ends the frame too.
TEST(Frame, FrameIsTakenWithItsCrNotItsLf) {
    const Bytes f = AnswerFrame(32);
    // A challenge is 28 bytes: ID, 24 bytes, and a CRC-16 at offset 26 over bytes 2 to 25. That is
    // the same layout ModemMirror::Challenge builds.
    Bytes challenge(28);
    for (std::size_t i = 0; i < 26; ++i)
        challenge[i] = uint8_t(i * 7 + 3);
    PutBe16(challenge.data() + 26, Crc16(challenge.data() + 2, 24));
    struct Case {
        const char* name;
        std::string text;
        FrameKind kind;
    };
    const Case cases[] = {{"hex", Hex(f), FrameData},
                          {"text64", test::ModemMirror::Text(f.data(), f.size(), '~'), FrameData},
                          {"challenge", test::ModemMirror::Text(challenge.data(), 28, '?'), FrameChallenge}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Extractor x;
        // Everything up to the terminator, so only the LF CR is missing.
        x.Add(c.text.substr(0, c.text.size() - 2));
        EXPECT_EQ(x.Next(), FrameNone) << "nothing after the frame yet";
        x.Add("\n");
        EXPECT_EQ(x.Next(), FrameNone) << "the LF without its CR";
        x.Add("\r");
        EXPECT_EQ(x.Next(), c.kind);
        EXPECT_EQ(x.Next(), FrameNone);
        // A frame that waited for its CR is not counted as dropped.
        EXPECT_EQ(x.ctx->rx_frames_dropped, 0u);

        Extractor damaged;
        // A vertical tab stands where LF CR should be.
        damaged.Add(c.text.substr(0, c.text.size() - 2) + "\x0b");
        EXPECT_EQ(damaged.Next(), c.kind) << "a damaged LF still ends the frame";
    }
}

// Frames that came whole and did not read are counted: a waiter tells a damaged answer from none.
TEST(Frame, FramesThatDoNotReadAreCounted) {
    Extractor x;
    std::string bad = Hex(AnswerFrame(16));
    // Character 7 is a digit of the first sealed byte, because characters 1 to 4 are the ID.
    // Toggling it between '0' and '1' keeps it a valid digit but changes the byte.
    bad[7] = bad[7] == '0' ? '1' : '0';  // the checksum no longer fits
    x.Add(bad);
    EXPECT_EQ(x.Next(), FrameNone);
    EXPECT_EQ(x.ctx->rx_frames_dropped, 1u);
    // Text with no start character before the next frame is skipped without adding to
    // rx_frames_dropped.
    x.Add("noise without a start" + Hex(AnswerFrame(16)));
    EXPECT_EQ(x.Next(), FrameData);
    EXPECT_EQ(x.ctx->rx_frames_dropped, 1u) << "noise between frames is no frame";
}

TEST(Frame, NoiseAndLowerCaseDigits) {
    Extractor x;
    // "12AB" is made of hex digits, but it has no start character, so it is ignored.
    x.Add("garbage \x01\x02 12AB" + Hex(AnswerFrame(16)));
    EXPECT_EQ(x.Next(), FrameData);

    std::string lower = Hex(AnswerFrame(16));
    // Only the first letter A–F is lowered. In this frame that is the E of the second sealed byte,
    // 0E.
    for (char& c : lower)
        if (c >= 'A' && c <= 'F') {
            c = char(c - 'A' + 'a');
            break;
        }
    Extractor y;
    y.Add(lower + Hex(AnswerFrame(16, 0x0A0B)));
    // The first Next returns the second frame, with ID 0x0A0B. So the frame holding a lower-case
    // digit was not taken.
    EXPECT_EQ(y.Next(), FrameData);
    EXPECT_EQ(GetBe16(y.out), 0x0A0B) << "the frame with a lower-case digit failed";
}

TEST(Frame, BrokenChallengeRestartsAtTheOffendingCharacter) {
    test::ModemMirror modem;
    uint8_t rm[16] = {};
    std::string challenge = modem.Challenge(rm);
    const std::string good = Hex(AnswerFrame(16));
    // Position 20 of the digits holds a start character; the frame it begins is still found.
    std::string broken = challenge.substr(0, 21) + good;
    Extractor x;
    x.Add(broken);
    EXPECT_EQ(x.Next(), FrameData);
    EXPECT_EQ(x.length, 18u);

    Extractor y;
    // After a cut challenge and an 'x', a whole challenge follows. Its 26 bytes are the 28 minus
    // the CRC, with the modem's ID first.
    y.Add(challenge.substr(0, 21) + "x" + challenge);
    EXPECT_EQ(y.Next(), FrameChallenge);
    EXPECT_EQ(y.length, 26u);
    EXPECT_EQ(GetBe16(y.out), modem.id);
}

TEST(Frame, ChallengeWithBadCrcIsDropped) {
    test::ModemMirror modem;
    uint8_t rm[16] = {};
    std::string challenge = modem.Challenge(rm);
    // Character 10 lies in the encrypted R_m bytes, which the CRC at offset 26 covers. The
    // challenge then fails its check, and the answer behind it is returned.
    challenge[10] = challenge[10] == '0' ? '1' : '0';
    Extractor x;
    x.Add(challenge + Hex(AnswerFrame(16)));
    EXPECT_EQ(x.Next(), FrameData);
}

TEST(Frame, Text64Frames) {
    // Text64 lengths: the sealed sizes 16, 32, 48 and 512 each go through the '~' form.
    for (std::size_t sealed : {16u, 32u, 48u, 512u}) {
        const Bytes f = AnswerFrame(sealed);
        Extractor x;
        const std::string text = test::ModemMirror::Text(f.data(), f.size(), '~');
        x.Add(text.substr(0, text.size() - 2));
        EXPECT_EQ(x.Next(), FrameNone) << "no terminator yet";
        x.Add(text.substr(text.size() - 2));
        ASSERT_EQ(x.Next(), FrameData) << sealed;
        EXPECT_EQ(x.length, sealed + 2);
        // Decoded output is the ID and sealed area byte for byte, with the CRC removed.
        EXPECT_EQ(0, std::memcmp(x.out, f.data(), sealed + 2));
    }
    Extractor tooShort;
    // 12 bytes leave a sealed area of 8, which is not a multiple of 16, so the frame is refused.
    const Bytes small = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    tooShort.Add(test::ModemMirror::Text(small.data(), small.size(), '~'));
    EXPECT_EQ(tooShort.Next(), FrameNone);
    EXPECT_EQ(tooShort.ctx->rx_text_len, 2u) << "only the terminator is left, skipped at the next scan";
}

TEST(Frame, FullBufferWithoutStartCharacterIsEmptied) {
    Extractor x;
    // Exactly fills the receive buffer. Because no start character is in it, Next empties it so
    // that later text can enter.
    x.Add(std::string(kRxTextSize, 'Z'));
    EXPECT_EQ(x.ctx->rx_text_len, kRxTextSize);
    EXPECT_EQ(x.Next(), FrameNone);
    EXPECT_EQ(x.ctx->rx_text_len, 0u);
    x.Add(Hex(AnswerFrame(16)));
    EXPECT_EQ(x.Next(), FrameData);
}

TEST(Frame, FramesLargerThanTheDecodeBufferAreDroppedWhole) {
    Extractor x;
    // 2050 digits would decode to 1025 bytes. The frame is discarded at once, before its
    // terminator arrives, and rx_text_len becomes 0.
    x.Add("!" + std::string(2050, '0'));
    EXPECT_EQ(x.Next(), FrameNone);
    EXPECT_EQ(x.ctx->rx_text_len, 0u);
    // The leftover digits and LF CR have no start character, so they are skipped as noise.
    x.Add("0000\n\r" + Hex(AnswerFrame(16)));
    EXPECT_EQ(x.Next(), FrameData) << "the tail of the giant frame is noise";

    Extractor y;
    // 342 groups of four Text64 characters would decode to 1026 bytes. The frame is dropped, and
    // the hex frame behind it is still found.
    y.Add("~" + std::string(4 * 342, 'A') + "\n\r" + Hex(AnswerFrame(16)));
    EXPECT_EQ(y.Next(), FrameData);
    EXPECT_EQ(y.length, 18u);
}

TEST(Frame, AppendDropsWhatDoesNotFit) {
    Extractor x;
    // Only 3 bytes are free, so just "!AB" of the 7 is stored and the rest is lost.
    x.Add(std::string(kRxTextSize - 3, '.'));
    x.Add("!ABCDEF");
    EXPECT_EQ(x.ctx->rx_text_len, kRxTextSize);
    EXPECT_EQ(std::string(x.ctx->rx_text.data() + kRxTextSize - 3, 3), "!AB");
}

}  // namespace
}  // namespace tavik
