// The air journal reading, the phase and gain search, the test transmission fields and statistics texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include <cmath>

#include "ServiceFixture.h"
#include "core/protocol/Journal.h"
#include "core/service/JournalReader.h"
#include "core/service/PhaseGainSearch.h"
#include "core/service/StatisticsTexts.h"
#include "core/service/TestTransmit.h"
#include "sim/AirJournal.h"

namespace tavik {
namespace {

JournalEntry Entry(uint8_t cls, uint8_t level = 0xF6) {
    std::vector<uint8_t> r(17, 0);
    r[3] = 200;  // 1 s
    r[4] = 0x12;
    r[5] = 0x34;
    r[6] = 0xAB;
    r[7] = 0xCD;
    r[8] = uint8_t(cls << 5 | 1);
    r[9] = 5;
    r[11] = 0x81;
    r[12] = level;
    r[15] = 0xFF;
    JournalEntry e;
    DecodeJournalRecord(r.data(), e);
    return e;
}

TEST(JournalRows, ColumnsAndLogLine) {
    struct Case {
        uint8_t cls;
        std::string dir, rssi, log;
    } cases[] = {
        {0, " R", "-10", "  R 1234:ABCD Ni00  l0N-- 0 +   005 10000001 00:00:01 -10 \r\n"},
        {1, "T ", "", " T  1234:ABCD Ni00  l0N-- 0     005 10000001 00:00:01     \r\n"},
        // An attempt has blank data (11) and size (3) columns, each followed by its blank.
        {2, "T ", "",
         " T  1234:ABCD Att   " + std::string(11, ' ') + " " + std::string(3, ' ') +
             " 10000001 00:00:01     \r\n"},
        // Classes 3-7: the row number, no RSSI, and no status part in the flags.
        {5, "42", "", " 42 1234:ABCD Ni00  l0N-- 0     005 10000001 00:00:01     \r\n"},
    };
    for (const auto& c : cases) {
        const JournalEntry e = Entry(c.cls);
        const JournalRow row = JournalRowTexts(e, 42);
        EXPECT_EQ(row[0], c.dir);
        EXPECT_EQ(row[1], "1234:ABCD");
        EXPECT_EQ(row[5], "10000001");
        EXPECT_EQ(row[6], "00:00:01");
        EXPECT_EQ(row[7], c.rssi);
        EXPECT_EQ(JournalLogLine(row, e), c.log) << int(c.cls);
    }
}

class JournalOnModem : public ::testing::Test {
  protected:
    void Fill(uint8_t ringSize, int records, uint16_t remote = 0) {
        auto fill = [&](sim::Modem& m) {
            m.journal = sim::AirJournal(ringSize);
            for (int i = 0; i < records; ++i)
                m.journal.Add(sim::AirJournal::Make(uint32_t(i * 200), uint16_t(i), 0x0001,
                                                    sim::AirJournal::Received, 1, 10, 0, 0, -50, 0, 0, 0xFF));
            return 0;
        };
        if (remote)
            sim.Remote(remote, fill);
        else
            sim.Modem(fill);
    }
    test::SimPort sim;
    std::vector<uint16_t> seen;
    JournalSink sink = [this](const JournalEntry& e) { seen.push_back(e.je_addr_a); };
};

TEST_F(JournalOnModem, WholeJournalInRingOrder) {
    struct Case {
        uint8_t ring;
        int records;
    };
    // 110 and 119: the oldest record at 10, 109 kept; two answers of 50 bring the position to exactly 110,
    // the end of the ring, where the next request must start again at 0.
    const Case cases[] = {{255, 3}, {255, 120}, {20, 47}, {255, 300}, {110, 119}};
    for (const auto& c : cases) {
        Fill(c.ring, c.records);
        seen.clear();
        EXPECT_EQ(ReadWholeJournal(sim.session, sink), JournalReadOutcome::Done);
        const int kept = std::min(c.records, c.ring - 1);
        ASSERT_EQ(int(seen.size()), kept) << int(c.ring) << " " << c.records;
        for (int i = 0; i < kept; ++i)
            EXPECT_EQ(seen[std::size_t(i)], uint16_t(c.records - kept + i));
    }
    Fill(255, 0);
    EXPECT_EQ(ReadWholeJournal(sim.session, sink), JournalReadOutcome::Empty);
}

TEST_F(JournalOnModem, RemoteJournal) {
    sim::ModemSetup remote;
    remote.id = 0x0321;
    sim.line.Locked([&](sim::AirNetwork& net) { net.AddRemote(remote); });
    Fill(255, 60, 0x0321);
    sim.Target(0x0321, "");
    EXPECT_EQ(ReadWholeJournal(sim.session, sink), JournalReadOutcome::Done);
    EXPECT_GE(seen.size(), 60u) << "the remote session adds records of its own";
}

TEST_F(JournalOnModem, FullRemoteRingMovingUnderTheReader) {
    // Each remote job adds two records to the remote ring, overwriting its two oldest when the ring is
    // full: the reader must not chase its own records from slot to slot, nor hand over a record twice.
    sim::ModemSetup remote;
    remote.id = 0x0321;
    sim.line.Locked([&](sim::AirNetwork& net) { net.AddRemote(remote); });
    Fill(255, 300, 0x0321);
    int nextBefore = 0;
    sim.Remote(0x0321, [&](sim::Modem& m) { return nextBefore = m.journal.Next(); });
    sim.Target(0x0321, "");
    EXPECT_EQ(ReadWholeJournal(sim.session, sink), JournalReadOutcome::Done);
    int nextAfter = 0;
    sim.Remote(0x0321, [&](sim::Modem& m) { return nextAfter = m.journal.Next(); });
    const int jobs = ((nextAfter - nextBefore + 255) % 255) / 2;
    EXPECT_LE(jobs, 8) << "a ring of 254 records takes the state and six answers of up to 50, and a retry";
    // The oldest records go while the reading starts; the rest come once each, in ring order. Of the
    // records the reading itself causes, only the first request's arrival was in the ring when it began.
    std::vector<uint16_t> filled;
    std::copy_if(seen.begin(), seen.end(), std::back_inserter(filled), [](uint16_t a) { return a < 300; });
    ASSERT_GE(filled.size(), 246u);
    EXPECT_LE(seen.size() - filled.size(), 1u);
    EXPECT_TRUE(std::equal(filled.begin(), filled.end(), seen.begin()))
        << "the ring's own records come first";
    for (std::size_t i = 1; i < filled.size(); ++i)
        EXPECT_EQ(filled[i], filled[i - 1] + 1) << i;
    EXPECT_EQ(filled.back(), 299u);
}

TEST_F(JournalOnModem, FollowingStopsOnTheWakeEvent) {
    Fill(255, 5);
    WakeEvent wake;
    int polls = 0;
    const JournalSink counting = [&](const JournalEntry& e) {
        seen.push_back(e.je_addr_a);
        if (++polls == 5)
            wake.Set();
    };
    EXPECT_EQ(FollowJournal(sim.session, wake, counting), JournalReadOutcome::Done);
    EXPECT_EQ(seen.size(), 5u);
    sim.device.Unplug();
    wake.Reset();
    EXPECT_EQ(FollowJournal(sim.session, wake, counting), JournalReadOutcome::Failed);
}

TEST(PhaseGain, StepRule) {
    auto parabola = [](double x0, int s) {
        // Levels of (x - x0)^2 sampled at +2s, +s, 0, -s, -2s (in units of s).
        int l[5];
        const double xs[5] = {2, 1, 0, -1, -2};
        for (int i = 0; i < 5; ++i)
            l[i] = int(std::lround(100 * (xs[i] - x0) * (xs[i] - x0)));
        return PhaseGainStep(l[0], l[1], l[2], l[3], l[4], s);
    };
    EXPECT_EQ(parabola(0.5, 64), 32);
    EXPECT_EQ(parabola(-0.25, 64), -16);
    EXPECT_EQ(parabola(1.0, 8), 8);
    EXPECT_EQ(parabola(0.0, 4), 0);
    EXPECT_EQ(parabola(3.0, 16), 16) << "clamped to +s";
    EXPECT_EQ(PhaseGainStep(5, 5, 5, 5, 5, 32), -32) << "flat: D = 0 and equal sums move by -s";
    EXPECT_EQ(PhaseGainStep(0, 0, 50, 10, 10, 8), 8) << "no minimum, the plus side is lower";
    EXPECT_EQ(PhaseGainStep(9, 9, 50, 0, 0, 8), -8);
}

TEST(PhaseGain, FirstPassSamplesAndFlatLevels) {
    std::vector<std::pair<int, int>> probes;
    const auto r = SearchPhaseGain([&](int p, int g, int& level) {
        probes.emplace_back(p, g);
        level = 7;
        return true;
    });
    ASSERT_TRUE(r.completed);
    EXPECT_EQ(r.measurements, 70);
    EXPECT_EQ((std::vector<int>{probes[0].first, probes[1].first, probes[2].first, probes[3].first,
                                probes[4].first}),
              (std::vector<int>{127, 64, 0, -64, -128}));
    EXPECT_EQ(uint8_t(probes[3].first), 0xC0);
    EXPECT_EQ(uint8_t(probes[4].first), 0x80);
    EXPECT_EQ(r.phase, -127) << "-64-32-16-8-4-2-1";
    EXPECT_EQ(r.gain, -127);
}

TEST(PhaseGain, FindsTheMinimumOfABowl) {
    for (auto [p0, g0] : {std::pair{27, -45}, std::pair{-90, 100}, std::pair{0, 0}}) {
        const auto r = SearchPhaseGain([&](int p, int g, int& level) {
            level = std::min(255, ((p - p0) * (p - p0) + (g - g0) * (g - g0)) / 16);
            return true;
        });
        EXPECT_NEAR(r.phase, p0, 1) << p0;
        EXPECT_NEAR(r.gain, g0, 1) << g0;
    }
}

TEST(PhaseGain, RunOnTheSimulatedModemFindsItsMinimum) {
    test::SimPort sim;
    const auto best = sim.Modem([](sim::Modem& m) { return std::pair<int, int>{m.bestPhase, m.bestGain}; });
    const auto r = RunPhaseGainCalibration(sim.session);
    ASSERT_TRUE(r.completed);
    // The modem measures its residual level in steps of (dp² + dg²) / 48 with some noise, so the search
    // ends where one more step of the level would show: within that first step of the true minimum.
    const int dp = r.phase - best.first, dg = r.gain - best.second;
    EXPECT_LT(dp * dp + dg * dg, 48) << r.phase << "," << r.gain;
    // The last measurement leaves the phase at the result but the gain at its lowest sample: only the final
    // SetCCRegs puts the modem's registers where the search ended.
    EXPECT_EQ(sim.Modem([](sim::Modem& m) {
        return std::pair<int, int>{m.phase, m.gain};
    }),
              (std::pair<int, int>{r.phase, r.gain}))
        << "the final pair was sent";

    sim.device.Unplug();
    EXPECT_FALSE(RunPhaseGainCalibration(sim.session).completed);
}

TEST(TestTransmit, SwitchedOnAndOffOnTheModem) {
    test::SimPort sim;
    EXPECT_EQ(PatternFromBytes(1, 2, 4, 8), 0x01020408u);
    ASSERT_TRUE(sim.session.SetTestTx(kTestTxContinuous, PatternFromBytes(1, 2, 4, 8), 0x5A, -3).ok());
    const auto transmitting = [&] {
        const int64_t now = sim.clock.NowMs();
        return sim.Modem([&](sim::Modem& m) { return m.Transmitting(now); });
    };
    EXPECT_TRUE(transmitting());
    ASSERT_TRUE(sim.session.SetTestTx(kTestTxOff, kPatternZeros, 0, 0).ok());
    EXPECT_FALSE(transmitting());
}

TEST(Statistics, Texts) {
    EXPECT_EQ(OperatingTimeText(121), "1ч. 0м.");
    EXPECT_EQ(OperatingTimeText(119), "0ч. 59м.");
    EXPECT_EQ(OperatingTimeText(0), "0ч. 0м.");
    struct Case {
        int t;
        Rgb fill, text;
    } cases[] = {{-10, {0x2E, 0x30, 0x92}, {255, 255, 255}},
                 {10, {0x88, 0xFF, 0xFF}, {0, 0, 0}},
                 {50, {0xFF, 0xFF, 0}, {0, 0, 0}},
                 {65, {0xFF, 0x7F, 0}, {0, 0, 0}},
                 {66, {0xFF, 0, 0}, {0, 0, 0}},
                 {-9, {0x88, 0xFF, 0xFF}, {0, 0, 0}}};
    for (const auto& c : cases) {
        EXPECT_EQ(TemperatureIndicator(c.t).fill, c.fill) << c.t;
        EXPECT_EQ(TemperatureIndicator(c.t).text, c.text) << c.t;
    }
}

}  // namespace
}  // namespace tavik
