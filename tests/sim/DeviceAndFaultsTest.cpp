// The in-process serial device, line pacing, the faults and the kept state.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <thread>

#include "sim/SimClient.h"
#include "sim/StateFile.h"

namespace tavik::sim::test {
namespace {

TEST(SimSerialDevice, WaitJumpsTheVirtualClockToTheRestartChallenge) {
    VirtualClock clock(1000);
    ModemLine line;
    SimSerialDevice device(line, clock);
    ASSERT_TRUE(device.Open("sim"));
    line.PowerCycle(clock.NowMs());
    // Nothing for 1.5 s: the clock moves to the time-out and no further.
    EXPECT_EQ(device.WaitReadable(1500), SerialDevice::Wait::Timeout);
    EXPECT_EQ(clock.NowMs(), 2500);
    // Then the challenge, 2 s after the restart, wakes the wait at once.
    EXPECT_EQ(device.WaitReadable(30000), SerialDevice::Wait::Readable);
    EXPECT_EQ(clock.NowMs(), 3000);
    EXPECT_EQ(device.Query().waiting, 59u);  // "?", 56 digits, LF CR
    char text[128];
    ASSERT_EQ(device.Read(text, sizeof text), 59);
    EXPECT_EQ(text[0], '?');
    EXPECT_EQ(device.Query().waiting, 0u);
}

TEST(SimSerialDevice, OneDeviceAtATimeAndUnplugging) {
    VirtualClock clock;
    ModemLine line;
    SimSerialDevice a(line, clock), b(line, clock);
    ASSERT_TRUE(a.Open("one"));
    EXPECT_FALSE(b.Open("two"));
    a.Close();
    EXPECT_TRUE(b.Open("two"));
    EXPECT_EQ(b.Name(), "two");
    b.Unplug();
    EXPECT_TRUE(b.Query().gone);
    EXPECT_EQ(b.Write("!", 1), -1);
    EXPECT_EQ(b.Read(nullptr, 0), -1);
    EXPECT_EQ(b.WaitReadable(100), SerialDevice::Wait::Gone);
    SimSerialDevice refused(line, clock);
    refused.RefuseOpen(true);
    b.Close();
    EXPECT_FALSE(refused.Open("x"));
}

TEST(SimSerialDevice, ExchangesFromAnotherThreadWhileTheLineIsInspected) {
    SimClient c;
    std::atomic<int> answered{0};
    std::thread worker([&] {
        for (int i = 0; i < 50; ++i) {
            if (c.Call(flag::GetHwInfo) == SimClient::Result::Answered)
                ++answered;
        }
    });
    for (int i = 0; i < 200; ++i) {
        c.line.Locked([](AirNetwork& air) { return air.Local().store.Held(); });
    }
    worker.join();
    EXPECT_EQ(answered, 50);
}

TEST(SimLine, PacingSpreadsAnAnswerOverItsLineTime) {
    SimClient c;
    c.line.SetBaud(57600);
    ASSERT_EQ(c.Call(flag::GetProfile), SimClient::Result::Answered);
    const int64_t start = c.clock.NowMs();
    ASSERT_EQ(c.Send(flag::GetProfile), SimClient::Result::Answered);
    const double chars = double(c.lastText.size());
    // 6400 characters a second at 57600 baud with 9 bits each.
    EXPECT_NEAR(double(c.clock.NowMs() - start), chars / 6.4, 3.0);
}

// How each answer of a run of requests reached the reader: the lengths of its pieces, and how long after
// the first piece the last one came.
struct Delivery {
    std::vector<std::size_t> pieces;
    int64_t spreadMs = 0;
    bool operator==(const Delivery&) const = default;
};

// Reads on until the frame's CR, as a careful reader does (the answer's flag comes with its LF).
void ReadToTerminator(SimClient& c) {
    char buffer[512];
    while (c.lastText.empty() || c.lastText.back() != '\r') {
        if (c.device.WaitReadable(50) != SerialDevice::Wait::Readable)
            return;
        const long n = c.device.Read(buffer, sizeof buffer);
        if (n <= 0)
            return;
        c.lastText.append(buffer, std::size_t(n));
        c.pieces.push_back(SimClient::Piece{c.clock.NowMs(), std::string(buffer, std::size_t(n))});
    }
}

std::vector<Delivery> Deliveries(long baud, bool split, uint32_t seed) {
    SimClient c;
    c.line.SetBaud(baud);
    c.line.SetSplit(split, seed);
    std::vector<Delivery> out;
    if (c.Call(flag::GetHwInfo) != SimClient::Result::Answered)
        return out;
    ReadToTerminator(c);
    for (int i = 0; i < 60; ++i) {
        if (c.Send(i % 2 ? flag::GetHwInfo : flag::GetProfile) != SimClient::Result::Answered)
            return out;
        ReadToTerminator(c);
        if (c.lastText.empty() || c.lastText.front() != '~' || c.lastText.back() != '\r')
            return out;
        Delivery d;
        for (const auto& piece : c.pieces)
            d.pieces.push_back(piece.text.size());
        d.spreadMs = c.pieces.back().atMs - c.pieces.front().atMs;
        out.push_back(d);
    }
    return out;
}

// The cuts of a real adapter: pieces that end anywhere, the LF of a frame without its CR among them, each
// piece at least a millisecond after the one before (a reader that takes the LF for the end is on to its
// next request before the CR comes); every frame still whole and in order, and the same cuts for the
// same seed.
TEST(SimLine, SplitCutsAnswersIntoPiecesThatComeLater) {
    const std::vector<Delivery> whole = Deliveries(0, false, 1);
    ASSERT_EQ(whole.size(), 60u);
    for (const Delivery& d : whole)
        EXPECT_EQ(d.pieces.size(), 1u) << "without pacing or cuts an answer comes at once";

    const std::vector<Delivery> cut = Deliveries(0, true, 7);
    ASSERT_EQ(cut.size(), 60u) << "every answer read whole";
    int cutFrames = 0, terminatorCuts = 0;
    for (std::size_t i = 0; i < cut.size(); ++i) {
        const Delivery& d = cut[i];
        if (d.pieces.size() > 1)
            ++cutFrames;
        if (d.pieces.size() > 1 && d.pieces.back() == 1)
            ++terminatorCuts;  // the CR alone: the piece before ended with the LF
        EXPECT_LE(d.pieces.size(), 3u) << i;
        EXPECT_GE(d.spreadMs, int64_t(d.pieces.size() - 1)) << i;
        EXPECT_LE(d.spreadMs, 4 * int64_t(d.pieces.size() - 1)) << i;
    }
    EXPECT_GE(cutFrames, 20);
    EXPECT_GE(terminatorCuts, 8);
    EXPECT_LT(terminatorCuts, cutFrames) << "cuts inside the frame too";

    EXPECT_EQ(Deliveries(0, true, 7), cut);
    EXPECT_NE(Deliveries(0, true, 8), cut);

    // Paced as well: the pieces follow the line's time, and the cuts still hold the rest back.
    const std::vector<Delivery> paced = Deliveries(57600, true, 7);
    ASSERT_EQ(paced.size(), 60u);
    int heldTerminators = 0;
    for (const Delivery& d : paced)
        heldTerminators += d.pieces.size() > 1 && d.pieces.back() == 1 ? 1 : 0;
    EXPECT_GE(heldTerminators, 8);
}

struct FaultCase {
    const char* what;
    LineFaults faults;
    int answered;  // of 10 GetHwInfo requests after login
};

class SimFaults : public ::testing::TestWithParam<FaultCase> {};

TEST_P(SimFaults, AnswersThatSurvive) {
    const FaultCase& k = GetParam();
    SimClient c;
    ASSERT_EQ(c.Call(flag::GetHwInfo), SimClient::Result::Answered);
    c.line.SetFaults(k.faults);
    int answered = 0;
    for (int i = 0; i < 10; ++i) {
        if (c.Send(flag::GetHwInfo, 300) == SimClient::Result::Answered)
            ++answered;
    }
    EXPECT_EQ(answered, k.answered) << k.what;
}

LineFaults Make(double noise, double corrupt, double drop, long silentAfter = -1, double lineNoise = 0) {
    LineFaults f;
    f.lineNoise = lineNoise;
    f.noise = noise;
    f.corrupt = corrupt;
    f.drop = drop;
    f.silentAfter = silentAfter;
    return f;
}

INSTANTIATE_TEST_SUITE_P(
    Faults, SimFaults,
    ::testing::Values(FaultCase{"none", Make(0, 0, 0), 10}, FaultCase{"noise only", Make(1, 0, 0), 10},
                      FaultCase{"every answer corrupted", Make(0, 1, 0), 0},
                      FaultCase{"every answer dropped", Make(0, 0, 1), 0},
                      FaultCase{"silent after 5 requests (2 were the login)", Make(0, 0, 0, 5), 3},
                      FaultCase{"every character on the line damaged", Make(0, 0, 0, -1, 1.0), 0}));

// The ID bytes lie outside every checksum: an answer whose ID was changed still opens and parses. The
// configurator hears the changed ID and keeps the one it had confirmed.
TEST(SimFaults, AChangedIdPassesEveryChecksum) {
    SimClient c;
    ASSERT_EQ(c.Call(flag::GetHwInfo), SimClient::Result::Answered);
    ASSERT_EQ(c.ctx->local_id, 0x0001);
    ASSERT_TRUE(c.ctx->local_id_confirmed);
    LineFaults f;
    f.corruptId = 1;
    c.line.SetFaults(f);
    ASSERT_EQ(c.Send(flag::GetHwInfo), SimClient::Result::Answered);
    EXPECT_NE(c.ctx->heard_id, 0x0001);
    EXPECT_EQ(c.ctx->local_id, 0x0001);
}

// Light noise in both directions: some exchanges fail, and every one that gets through is intact.
TEST(SimFaults, LineNoiseLosesSomeExchangesAndCorruptsNone) {
    SimClient c;
    ASSERT_EQ(c.Call(flag::GetProfile), SimClient::Result::Answered);
    const Profile stored = c.ctx->local_answer.profile_in;
    LineFaults f;
    f.lineNoise = 0.01;
    c.line.SetFaults(f);
    int answered = 0, failed = 0;
    for (int i = 0; i < 60; ++i) {
        c.ctx->local_answer.profile_in = Profile{};
        if (c.Send(flag::GetProfile, 300) == SimClient::Result::Answered) {
            ++answered;
            EXPECT_EQ(c.ctx->local_answer.profile_in, stored);
        } else {
            ++failed;
        }
    }
    EXPECT_GT(answered, 0);
    EXPECT_GT(failed, 0);
}

TEST(SimFaults, RestartAfterNRequestsIsAPowerCut) {
    SimClient c;
    ASSERT_EQ(c.Call(flag::GetHwInfo), SimClient::Result::Answered);
    LineFaults f;
    f.restartAfter = 4;  // the login took two requests
    c.line.SetFaults(f);
    EXPECT_EQ(c.Send(flag::GetHwInfo), SimClient::Result::Answered);
    EXPECT_EQ(c.Send(flag::GetHwInfo), SimClient::Result::Answered);  // answered, then the power goes
    EXPECT_EQ(c.Wait(0, 3000), SimClient::Result::Challenged);
    ASSERT_TRUE(c.Reply());
    ASSERT_EQ(c.Send(flag::GetHwInfo), SimClient::Result::Answered);
    EXPECT_EQ(c.ctx->local_answer.power_on_count, 2);
}

TEST(SimStateFile, KeepsProfilePasswordStringsAndVersion) {
    const std::string path = (std::filesystem::temp_directory_path() / "tavik-sim-state-test.txt").string();
    ModemSetup first;
    first.id = 0x0456;
    first.password = "p@ss";
    Modem a(first);
    a.version = {2, 3, 1, 1};
    uint8_t text[128];
    for (int i = 0; i < 128; ++i)
        text[i] = uint8_t(i);
    a.SetString(0x12, text);
    a.profile.TxFreq = 123;
    a.hears = {{0x0321, -72, 6, -1}, {0x0A0B, -101, 0, 600}};
    ASSERT_TRUE(StateFile::Save(path, a));
    EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::group_read,
              std::filesystem::perms::none);

    Modem b{ModemSetup{}};
    ASSERT_TRUE(StateFile::Load(path, b));
    EXPECT_EQ(StateFile::Snapshot(b), StateFile::Snapshot(a));
    EXPECT_EQ(b.Id(), 0x0456);
    EXPECT_EQ(b.session.PasswordKey(), PasswordKey("p@ss"));
    EXPECT_EQ(b.String(0x12), a.String(0x12));
    EXPECT_EQ(b.hears, a.hears);

    std::FILE* f = std::fopen(path.c_str(), "w");
    std::fputs("not a state file\n", f);
    std::fclose(f);
    Modem d{ModemSetup{}};
    EXPECT_FALSE(StateFile::Load(path, d));
    EXPECT_EQ(d.Id(), 0x0001);
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace tavik::sim::test
