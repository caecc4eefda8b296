// Firmware image checks and the block transfer bookkeeping.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/protocol/Commands.h"
#include "core/protocol/Crc.h"
#include "core/protocol/Firmware.h"
#include "core/protocol/Md5.h"

namespace tavik {
namespace {

// The image header holds the block count as little-endian in bytes 0 and 1, the body MD5 at 4 to
// 19, and a CRC-32 ISO-HDLC of bytes 0 to 19 at 20 to 23. Version bytes follow at 24 to 27. The
// body of n 64-byte blocks starts at 64.
struct Image {
    std::vector<uint8_t> buffer = std::vector<uint8_t>(kImageBufferSize, 0);
    UpdateState update;

    explicit Image(uint32_t n, bool bigEndianCrc = false) {
        uint8_t* b = buffer.data();
        b[0] = uint8_t(n);
        b[1] = uint8_t(n >> 8);
        for (std::size_t i = 64; i < 64 + std::size_t(n) * 64; ++i)
            b[i] = uint8_t(i * 7 + i / 64);
        Md5Digest(b + 64, std::size_t(n) * 64, b + 4);
        const uint32_t crc = Crc32IsoHdlc(b, 20);
        if (bigEndianCrc)
            PutBe32(b + 20, crc);
        else
            for (int i = 0; i < 4; ++i)
                b[20 + i] = uint8_t(crc >> (8 * i));
        b[24] = 3;  // profile-format minor
        b[25] = 2;  // profile-format major
        b[26] = 7;  // firmware minor
        b[27] = 1;  // firmware major
        update.image = b;
        update.image_len = 64 + std::size_t(n) * 64;
    }

