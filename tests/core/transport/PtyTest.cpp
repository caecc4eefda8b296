// The port over a real pseudo-terminal against tavik-modem-sim, in real time. Durations are checked only
// with wide margins: they show that nothing sits out a time-out, not how fast the machine is.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>

#include "core/protocol/Auth.h"
#include "core/protocol/Commands.h"
#include "core/transport/CSerialPort.h"
#include "core/transport/PosixSerialDevice.h"
#include "core/transport/Recorders.h"
#include "core/transport/SimProcess.h"

namespace tavik::test {
namespace {

using Events = std::vector<std::string>;

int64_t ElapsedMs(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - since)
        .count();
}

class PtyTest : public ::testing::Test {
  protected:
    PtyTest() {
        link =
            (std::filesystem::temp_directory_path() / ("tavik-pty-" + std::to_string(::getpid()))).string();
        ProtoInit(*ctx, kNullKey, image.data());
        port.SetOperator(&person);
        port.SetObserver(&observer);
        port.SetDevicePath(link);
    }
    ~PtyTest() override {
        port.Close();
        sim.Stop(SIGTERM);
        std::filesystem::remove(link);
    }
    bool StartSim() { return sim.Start(TAVIK_MODEM_SIM, {"--link", link, "--password", "secret"}); }

    std::string link;
    SimProcess sim;
    PosixSerialDevice device;
    std::unique_ptr<ProtocolContext> ctx = std::make_unique<ProtocolContext>();
    std::vector<uint8_t> image = std::vector<uint8_t>(kImageBufferSize);
    ScriptedOperator person;
    RecordingObserver observer;
    CSerialPort port{*ctx, image.data(), device};
};

TEST_F(PtyTest, OpenLoginReadAndWriteProfileClose) {
    ASSERT_TRUE(StartSim());
    ASSERT_TRUE(port.OpenDefault());
    EXPECT_EQ(observer.events, (Events{"port 1"}));
    // The pseudo-terminal takes the raw line but refuses 7 data bits; the port is usable all the same.
    EXPECT_TRUE(device.LastConfigure().raw);
    EXPECT_FALSE(device.LastConfigure().sevenBits);

    // Exclusive: a second opener is turned away while the port is held.
    PosixSerialDevice other;
    EXPECT_FALSE(other.Open(link));

    person.passwords = {"secret"};
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(port.Transact(1000, flag::GetProfile, true, true).Answered());
    EXPECT_LT(ElapsedMs(start), 900);  // login included; nothing waited for a time-out but the reply's watch
    EXPECT_EQ(person.passwordCaptions.size(), 1u);
    EXPECT_EQ(ctx->local_answer.profile_in.MYID, 0x0001);

    Profile changed = ctx->local_answer.profile_in;
    changed.PacLen = uint8_t(changed.PacLen == 100 ? 101 : 100);
    changed.TXID = 0x0203;
    ctx->request.profile_out = &changed;
    EXPECT_TRUE(port.Transact(1000, flag::SetProfile, true, true).Answered());
    EXPECT_TRUE(port.Transact(1000, flag::GetProfile, true, true).Answered());
    EXPECT_EQ(ctx->local_answer.profile_in.PacLen, changed.PacLen);
    EXPECT_EQ(ctx->local_answer.profile_in.TXID, 0x0203);
    EXPECT_TRUE(person.shown.empty());

    port.Close();
    EXPECT_FALSE(port.IsOpen());
    EXPECT_TRUE(other.Open(link));  // released
}

TEST_F(PtyTest, PortVanishesWhileOpenAndComesBack) {
    ASSERT_TRUE(StartSim());
    ASSERT_TRUE(port.OpenDefault());
    person.passwords = {"secret", "secret"};
    ASSERT_TRUE(port.Transact(1000, flag::GetHwInfo, true, true).Answered());

    sim.Stop(SIGKILL);
    observer.events.clear();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(port.Transact(1000, flag::GetHwInfo, true, true).Answered());
    EXPECT_LT(ElapsedMs(start), 900);  // noticed at once, not after the time-out
    EXPECT_FALSE(port.IsOpen());
    EXPECT_NE(std::find(observer.events.begin(), observer.events.end(), "port 0"), observer.events.end());
    ASSERT_FALSE(person.shown.empty());

    // While it is away, transactions fail at once without a message.
    person.shown.clear();
    EXPECT_EQ(port.Transact(1000, flag::GetHwInfo, true, true).outcome, WaitOutcome::WriteFailed);
    EXPECT_TRUE(person.shown.empty());

    // Back under the same name: the next transaction reopens the port, the one after talks (and logs in
    // to the new modem).
    ASSERT_TRUE(StartSim());
    observer.events.clear();
    EXPECT_EQ(port.Transact(1000, flag::GetHwInfo, true, true).outcome, WaitOutcome::WriteFailed);
    EXPECT_EQ(observer.events, (Events{"transact 0", "port 1", "transact 2"}));
    EXPECT_TRUE(port.Transact(1000, flag::GetHwInfo, true, true).Answered());
}

}  // namespace
}  // namespace tavik::test
