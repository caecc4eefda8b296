// tavikctl test-tx and calibrate against the simulated modem: the signal comes from the modem's own
// profile, the transmitter is switched off at the end and on Ctrl-C, the search leaves the registers it
// prints.
#include "TavikctlFixture.h"

namespace tavik::cli {
namespace {

using namespace test_support;

// Seeds the simulated modem's profile before each test with a power calibration table and a
// frequency correction, so that the power code and offset in the modem's requests can be traced to
// values set here. The helpers read the modem's state through Local.
class TestTx : public Tavikctl {
  protected:
    void SetUp() override {
        Local([](sim::Modem& m) {
            // The eight PowerCal entries differ, so each expected power code points to one slot.
            // The tests below expect 0x10 (the first) for 0.25 W and 0x5A (the fourth) for 1.50 W.
            m.profile.PowerCal = {0x10, 0x20, 0x30, 0x5A, 0x50, 0x60, 0x70, 0x80};
            m.profile.TxFreqCorr = -3;
        });
    }
    bool Transmitting() {
        // The time is read from the simulated clock outside the Local call and passed in, because
        // the modem answers whether it transmits at a given moment.
        const int64_t now = clock.NowMs();
        return Local([&](sim::Modem& m) { return m.Transmitting(now); });
    }
    sim::Modem::TestTxRequest Last() {
        return Local([](sim::Modem& m) { return m.lastTestTx; });
    }
    // Counts the test-tx requests the modem has received. A run that keys and then switches off
    // adds two.
    uint32_t Requests() {
        return Local([](sim::Modem& m) { return m.testTxRequests; });
    }
};

TEST_F(TestTx, KeysWithTheProfilesCalibrationAndSwitchesOffAtTheEnd) {
    const int64_t start = clock.NowMs();
    ASSERT_EQ(Run({"test-tx", "--power", "1.50", "--seconds", "20", "--pattern", "0x01020408", "--json"}),
              exit_code::Done)
        << err.str();
    // Simulated time must have advanced by at least the 20 seconds asked for, so the command
    // waited out the keying instead of returning after switch-on.
    EXPECT_GE(clock.NowMs() - start, 20000) << "keyed for the whole time";
    EXPECT_FALSE(Transmitting());
    EXPECT_EQ(Requests(), 2u) << "one switch-on, one switch-off";
    const auto last = Last();
    // The last request is the switch-off. It is expected to carry duration 1 with the same
    // pattern, power code and offset as the switch-on.
    EXPECT_EQ(last.duration, 1);
    EXPECT_EQ(last.pattern, 0x01020408u);
    EXPECT_EQ(last.powerCode, 0x5A) << "PowerCal of the 1.50 W level";
    EXPECT_EQ(last.offset, -3) << "TxFreqCorr";
    const auto json = JsonParser::Parse(out.str());
    ASSERT_TRUE(json) << out.str();
    EXPECT_EQ((*json)["powerCode"].number, 0x5A);
    EXPECT_EQ((*json)["offset"].number, -3);
    EXPECT_EQ((*json)["pattern"].text, "0x01020408");
    EXPECT_TRUE((*json)["switchedOff"].boolean);
    EXPECT_NE(err.str().find("transmitter off after 20.0 s"), std::string::npos) << err.str();
}

TEST_F(TestTx, DefaultsAreTheAlternatingPatternForFifteenSeconds) {
    const int64_t start = clock.NowMs();
    ASSERT_EQ(Run({"test-tx", "--power", "0.25"}), exit_code::Done) << err.str();
    EXPECT_GE(clock.NowMs() - start, 15000);
    // The upper bound keeps the run within 2 s past its 15-second default.
    EXPECT_LT(clock.NowMs() - start, 17000);
    EXPECT_EQ(Last().pattern, 0xAAAAAAAAu);
    EXPECT_EQ(Last().powerCode, 0x10);
    EXPECT_FALSE(Transmitting());
}

TEST_F(TestTx, CtrlCAsTheTransmitterIsKeyedSwitchesItOffAndEndsWith130) {
    // Learn which request keys the transmitter: the last but one of an uninterrupted run.
    ASSERT_EQ(Run({"test-tx", "--power", "1.00", "--seconds", "1"}), exit_code::Done) << err.str();
    // A limit of 1000 is assumed never to be reached in a one-second run, so this run completes
    // and Writes then reports how many writes it made.
    interrupter.InterruptAt(1000);
    ASSERT_EQ(Run({"test-tx", "--power", "1.00", "--seconds", "1"}), exit_code::Done);
    const long writes = interrupter.Writes();
    const uint32_t before = Requests();

    interrupter.InterruptAt(writes - 1);
    const int64_t start = clock.NowMs();
    EXPECT_EQ(Run({"test-tx", "--power", "1.00", "--seconds", "600"}), exit_code::Interrupted) << err.str();
    EXPECT_GE(interrupter.firedMs, 0);
    EXPECT_LT(clock.NowMs() - start, 3000) << "no ten minutes of waiting";
    // before was read after both calibration runs, so the +2 counts only this interrupted run's
    // requests.
    EXPECT_EQ(Requests(), before + 2) << "the switch-on and, in spite of Ctrl-C, the switch-off";
    EXPECT_EQ(Last().duration, 1);
    EXPECT_FALSE(Transmitting());
    EXPECT_NE(err.str().find("tavikctl: interrupted"), std::string::npos);
}

TEST_F(TestTx, RefusesWhatItCannotSend) {
    for (const std::vector<std::string>& args : {std::vector<std::string>{"test-tx", "--power", "1.5"},
                                                 {"test-tx", "--power", "4.00"},
                                                 {"test-tx", "--power", "1.50", "--pattern", "1010"},
                                                 {"test-tx", "--power", "1.50", "--seconds", "0"},
                                                 {"test-tx", "--power", "1.50", "--remote", "2"},
                                                 {"test-tx"}}) {
        EXPECT_EQ(Run(args), exit_code::Usage) << args.back();
    }
    EXPECT_EQ(Requests(), 0u) << "nothing keyed";
}

TEST_F(Tavikctl, CalibratePrintsThePairTheModemIsLeftWith) {
    ASSERT_EQ(Run({"calibrate", "--json"}), exit_code::Done) << err.str();
    const auto json = JsonParser::Parse(out.str());
    ASSERT_TRUE(json) << out.str();
    const auto registers = Local([](sim::Modem& m) { return std::pair<int, int>{m.phase, m.gain}; });
    EXPECT_EQ((*json)["phase"].number, registers.first);
    EXPECT_EQ((*json)["gain"].number, registers.second);
    EXPECT_LT((*json)["gain"].number, 0) << "signed: the simulated modem's best gain is negative";

    ASSERT_EQ(Run({"calibrate"}), exit_code::Done) << err.str();
    const auto again = Local([](sim::Modem& m) { return std::pair<int, int>{m.phase, m.gain}; });
    char expected[64];
    // Each register prints as two hex digits of its low byte and then its signed value. For
    // example, a gain of -3 gives "FD (-3)".
    std::snprintf(expected, sizeof expected, "PHASE: %X (%d)\nGAIN: %X (%d)\n", unsigned(again.first) & 0xFF,
                  again.first, unsigned(again.second) & 0xFF, again.second);
    EXPECT_EQ(out.str(), expected);

    // Once the device is unplugged, calibrate must report PortFailed.
    device.Unplug();
    EXPECT_EQ(Run({"calibrate"}), exit_code::PortFailed);
}

}  // namespace
}  // namespace tavik::cli
