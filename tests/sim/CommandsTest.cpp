// The commands the modem executes itself, read back through the configurator's answer parser.

#include <gtest/gtest.h>

#include <cstring>

#include "core/protocol/Journal.h"
#include "sim/CommandExecutor.h"
#include "sim/SimClient.h"

namespace tavik::sim::test {
namespace {

class SimCommands : public ::testing::Test {
  protected:
    // Call must end Answered, which leaves A().profile_in holding the modem's stored profile;
    // SetProfileIsStoredWhole edits that copy as its starting point.
    void SetUp() override {
        ModemSetup s;
        s.id = 0x0042;
        s.version = {1, 7, 2, 3};
        s.clockStart = 200 * 86400 + 3661;  // 13 February 2002, 01:01:01
        c = std::make_unique<SimClient>(s);
        ASSERT_EQ(c->Call(flag::GetProfile), SimClient::Result::Answered);
    }
    // A returns a reference into the configurator's context, so each later Send overwrites what it
    // shows; HwInfo returns a copy a test can keep across further requests.
    AnswerSet& A() { return c->ctx->local_answer; }
    AnswerSet HwInfo() {
        EXPECT_EQ(c->Send(flag::GetHwInfo), SimClient::Result::Answered);
        return A();
    }
    std::unique_ptr<SimClient> c;
};

TEST_F(SimCommands, GetHwInfoReportsVersionClockAndStatistics) {
    c->clock.Advance(95000);
    AnswerSet a = HwInfo();
    EXPECT_EQ(a.answer_errors, 0u);
    EXPECT_EQ(a.fw_ver, (std::array<uint8_t, 4>{1, 7, 2, 3}));
    // The start time 01:01:01 plus the 95 s advanced gives 01:02:36, so the clock follows the
    // virtual clock to the second.
    EXPECT_EQ(a.hw_clock, (DateTime{2002, 2, 13, 1, 2, 36}));
    // 95 / 30 = 3.17 is truncated, not rounded, to 3.
    EXPECT_EQ(a.run_time, 3u);  // 95 s in 30 s units
    EXPECT_EQ(a.power_on_count, 1);
    EXPECT_EQ(a.reset_count, 0);
    EXPECT_EQ(a.rc_state, 0);
    EXPECT_GE(a.temperature, 20);
    EXPECT_LE(a.temperature, 40);
    // Only bits 0, 2 and 3 of the status are pinned; the others may vary.
    EXPECT_EQ(a.hw_status & 0x0D, 0);
}

TEST_F(SimCommands, SetProfileIsStoredWhole) {
    Profile p = A().profile_in;
    // 0xFFE00000 flips the top 11 bits, so the round trip must keep bits the configurator does not
    // interpret.
    p.RadioCfg ^= 0xFFE00000;  // carried-through bits too
    p.FltId[3] = 0x1234;
    p.Gain = 0x7E;
    // profile_out points at the local p, which must stay alive until the SetProfile exchange has
    // finished.
    c->ctx->request.profile_out = &p;
    ASSERT_EQ(c->Send(flag::SetProfile), SimClient::Result::Answered);
    ASSERT_EQ(c->Send(flag::GetProfile), SimClient::Result::Answered);
    // Comparing the whole struct checks that every field, not only the three edited here, came
    // back unchanged.
    EXPECT_EQ(A().profile_in, p);
}

TEST_F(SimCommands, StringsKeepTheirBlocksAndUnwrittenOnesReadAsZeros) {
    uint8_t text[128];
    for (int i = 0; i < 128; ++i)
        text[i] = uint8_t(0xC0 + i % 32);
    c->ctx->request.string_out = text;
    c->ctx->request.param_a = 2;
    c->ctx->request.param_b = 5;
    ASSERT_EQ(c->Send(flag::SetString), SimClient::Result::Answered);
    EXPECT_EQ(A().item_a, 2u);
    EXPECT_EQ(A().item_b, 5u);
    struct Case {
        uint32_t group, block;
        bool written;
    };
    // Besides the written block, the cases cover a neighbouring block of the same group and the
    // group and block swapped, so the store is keyed by both numbers in order.
    for (const Case& k : {Case{2, 5, true}, Case{2, 4, false}, Case{5, 2, false}}) {
        c->ctx->request.param_a = k.group;
        c->ctx->request.param_b = k.block;
        // Filling the buffer with 0xEE before each read means stale or partly copied data fails
        // the zero comparison.
        A().item_data.fill(0xEE);
        ASSERT_EQ(c->Send(flag::GetString), SimClient::Result::Answered);
        EXPECT_EQ(A().item_a, k.group);
        EXPECT_EQ(A().item_b, k.block);
        uint8_t zeros[128] = {};
        EXPECT_EQ(std::memcmp(A().item_data.data(), k.written ? text : zeros, 128), 0) << k.group << k.block;
    }
}

TEST_F(SimCommands, TechParamsReadMemoryAndFixedBlocks) {
    struct Case {
        uint8_t kind;
        uint32_t address;
        uint16_t length;
        uint32_t expectAddress;
        uint32_t expectLength;
    };
    // For kinds 16 and 200 the modem ignores the requested address and length and answers
    // 0xFFFFFFFF and 0xFFFF.
    const Case cases[] = {
        {3, 0x000100, 16, 0x000100, 16},  // the profile lives at 0x0100
        {1, 0x00FFFC, 8, 0x00FFFC, 8},    // half past the end of memory
        {0, 0x000000, 1000, 0, 900},      // at most 900 bytes
        {16, 0, 0, 0xFFFFFFFF, 0xFFFF},   // a fixed block
        {200, 0, 0, 0xFFFFFFFF, 0xFFFF},
    };
    for (const Case& k : cases) {
        c->ctx->request.param_a = k.kind;
        c->ctx->request.param_b = k.address;
        c->ctx->request.param_c = k.length;
        ASSERT_EQ(c->Send(flag::GetTechParams), SimClient::Result::Answered) << int(k.kind);
        EXPECT_EQ(A().item_a, k.kind);
        EXPECT_EQ(A().item_b, k.expectAddress);
        EXPECT_EQ(A().item_len, k.expectLength);
    }
    // What the memory read at 0x0100 is the stored profile's host form; past 64 KiB it is 0xFF.
    c->ctx->request.param_a = 3;
    c->ctx->request.param_b = 0x100;
    c->ctx->request.param_c = 104;
    ASSERT_EQ(c->Send(flag::GetTechParams), SimClient::Result::Answered);
    uint8_t host[104];
    // The modem's profile is read under the line's lock so no exchange changes it during the copy.
    ProfileToHost(c->line.Locked([](AirNetwork& air) { return air.Local().profile; }), host);
    EXPECT_EQ(std::memcmp(A().item_data.data(), host, 104), 0);
    // From 0xFFFE, bytes 0 and 1 lie in memory and bytes 2 and 3 fall at 0x10000 and 0x10001, past
    // the end.
    c->ctx->request.param_b = 0xFFFE;
    c->ctx->request.param_c = 4;
    ASSERT_EQ(c->Send(flag::GetTechParams), SimClient::Result::Answered);
    EXPECT_EQ(A().item_data[2], 0xFF);
    EXPECT_EQ(A().item_data[3], 0xFF);
}

TEST_F(SimCommands, ClrStatClearsTheCountersOfItsMask) {
    c->line.Locked([](AirNetwork& air) {
        air.Local().powerOnCount = 7;
        air.Local().resetCount = 5;
        air.Local().authErrorCount = 3;
    });
    c->clock.Advance(120000);
    c->ctx->request.param_a = 0x0A;  // power-ups and authentication errors
    ASSERT_EQ(c->Send(flag::ClrStat), SimClient::Result::Answered);
    AnswerSet a = HwInfo();
    EXPECT_EQ(a.power_on_count, 0);
    EXPECT_EQ(a.reset_count, 5);
    EXPECT_EQ(a.auth_error_count, 0);
    // 120 s in 30 s units is 4, so mask 0x0A left the run time counting.
    EXPECT_EQ(a.run_time, 4u);
    // 0x05 is the other two bits: the checks show it zeroes the run time and the reset count.
    c->ctx->request.param_a = 0x05;
    ASSERT_EQ(c->Send(flag::ClrStat), SimClient::Result::Answered);
    a = HwInfo();
    EXPECT_EQ(a.run_time, 0u);
    EXPECT_EQ(a.reset_count, 0);
}

TEST_F(SimCommands, TestTransmitterDurations) {
    struct Case {
        uint32_t duration;
        int64_t after;  // ms after the command
        bool on;
    };
    const Case cases[] = {
        {1000, 14900, true},    {1000, 15100, false},  // 1000 x 15 ms = 15 s
        {0xFFFF, 600000, true},                        // until switched off
        {1, 0, false},          {0, 0, false},         // off
    };
    for (const Case& k : cases) {
        // Each case first switches the transmitter on with 0xFFFF, so durations 0 and 1 are tested
        // against a transmitter that is already running.
        c->ctx->request.param_a = 1;
        c->ctx->request.param_b = 0xFFFF;
        ASSERT_EQ(c->Send(flag::SetTestTx), SimClient::Result::Answered);
        c->ctx->request.param_b = k.duration;
        ASSERT_EQ(c->Send(flag::SetTestTx), SimClient::Result::Answered);
        c->clock.Advance(k.after);
        EXPECT_EQ(HwInfo().TransmitterOn(), k.on) << k.duration << " after " << k.after;
    }
}

TEST_F(SimCommands, CalibrationLevelIsSmallestAtTheModemsOwnPoint) {
    const uint8_t before = HwInfo().hw_level;  // received level until the first SetCCRegs
    EXPECT_NEAR(before, 26, 3);
    // Both values are cut to a byte, so -0x2D is sent as 0xD3, -127 as 0x81 and 127 as 0x7F.
    auto levelAt = [&](int p, int g) {
        c->ctx->request.param_a = uint32_t(p) & 0xFF;
        c->ctx->request.param_b = uint32_t(g) & 0xFF;
        EXPECT_EQ(c->Send(flag::SetCCRegs), SimClient::Result::Answered);
        return int(HwInfo().hw_level);
    };
    const int best = levelAt(0x1B, -0x2D);
    EXPECT_LT(best, 10);
    EXPECT_GT(levelAt(0x1B + 20, -0x2D), best + 5);
    EXPECT_GT(levelAt(0x1B, -0x2D - 20), best + 5);
    // The level keeps growing with distance: 40 steps off is worse than 20.
    EXPECT_GT(levelAt(0x1B + 40, -0x2D), levelAt(0x1B + 20, -0x2D));
    // Far enough from the point the level saturates at 255.
    EXPECT_EQ(levelAt(-127, 127), 255);
}

TEST_F(SimCommands, ReqRebootRestartsAfterFiveSecondsWithAChallenge) {
    ASSERT_EQ(c->Send(flag::ReqReboot), SimClient::Result::Answered);
    const int64_t acked = c->clock.NowMs();
    // Still answering before the restart.
    ASSERT_EQ(c->Send(flag::GetHwInfo), SimClient::Result::Answered);
    // Wait moves the virtual clock forward until the challenge comes, so the elapsed time is
    // measured on that clock, not in real time.
    EXPECT_EQ(c->Wait(0, 10000), SimClient::Result::Challenged);
    EXPECT_NEAR(double(c->clock.NowMs() - acked), 7000.0, 100.0);
    ASSERT_TRUE(c->Reply());
    AnswerSet a = HwInfo();
    // A requested restart counts as a reset and leaves the power-up count unchanged.
    EXPECT_EQ(a.reset_count, 1);
    EXPECT_EQ(a.power_on_count, 1);
}

TEST_F(SimCommands, GetProfile433FormIsNotAnswered) {
    // local_id differs from target_id (0xFFFF), so the configurator builds the old form.
    EXPECT_EQ(c->Send(flag::GetProfile433, 500), SimClient::Result::Silent);
    EXPECT_TRUE(c->lastText.empty());
    // The following GetProfile shows the unanswered request left the line usable.
    EXPECT_EQ(c->Send(flag::GetProfile), SimClient::Result::Answered);
}

TEST(SimCommandExecutor, UnknownAndShortCommandsGetTheBadCommandItem) {
    // Execute is called on a bare Modem with no line or client, so only the answer bytes it
    // returns are checked.
    Modem modem{ModemSetup{}};
    struct Case {
        std::vector<uint8_t> block;
        std::vector<uint8_t> answer;
    };
    const Case cases[] = {
        {{0x07}, {0xA3}},
        {{0x1E}, {0xA3}},
        {{0xFF, 0x01, 0x02}, {0xA3}},  // the empty command block of an idle SetUpdBlk
        {{0x00, 0x02, 0x03}, {}},      // GetProfile433: nothing
        {{0x10, 0x00, 0x01}, {0xA3}},  // SetProfile without the profile
        {{0x1D}, {0x9D}},              // ReqReboot needs nothing more
    };
    for (const Case& k : cases) {
        CommandEffects fx;
        EXPECT_EQ(CommandExecutor::Execute(modem, k.block.data(), k.block.size(), 0, 8, RelayStatus{}, fx),
                  k.answer)
            << int(k.block[0]);
    }
}

}  // namespace
}  // namespace tavik::sim::test