    // The context a modem holding d blocks of this image would report.
    std::vector<uint8_t> Context(uint32_t d) const {
        std::vector<uint8_t> c(36, 0);
        const uint32_t n = GetLe32(buffer.data());
        PutBe16(c.data(), uint16_t(d));
        if (d == 0)
            return c;
        PutBe16(c.data() + 2, uint16_t(n));
        std::memcpy(c.data() + 4, buffer.data() + 4, 16);
        // Block 0 is the header, so d held blocks cover d - 1 body blocks. The full MD5 is used
        // only when every body block is held.
        const uint32_t k = d - 1;
        if (k == n)
            Md5Digest(buffer.data() + 64, std::size_t(k) * 64, c.data() + 20);
        else
            Md5Partial(buffer.data() + 64, std::size_t(k) * 64, c.data() + 20);
        return c;
    }
};

// Holds the count byte, the first block and the number of blocks found in one built request.
struct Sent {
    uint8_t count;
    uint16_t first;
    std::size_t blocks;
};

// The request is built at offset 8. On failure, pos and the flag word must be unchanged; on
// success the SetUpdBlk bit is cleared. The frame then holds the code, the count byte, the
// big-endian first block and the blocks themselves.
Sent Build(Image& img, uint32_t fw, bool remote) {
    uint8_t frame[kTxFrameSize] = {};
    std::size_t pos = 8;
    uint32_t word = flag::SetUpdBlk | flag::GetHwInfo;
    const bool built = BuildUpdBlk(img.update, frame, pos, word, fw, remote);
    if (!built) {
        EXPECT_EQ(pos, 8u);
        EXPECT_TRUE(word & flag::SetUpdBlk);
        return {0, 0, 0};
    }
    EXPECT_EQ(word, flag::GetHwInfo);
    EXPECT_EQ(frame[8], SetUpdBlk);
    // With 8 blocks, for example, pos = 8 + 4 + 512 = 524.
    const std::size_t blocks = (pos - 8 - 4) / 64;
    const uint16_t first = GetBe16(frame + 10);
    EXPECT_EQ(0, std::memcmp(frame + 12, img.buffer.data() + first * 64, blocks * 64))
        << "blocks copied from the image";
    return {frame[9], first, blocks};
}

// Each case breaks one check: a big-endian CRC, an empty body, a short load, or a changed body
// byte. img_ver is filled even when the image is refused.
TEST(FirmwareImage, Checks) {
    struct Case {
        const char* name;
        uint32_t n;
        bool bigEndianCrc;
        std::size_t loadedLess;  // bytes missing at the end of the loaded file
        int corruptByte;         // body byte flipped, -1 for none
        bool valid;
    } cases[] = {
        {"good", 10, false, 0, -1, true},
        {"crc big-endian", 10, true, 0, -1, false},
        {"no body", 0, false, 0, -1, false},
        {"header claims more blocks than loaded", 10, false, 64, -1, false},
        {"body changed", 10, false, 0, 64 + 100, false},
        {"largest that fits", 2047, false, 0, -1, true},
    };
    for (const auto& c : cases) {
        Image img(c.n, c.bigEndianCrc);
        img.update.image_len -= c.loadedLess;
        if (c.corruptByte >= 0)
            img.buffer[c.corruptByte] ^= 1;
        EXPECT_EQ(CheckImage(img.update), c.valid) << c.name;
        EXPECT_EQ(img.update.img_ver, (std::array<uint8_t, 4>{1, 7, 2, 3})) << c.name;
    }
    // buffer[1] = 0x08 with n = 10 gives 0x080A = 2058 blocks. The CRC is recomputed, so only the
    // size can fail.
    Image huge(10);
    huge.buffer[1] = 0x08;  // n = 2058: more than the buffer can hold
    const uint32_t crc = Crc32IsoHdlc(huge.buffer.data(), 20);
    for (int i = 0; i < 4; ++i)
        huge.buffer[20 + i] = uint8_t(crc >> (8 * i));
    huge.update.image_len = kImageBufferSize;
    EXPECT_FALSE(CheckImage(huge.update));
    EXPECT_EQ(VersionText(huge.update.img_ver), "mcv01.07 prf02.03");
}

// 10 body blocks plus the header make 11 blocks. The first request sends 8, with count byte 0x80 |
// (8 - 1). The second sends blocks 8 to 10 as 0x02, after which nothing is left.
TEST(FirmwareTransfer, FreshStartSendsEightBlocksWithTheMarker) {
    Image img(10);
    ASSERT_NE(ParseUpdCtx(img.update, img.Context(0).data(), 36), nullptr);
    EXPECT_EQ(img.update.upd_block, 0u);
    EXPECT_TRUE(img.update.upd_flags & upd_flag::Allowed);
    Sent s = Build(img, 106, false);
    EXPECT_EQ(s.count, 0x87);
    EXPECT_EQ(s.first, 0);
    EXPECT_EQ(s.blocks, 8u);
    s = Build(img, 106, false);
    EXPECT_EQ(s.count, 0x02) << "blocks 8-10, no marker";
    EXPECT_EQ(s.first, 8);
    EXPECT_EQ(img.update.upd_percent, 100);
    EXPECT_TRUE(img.update.upd_flags & upd_flag::AllSent);
    EXPECT_EQ(Build(img, 106, false).blocks, 0u) << "nothing left to send";
}

// Blocks per request are 8 for firmware 106 and 6 for 105 when local, and 2 when remote.
TEST(FirmwareTransfer, BlocksPerRequest) {
    struct Case {
        uint32_t fw;
        bool remote;
        std::size_t blocks;
    } cases[] = {{106, false, 8}, {105, false, 6}, {106, true, 2}, {105, true, 2}};
    for (const auto& c : cases) {
        Image img(20);
        ParseUpdCtx(img.update, img.Context(0).data(), 36);
        EXPECT_EQ(Build(img, c.fw, c.remote).blocks, c.blocks);
    }
}

// 5 of 31 blocks held gives 5 * 100 / 31 = 16 percent, and the resend starts at block 5 without
// the 0x80 marker. Context bytes 3, 10 and 25 fall in the block count, the body MD5 and the digest
// of held blocks. Any mismatch restarts from block 0.
TEST(FirmwareTransfer, ResumeOrRestartFromTheModemsContext) {
    Image img(30);
    ParseUpdCtx(img.update, img.Context(5).data(), 36);
    EXPECT_EQ(img.update.upd_block, 5u);
    EXPECT_EQ(img.update.upd_percent, 5 * 100 / 31);
    Sent s = Build(img, 106, false);
    EXPECT_EQ(s.count, 0x07);
    EXPECT_EQ(s.first, 5);

    struct Bad {
        const char* name;
        int byte;  // byte of the context to change
    } bad[] = {{"body digest of held blocks", 25}, {"body MD5", 10}, {"block count", 3}};
    for (const auto& b : bad) {
        Image other(30);
        auto ctx = other.Context(9);
        ctx[b.byte] ^= 1;
        ParseUpdCtx(other.update, ctx.data(), 36);
        EXPECT_TRUE(other.update.upd_flags & upd_flag::Restart) << b.name;
        EXPECT_EQ(other.update.upd_block, 0u) << b.name;
        const Sent r = Build(other, 106, false);
        EXPECT_EQ(r.count, 0x87) << b.name;
        EXPECT_EQ(r.first, 0) << b.name;
    }

    Image full(30);
    ParseUpdCtx(full.update, full.Context(31).data(), 36);
    EXPECT_EQ(full.update.upd_percent, 100) << "the full digest when every body block is held";
    Image header(30);
    ParseUpdCtx(header.update, header.Context(1).data(), 36);
    EXPECT_EQ(header.update.upd_block, 1u);

    Image beyond(30);
    auto ctx = beyond.Context(31);
    PutBe16(ctx.data(), 40);  // claims more blocks than the image has
    ParseUpdCtx(beyond.update, ctx.data(), 36);
    EXPECT_TRUE(beyond.update.upd_flags & upd_flag::Restart);
}

// An image with a big-endian CRC is marked invalid and never sent. No context means no transfer. A
// context shorter than 36 bytes is refused and leaves upd_flags at 0.
TEST(FirmwareTransfer, InvalidImageNeverLeaves) {
    Image img(10, true);
    ASSERT_NE(ParseUpdCtx(img.update, img.Context(0).data(), 36), nullptr);
    EXPECT_TRUE(img.update.upd_flags & upd_flag::ImageInvalid);
    EXPECT_FALSE(img.update.upd_flags & upd_flag::Allowed);
    EXPECT_EQ(Build(img, 106, false).blocks, 0u);

    Image noContext(10);
    EXPECT_EQ(Build(noContext, 106, false).blocks, 0u) << "no update context has allowed the transfer";
    Image shortAnswer(10);
    EXPECT_EQ(ParseUpdCtx(shortAnswer.update, shortAnswer.Context(0).data(), 35), nullptr);
    EXPECT_EQ(shortAnswer.update.upd_flags, 0);
}

}  // namespace
}  // namespace tavik
