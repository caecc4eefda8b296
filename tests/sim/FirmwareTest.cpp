// The firmware store, driven by the configurator's transfer bookkeeping.

#include <gtest/gtest.h>

#include <cstring>

#include "core/protocol/Crc.h"
#include "core/protocol/Firmware.h"
#include "core/protocol/Md5.h"
#include "sim/FirmwareStore.h"
#include "sim/SimClient.h"

namespace tavik::sim::test {
namespace {

// An image of n body blocks for firmware major.minor; seed varies the body.
std::vector<uint8_t> MakeImage(uint32_t n, uint8_t major, uint8_t minor, uint8_t seed = 1) {
    std::vector<uint8_t> image(64 * (n + 1));
    for (std::size_t i = 64; i < image.size(); ++i)
        image[i] = uint8_t(i * 31 + seed * 7 + (i >> 7));
    image[0] = uint8_t(n);
    image[1] = uint8_t(n >> 8);
    Md5Digest(image.data() + 64, 64 * n, image.data() + 4);
    const uint32_t crc = Crc32IsoHdlc(image.data(), 20);
    for (int i = 0; i < 4; ++i)
        image[20 + i] = uint8_t(crc >> (8 * i));
    image[24] = 0;
    image[25] = 1;
    image[26] = minor;
    image[27] = major;
    return image;
}

class SimFirmware : public ::testing::Test {
  protected:
    void SetUp() override {
        c = std::make_unique<SimClient>();
        ASSERT_EQ(c->Call(flag::GetProfile), SimClient::Result::Answered);
    }
    void Load(const std::vector<uint8_t>& image) {
        std::memcpy(c->image.get(), image.data(), image.size());
        c->ctx->update.image_len = image.size();
        ASSERT_TRUE(CheckImage(c->ctx->update));
    }
    // SetUpdBlk requests until the configurator has sent everything or `requests` ran out.
    void SendBlocks(int requests) {
        for (int i = 0; i < requests && !(c->ctx->update.upd_flags & upd_flag::AllSent); ++i) {
            ASSERT_EQ(c->Send(flag::SetUpdBlk), SimClient::Result::Answered);
        }
    }
    uint32_t Held() {
        return c->line.Locked([](AirNetwork& air) { return air.Local().store.Held(); });
    }
    std::unique_ptr<SimClient> c;
};

TEST_F(SimFirmware, FullTransferInstallsAndRestartsWithTheNewVersion) {
    Load(MakeImage(20, 1, 9));
    ASSERT_EQ(c->Send(flag::GetUpdCtx), SimClient::Result::Answered);
    EXPECT_EQ(c->ctx->update.upd_block, 0u);
    // 21 blocks at 8 a request (firmware 1.06): 3 requests.
    SendBlocks(10);
    EXPECT_EQ(c->ctx->update.upd_percent, 100);
    EXPECT_EQ(Held(), 21u);
    const int64_t installed = c->clock.NowMs();
    // The new version is reported at once; the line speaks as before until the restart.
    ASSERT_EQ(c->Send(flag::GetHwInfo), SimClient::Result::Answered);
    EXPECT_EQ(c->ctx->local_answer.fw_ver, (std::array<uint8_t, 4>{1, 9, 1, 0}));
    EXPECT_EQ(c->Wait(0, 10000), SimClient::Result::Challenged);
    EXPECT_NEAR(double(c->clock.NowMs() - installed), 5000.0, 100.0);
    EXPECT_EQ(c->ctx->local_answer.fw_number, 109u);
    ASSERT_TRUE(c->Reply());
    ASSERT_EQ(c->Send(flag::GetUpdCtx), SimClient::Result::Answered);
    EXPECT_EQ(Held(), 0u);
    ASSERT_EQ(c->Send(flag::GetProfile), SimClient::Result::Answered);
    EXPECT_EQ(c->ctx->local_answer.profile_in.MYID, 0x0001);  // the profile survives an update
}

TEST_F(SimFirmware, InterruptedTransferResumesWhereItStopped) {
    const auto image = MakeImage(40, 1, 8);
    Load(image);
    ASSERT_EQ(c->Send(flag::GetUpdCtx), SimClient::Result::Answered);
    SendBlocks(2);
    EXPECT_EQ(Held(), 16u);
    // A configurator started afresh with the same image picks up at block 16, without the marker.
    c->ctx->update.upd_flags = 0;
    c->ctx->update.upd_block = 0;
    ASSERT_EQ(c->Send(flag::GetUpdCtx), SimClient::Result::Answered);
    EXPECT_EQ(c->ctx->update.upd_block, 16u);
    EXPECT_EQ(c->ctx->update.upd_flags & upd_flag::Restart, 0);
    EXPECT_EQ(c->ctx->update.upd_percent, 16 * 100 / 41);
    SendBlocks(1);
    EXPECT_EQ(Held(), 24u);
}

TEST_F(SimFirmware, DifferentImageStartsAgainFromBlockZeroWithTheMarker) {
    Load(MakeImage(30, 1, 8, 1));
    ASSERT_EQ(c->Send(flag::GetUpdCtx), SimClient::Result::Answered);
    SendBlocks(2);
    ASSERT_EQ(Held(), 16u);
    Load(MakeImage(30, 1, 8, 2));  // same size, other body: the held digest disagrees
    ASSERT_EQ(c->Send(flag::GetUpdCtx), SimClient::Result::Answered);
    EXPECT_TRUE(c->ctx->update.upd_flags & upd_flag::Restart);
    SendBlocks(1);
    EXPECT_EQ(Held(), 8u);
    SendBlocks(10);
    EXPECT_EQ(c->ctx->update.upd_percent, 100);
    ASSERT_EQ(c->Send(flag::GetHwInfo), SimClient::Result::Answered);
    EXPECT_EQ(c->ctx->local_answer.fw_ver[1], 8);
}

TEST_F(SimFirmware, OldFirmwareTakesSixBlocksAndSpeaksHex) {
    c = std::make_unique<SimClient>([] {
        ModemSetup s;
        s.version = {1, 5, 1, 0};
        return s;
    }());
    ASSERT_EQ(c->Call(flag::GetProfile), SimClient::Result::Answered);
    Load(MakeImage(12, 1, 6));
    ASSERT_EQ(c->Send(flag::GetUpdCtx), SimClient::Result::Answered);
    SendBlocks(1);
    EXPECT_EQ(Held(), 6u);
    SendBlocks(10);
    EXPECT_EQ(Held(), 13u);
    EXPECT_EQ(c->ctx->update.upd_percent, 100);
}

// The store's rules on their own.
TEST(SimFirmwareStore, BlockPlacementRules) {
    const auto image = MakeImage(10, 2, 0);
    const uint8_t* blocks = image.data();
    std::array<uint8_t, 4> version{};
    struct Step {
        uint8_t count;
        uint32_t first;
        uint32_t max;
        uint32_t held;
    };
    const Step steps[] = {
        {0x83, 0, 8, 4},  // marker at block 0: stored from 0
        {0x01, 2, 8, 4},  // not at d: ignored
        {0x07, 4, 2, 6},  // appended, but only 2 per request here
        {0x80, 0, 8, 1},  // the marker empties the store
        {0x05, 0, 8, 1},  // b = 0 without the marker while d = 1: ignored
    };
    FirmwareStore store;
    for (const Step& s : steps) {
        store.Write(s.count, s.first, blocks + 64 * s.first, image.size() - 64 * s.first, s.max, version);
        EXPECT_EQ(store.Held(), s.held) << int(s.count) << " at " << s.first;
    }
}

TEST(SimFirmwareStore, ContextDigestsAndWrongBodyDigest) {
    auto image = MakeImage(4, 2, 1);
    std::array<uint8_t, 4> version{};
    FirmwareStore store;
    uint8_t ctx[36];
    store.Context(ctx);
    EXPECT_EQ(std::vector<uint8_t>(ctx, ctx + 36), std::vector<uint8_t>(36, 0));
    ASSERT_EQ(store.Write(0x82, 0, image.data(), image.size(), 8, version), FirmwareStore::Outcome::Stored);
    store.Context(ctx);
    uint8_t partial[16];
    Md5Partial(image.data() + 64, 128, partial);
    EXPECT_EQ(GetBe16(ctx), 3);
    EXPECT_EQ(GetBe16(ctx + 2), 4);
    EXPECT_EQ(std::memcmp(ctx + 4, image.data() + 4, 16), 0);
    EXPECT_EQ(std::memcmp(ctx + 20, partial, 16), 0);
    ASSERT_EQ(store.Write(0x01, 3, image.data() + 192, 128, 8, version), FirmwareStore::Outcome::Installed);
    EXPECT_EQ(version, (std::array<uint8_t, 4>{2, 1, 1, 0}));
    store.Context(ctx);
    EXPECT_EQ(std::memcmp(ctx + 20, image.data() + 4, 16), 0);  // complete: the full digest

    image[64 * 3 + 5] ^= 1;  // body no longer matches the header's digest
    ASSERT_EQ(store.Write(0x84, 0, image.data(), image.size(), 8, version), FirmwareStore::Outcome::Rejected);
    EXPECT_EQ(store.Held(), 0u);
}

}  // namespace
}  // namespace tavik::sim::test
