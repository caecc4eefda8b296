/*
 * Validates a loaded firmware image and drives its block-by-block transfer through the shared
 * UpdateState. ParseUpdCtx reads the modem's update context and either resumes where the modem
 * stands or sets Restart. BuildUpdBlk then appends the next blocks to a request frame and advances
 * upd_block until AllSent clears Allowed. Both re-run CheckImage first, so an invalid image stops
 * the transfer at either step.
 */
#include "core/protocol/Firmware.h"

#include <cstdio>
#include <cstring>

#include "core/protocol/Commands.h"
#include "core/protocol/Crc.h"
#include "core/protocol/Md5.h"

namespace tavik {

bool CheckImage(UpdateState& u) {
    if (!u.image || u.image_len < kImageBlockSize) {
        u.img_ver = {};
        return false;
    }
    const uint8_t* img = u.image;
    // Header bytes: 0-3 hold the body block count (little-endian), 4-19 the body MD5, 20-23 the
    // CRC-32 of bytes 0-19, and 24-27 the version in reverse order.
    u.img_ver = {img[27], img[26], img[25], img[24]};
    if (Crc32IsoHdlc(img, 20) != GetLe32(img + 20))
        return false;
    const uint32_t n = GetLe32(img);
    if (n == 0)
        return false;
    // A header that claims more blocks than were loaded (or than the buffer holds) describes an image that
    // is not there: reading on would run past the loaded bytes.
    if (n > kMaxImageBodyBlocks || (uint64_t(n) + 1) * kImageBlockSize > u.image_len)
        return false;
    uint8_t digest[16];
    Md5Digest(img + kImageBlockSize, std::size_t(n) * kImageBlockSize, digest);
    return std::memcmp(digest, img + 4, 16) == 0;
}

const uint8_t* ParseUpdCtx(UpdateState& u, const uint8_t* data, std::size_t length) {
    if (length < kUpdCtxSize)
        return nullptr;
    const uint8_t* end = data + kUpdCtxSize;
    u.upd_flags |= upd_flag::Allowed;
    u.upd_percent = 0;
    if (!CheckImage(u)) {
        u.upd_flags &= uint8_t(~(upd_flag::Restart | upd_flag::Allowed));
        u.upd_flags |= upd_flag::ImageInvalid;
        u.upd_block = 0;
        return end;
    }
    u.upd_flags &= uint8_t(~upd_flag::Restart);
    // The context holds the blocks the modem already has, the body count and MD5 it expects, and
    // at byte 20 a digest of the body blocks it holds. All must match this image before the
    // transfer can resume.
    const uint32_t d = GetBe16(data);
    u.upd_block = d;
    if (d == 0)
        return end;

    const uint8_t* img = u.image;
    const uint32_t n = GetLe32(img);
    auto restart = [&] {
        u.upd_flags |= upd_flag::Restart;
        u.upd_block = 0;
        return end;
    };
    if (GetBe16(data + 2) != n || std::memcmp(data + 4, img + 4, 16) != 0)
        return restart();
    // Block 1 is only the header, which was compared above, so no body digest is needed.
    if (d == 1)
        return end;
    const uint32_t k = d - 1;
    // A modem that claims more body blocks than the image has holds something else.
    if (k > n)
        return restart();
    uint8_t digest[16];
    if (k == n)
        Md5Digest(img + kImageBlockSize, std::size_t(k) * kImageBlockSize, digest);
    else
        Md5Partial(img + kImageBlockSize, std::size_t(k) * kImageBlockSize, digest);
    if (std::memcmp(digest, data + 20, 16) != 0)
        return restart();
    // Example: d = 101 with n = 199 body blocks gives 101*100/200 = 50 percent.
    u.upd_percent = uint8_t(uint64_t(u.upd_block) * 100 / (n + 1));
    return end;
}

uint32_t ImageBlockCount(const UpdateState& u) {
    return u.image ? GetLe32(u.image) + 1 : 0;
}

uint32_t MaxBlocksPerRequest(uint32_t fwNumber, bool remote) {
    if (remote)
        return 2;
    return fwNumber >= kFwNumberText64 ? 8 : 6;
}

bool BuildUpdBlk(UpdateState& u, uint8_t* frame, std::size_t& pos, uint32_t& word, uint32_t fwNumber,
                 bool remote, TraceSink* trace) {
    u.upd_flags &= uint8_t(~upd_flag::AllSent);
    if (!CheckImage(u)) {
        u.upd_flags &= uint8_t(~upd_flag::Allowed);
        u.upd_flags |= upd_flag::ImageInvalid;
        return false;
    }
    if (!(u.upd_flags & upd_flag::Allowed))
        return false;
    const uint32_t maxBlocks = MaxBlocksPerRequest(fwNumber, remote);
    // A Restart set by ParseUpdCtx sends the whole image again, starting from the header block.
    if (u.upd_flags & upd_flag::Restart) {
        u.upd_flags &= uint8_t(~upd_flag::Restart);
        u.upd_block = 0;
    }
    const uint32_t total = ImageBlockCount(u);
    if (u.upd_block >= total) {
        u.upd_flags &= uint8_t(~upd_flag::Allowed);
        u.upd_flags |= upd_flag::AllSent;
        return false;
    }
    // Example: 20 blocks, 16 sent, up to 8 per request: m is 4 and the count byte is 0x03.
    // upd_block then reaches 20, so AllSent is set and the percentage is 100.
    const uint32_t m = std::min(maxBlocks, total - u.upd_block);
    uint8_t* p = frame + pos;
    *p++ = SetUpdBlk;
    *p++ = uint8_t((m - 1) | (u.upd_block == 0 ? 0x80 : 0x00));
    PutBe16(p, uint16_t(u.upd_block));
    p += 2;
    std::memcpy(p, u.image + std::size_t(u.upd_block) * kImageBlockSize, std::size_t(m) * kImageBlockSize);
    p += std::size_t(m) * kImageBlockSize;
    pos = std::size_t(p - frame);

    u.upd_block += m;
    if (u.upd_block >= total) {
        u.upd_flags &= uint8_t(~upd_flag::Allowed);
        u.upd_flags |= upd_flag::AllSent;
    }
    u.upd_percent = uint8_t(uint64_t(u.upd_block) * 100 / total);
    word &= ~flag::SetUpdBlk;
    TracePrintf(trace, remote ? " mc_updn=%u (%u')  [Remote]\n" : " mc_updn=%u (%u')\n", m,
                unsigned(u.upd_percent));
    return true;
}

std::string VersionText(const std::array<uint8_t, 4>& v) {
    char text[40];
    std::snprintf(text, sizeof text, "mcv%02d.%02d prf%02d.%02d", v[0], v[1], v[2], v[3]);
    return text;
}

}  // namespace tavik
