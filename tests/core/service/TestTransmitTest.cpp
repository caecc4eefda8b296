// Test transmissions on the simulated modem: the run of the command-line tool, its switch-off whatever
// happens, and the session's count of a keyed transmitter (the switch-off owed after a lost port).
#include <gtest/gtest.h>

#include "ServiceFixture.h"
#include "core/protocol/Commands.h"
#include "core/service/TestTransmit.h"

namespace tavik {
namespace {

// Pattern texts are the three names in exactly this case, or "0x"/"0X" with one to eight hex
// digits; "Ones", a bare "1010", an empty hex part or nine digits are refused.
TEST(TestTxTexts, PatternsPowerLevelsAndDurations) {
    struct PatternCase {
        const char* text;
        std::optional<uint32_t> pattern;
    };
    for (const PatternCase& c :
         {PatternCase{"zeros", 0u}, PatternCase{"ones", 0xFFFFFFFFu}, PatternCase{"alternating", 0xAAAAAAAAu},
          PatternCase{"0x01020408", 0x01020408u}, PatternCase{"0Xff", 0xFFu}, PatternCase{"0x", std::nullopt},
          PatternCase{"0x123456789", std::nullopt}, PatternCase{"0x12g4", std::nullopt},
          PatternCase{"Ones", std::nullopt}, PatternCase{"1010", std::nullopt}})
        EXPECT_EQ(PatternFromText(c.text), c.pattern) << c.text;

    EXPECT_EQ(PowerLevelFromText("0.25"), 0);
    EXPECT_EQ(PowerLevelFromText("1.50"), 3);
    EXPECT_EQ(PowerLevelFromText("3.50"), 7);
    // The power level is the position of the text in a fixed list, so a numerically equal text
    // with other digits finds nothing.
    EXPECT_EQ(PowerLevelFromText("1.5"), std::nullopt) << "only the list's own texts";
    EXPECT_EQ(PowerLevelFromText("4.00"), std::nullopt);

    // Units of 15 ms up to the modem's 15 s, rounded up; beyond that no limit of the modem's.
    EXPECT_EQ(TestTxDurationFor(15000), 1000);
    // 1000 ms / 15 = 66.7, rounded up to 67 units.
    EXPECT_EQ(TestTxDurationFor(1000), 67);
    // 15 ms is exactly one unit, but a duration of 1 is the switch-off, so the shortest switch-on
    // is 2.
    EXPECT_EQ(TestTxDurationFor(15), 2) << "1 would switch off";
    // Anything past 15 s asks for 0xFFFF, and the run itself must then switch off.
    EXPECT_EQ(TestTxDurationFor(15001), 0xFFFF);

    Profile p{};
    p.PowerCal = {1, 2, 3, 0x5A, 5, 6, 7, 8};
    p.TxFreqCorr = -3;
    // Level 3 picks PowerCal[3], 0x5A; the offset comes from TxFreqCorr.
    const TestSignal s = SignalFromProfile(p, 3, kPatternOnes);
    EXPECT_EQ(s.powerCode, 0x5A);
    EXPECT_EQ(s.offset, -3);
    EXPECT_EQ(s.pattern, kPatternOnes);
}

class TestTxOnModem : public ::testing::Test {
  protected:
    // Every test starts after one hardware information reading, the exchange the session's keyed
    // state is taken from.
    void SetUp() override { ASSERT_TRUE(sim.session.ReadHardwareInfo().ok()); }
    bool Transmitting() {
        // The time is read before the modem is locked, because whether it still transmits depends
        // on how far its own limit has run.
        const int64_t now = sim.clock.NowMs();
        return sim.Modem([&](sim::Modem& m) { return m.Transmitting(now); });
    }
    sim::Modem::TestTxRequest Last() {
        return sim.Modem([](sim::Modem& m) { return m.lastTestTx; });
    }
    uint32_t Requests() {
        return sim.Modem([](sim::Modem& m) { return m.testTxRequests; });
    }
    test::SimPort sim;
    const TestSignal signal{0x01020408u, 0x5A, -3};
};

TEST_F(TestTxOnModem, LongRunKeysWithoutTheModemsLimitAndSwitchesOffItself) {
    bool onDuringRun = false;
    // The callback is polled during the wait; returning false keeps the transmitter on until the
    // 20 s are over.
    const TestRunOutcome r = RunTestTransmission(sim.session, signal, 20000, [&] {
        if (sim.clock.NowMs() > 10000)
            onDuringRun = onDuringRun || Transmitting();
        return false;
    });
    ASSERT_TRUE(r.on.ok());
    EXPECT_TRUE(onDuringRun) << "still on after the modem's own 15 s";
    EXPECT_TRUE(r.off.ok());
    EXPECT_FALSE(r.stopped);
    // Virtual time makes the wait exact to within one polling step, hence the 100 ms margin.
    EXPECT_GE(r.keyedMs, 20000);
    EXPECT_LT(r.keyedMs, 20100);
    EXPECT_FALSE(Transmitting());
    // Exactly two requests: the switch-on with 0xFFFF and the switch-off.
    EXPECT_EQ(Requests(), 2u);
    // The switch-off carries the signal of the switch-on.
    const auto last = Last();
    // The switch-off is a duration of 1 with the pattern, power code and offset unchanged.
    EXPECT_EQ(last.duration, 1);
    EXPECT_EQ(last.pattern, 0x01020408u);
    EXPECT_EQ(last.powerCode, 0x5A);
    EXPECT_EQ(last.offset, -3);
    EXPECT_FALSE(sim.session.TestTxKeyed());
}

TEST_F(TestTxOnModem, ShortRunUsesTheModemsLimitAndStillSwitchesOff) {
    uint16_t keyedWith = 0;
    const TestRunOutcome r = RunTestTransmission(sim.session, signal, 5000, [&] {
        keyedWith = Last().duration;
        return false;
    });
    // 5000 / 15 = 333.3, rounded up to 334.
    EXPECT_EQ(keyedWith, 334) << "5 s in units of 15 ms, rounded up";
    EXPECT_TRUE(r.off.ok());
    EXPECT_EQ(Requests(), 2u);
}

TEST_F(TestTxOnModem, StopEndsTheWaitAndTheSwitchOffGoesOutUnderTheStopFlag) {
    std::atomic<bool> interrupted{false};
    sim.session.SetStopFlag(&interrupted);
    const int64_t start = sim.clock.NowMs();
    const TestRunOutcome r = RunTestTransmission(sim.session, signal, 60000, [&] {
        // After 3 s the flag is raised and the callback returns true, which ends the wait early.
        if (sim.clock.NowMs() - start >= 3000)
            interrupted = true;
        return interrupted.load();
    });
    EXPECT_TRUE(r.stopped);
    EXPECT_LT(r.keyedMs, 3200);
    // The stop flag set during the switch-off would abort ordinary exchanges; this one is still
    // sent and answered.
    EXPECT_TRUE(r.off.ok()) << "Ctrl-C gives up every exchange but this one";
    EXPECT_FALSE(Transmitting());
    EXPECT_EQ(sim.session.StopFlag(), &interrupted) << "the flag is put back";

    // A conversation being given up (a window closing) still switches off.
    interrupted = false;
    ASSERT_TRUE(SwitchTestTxOn(sim.session, kTestTxContinuous, signal, {1000, true, true}).ok());
    // Cancel gives up the session's conversation, yet the switch-off still goes out and the
    // cancelled state stays.
    sim.session.Cancel();
    EXPECT_TRUE(SwitchTestTxOffNow(sim.session).ok());
    EXPECT_FALSE(Transmitting());
    EXPECT_TRUE(sim.session.Cancelled());
}

TEST_F(TestTxOnModem, UnansweredSwitchOnIsSwitchedOffAllTheSame) {
    sim::LineFaults faults;
    // Every answer is lost, but the modem still receives both requests, so it is not left
    // transmitting.
    faults.drop = 1.0;
    sim.line.SetFaults(faults);
    const TestRunOutcome r = RunTestTransmission(sim.session, signal, 60000, {});
    EXPECT_FALSE(r.on.ok());
    EXPECT_TRUE(r.switchedOffSent);
    EXPECT_EQ(r.keyedMs, 0) << "no wait after a switch-on that was not acknowledged";
    EXPECT_EQ(Requests(), 2u);
    EXPECT_FALSE(Transmitting());
}

TEST_F(TestTxOnModem, SwitchOffOwedAfterALostPortGoesFirstWhenItIsBack) {
    ASSERT_TRUE(SwitchTestTxOn(sim.session, kTestTxContinuous, signal).ok());
    EXPECT_TRUE(sim.session.TestTxKeyed());
    sim.device.Unplug();
    // With the port gone the switch-off fails and is kept as owed, while the modem goes on
    // transmitting.
    EXPECT_EQ(SwitchTestTxOffNow(sim.session).status, LinkStatus::PortFailed);
    EXPECT_TRUE(sim.session.TestTxSwitchOffOwed());
    EXPECT_EQ(sim.session.ReadHardwareInfo({1000, false, false}).status, LinkStatus::PortFailed);
    EXPECT_TRUE(Transmitting());

    sim.device.Unplug(false);
    // The next exchange, whatever it is: the switch-off goes out before it.
    Profile p{};
    // Any next exchange, here a profile reading, first sends the owed switch-off.
    ASSERT_TRUE(sim.session.ReadProfile(p).ok());
    EXPECT_FALSE(Transmitting());
    EXPECT_EQ(Last().duration, 1);
    EXPECT_FALSE(sim.session.TestTxSwitchOffOwed());
    EXPECT_FALSE(sim.session.TestTxKeyed());
    const uint32_t requests = Requests();
    ASSERT_TRUE(sim.session.ReadProfile(p).ok());
    // The owed switch-off is cleared once sent, so a second reading adds no request.
    EXPECT_EQ(Requests(), requests) << "owed once, sent once";
}

TEST_F(TestTxOnModem, KeyedStateFollowsTheModemsReport) {
    // Keyed by someone else (or by a switch-on whose answer was lost): the hardware information tells.
    sim.Modem([&](sim::Modem& m) { m.SetTestTransmitter(0xFFFF, sim.clock.NowMs()); });
    EXPECT_FALSE(sim.session.TestTxKeyed());
    ASSERT_TRUE(sim.session.ReadHardwareInfo().ok());
    EXPECT_TRUE(sim.session.TestTxKeyed());
    sim.Modem([&](sim::Modem& m) { m.SetTestTransmitter(1, sim.clock.NowMs()); });
    ASSERT_TRUE(sim.session.ReadHardwareInfo().ok());
    EXPECT_FALSE(sim.session.TestTxKeyed());

    // The modem's own 15 s: no longer counted as keyed once they are over.
    ASSERT_TRUE(SwitchTestTxOn(sim.session, kTestTxFifteenSeconds, signal).ok());
    EXPECT_TRUE(sim.session.TestTxKeyed());
    // Without any exchange, 17 s on the clock exceed the modem's own 15 s, so the session no
    // longer counts it as keyed.
    sim.clock.Advance(17000);
    EXPECT_FALSE(sim.session.TestTxKeyed());
}

}  // namespace
}  // namespace tavik
