// The air journal ring and its GetAirJ answers.

#include <gtest/gtest.h>

#include <map>
#include <tuple>

#include "core/protocol/Crc.h"
#include "core/protocol/Journal.h"
#include "sim/AirJournal.h"
#include "sim/SimClient.h"

namespace tavik::sim::test {
namespace {

// A ring of the given size with `added` records whose address word A is their sequence number.
AirJournal Filled(uint8_t size, int added) {
    AirJournal j(size);
    for (int i = 0; i < added; ++i) {
        j.Add(AirJournal::Make(uint32_t(i), uint16_t(i), 0, AirJournal::Received, 1, 10, 0, 0, -80, 0, 0,
                               0xFF));
    }
    return j;
}

struct Read {
    uint8_t mode, pos, count;
    uint8_t expectPos, expectCount;
    int firstSequence;  // address word of the first record returned, -1 for none
};

struct RingCase {
    const char* what;
    uint8_t size;
    int added;
    uint8_t first, next;
    std::vector<Read> reads;
};

class SimJournalRing : public ::testing::TestWithParam<RingCase> {};

TEST_P(SimJournalRing, ModesPositionsAndCaps) {
    const RingCase& k = GetParam();
    const AirJournal j = Filled(k.size, k.added);
    EXPECT_EQ(j.First(), k.first);
    EXPECT_EQ(j.Next(), k.next);
    for (const Read& r : k.reads) {
        auto data = j.Answer(r.mode, r.pos, r.count);
        JournalState state;
        ASSERT_NE(ParseAirJ(data.data(), state, data.size()), nullptr);
        EXPECT_EQ(state.ring_first, k.first);
        EXPECT_EQ(state.ring_next, k.next);
        EXPECT_EQ(state.ring_size, k.size);
        EXPECT_EQ(state.ja_mode, r.mode);
        EXPECT_EQ(state.ja_pos, r.expectPos) << k.what << " mode " << int(r.mode) << " pos " << int(r.pos);
        EXPECT_EQ(state.ja_count, r.expectCount)
            << k.what << " mode " << int(r.mode) << " pos " << int(r.pos);
        if (r.firstSequence >= 0 && state.ja_count > 0) {
            EXPECT_EQ(state.entries[0].je_addr_a, r.firstSequence) << k.what;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rings, SimJournalRing,
    ::testing::Values(RingCase{"empty", 255, 0, 0, 0, {{1, 0, 10, 0, 0, -1}, {0, 0, 10, 0, 0, -1}}},
                      RingCase{"partly filled",
                               255,
                               30,
                               0,
                               30,
                               {{1, 0, 0, 0, 0, -1},  // count 0: the ring state only
                                {1, 5, 10, 5, 10, 5},
                                {1, 25, 10, 25, 5, 25},  // stops at ring_next
                                {0, 30, 10, 30, 0, -1},  // caught up: nothing new
                                {1, 40, 10, 40, 0, -1},  // mode 1 where nothing is
                                {0, 40, 10, 0, 10, 0},   // mode 0 there: from the oldest, which it reports
                                {1, 0, 255, 0, 30, 0}}},
                      RingCase{"wrapped",
                               10,
                               25,
                               6,
                               5,
                               {{1, 6, 9, 6, 9, 16},  // oldest to newest across the end of the ring
                                {1, 9, 3, 9, 3, 19},
                                {1, 2, 9, 2, 3, 22},
                                {1, 5, 9, 5, 0, -1},   // the free slot holds nothing
                                {0, 5, 9, 5, 0, -1},   // mode 0 at ring_next: nothing new yet
                                {0, 12, 9, 6, 9, 16},  // mode 0 outside the ring starts again at the oldest
                                {0, 3, 9, 3, 2, 23}}},
                      RingCase{"answers stop at 50 records",
                               255,
                               300,
                               46,
                               45,
                               {{1, 46, 200, 46, 50, 46}, {0, 46, 254, 46, 50, 46}}}));

TEST(SimJournal, BackgroundTrafficAndRemoteSessionsAreJournalled) {
    ModemSetup s;
    s.journalRate = 20;
    SimClient c(s);
    ASSERT_EQ(c.Call(flag::GetProfile), SimClient::Result::Answered);
    c.clock.Advance(2000);
    c.ctx->local_journal = JournalState{};
    c.ctx->local_journal.jr_mode = 1;
    c.ctx->local_journal.jr_pos = 0;
    c.ctx->local_journal.jr_count = 100;
    ASSERT_EQ(c.Send(flag::GetAirJ), SimClient::Result::Answered);
    const JournalState& j = c.ctx->local_journal;
    EXPECT_NEAR(j.ring_used, 40, 1);
    EXPECT_EQ(j.ja_count, 40);  // capped at 50 per answer, here all of them
    // Time stamps go forward with the modem's clock.
    for (int i = 1; i < j.ja_count; ++i) {
        const auto& a = j.entries[i - 1];
        const auto& b = j.entries[i];
        EXPECT_LE(std::tie(a.je_date.day, a.je_date.hour, a.je_date.minute, a.je_date.second, a.je_ms),
                  std::tie(b.je_date.day, b.je_date.hour, b.je_date.minute, b.je_date.second, b.je_ms));
    }
}

// A modem that starts with more records than its ring holds: the newest 254, one second apart and the
// last one a second before the start, the oldest past the ring's start (what a full reading must wrap).
TEST(SimJournal, FilledAtTheStartKeepsTheNewestRecordsOneSecondApart) {
    ModemSetup s;
    s.journalFill = 300;
    s.clockStart = 1000000;
    SimClient c(s);
    ASSERT_EQ(c.Call(flag::GetProfile), SimClient::Result::Answered);
    const auto [first, next, stamps] = c.line.Locked([](AirNetwork& air) {
        const AirJournal& j = air.Local().journal;
        std::vector<uint32_t> all;
        for (uint8_t i = j.First(); i != j.Next(); i = uint8_t((i + 1) % j.Size()))
            all.push_back(GetBe32(j.At(i).data()));
        return std::tuple{j.First(), j.Next(), all};
    });
    EXPECT_EQ(first, 300 % 255 + 1);
    EXPECT_EQ(next, 300 % 255);
    ASSERT_EQ(stamps.size(), 254u);
    EXPECT_EQ(stamps.back(), 1000000u * 200 - 200) << "a second before the start, in 5 ms units";
    for (std::size_t i = 1; i < stamps.size(); ++i)
        ASSERT_EQ(stamps[i] - stamps[i - 1], 200u) << i;
}

// The background traffic of a modem that hears given stations: only with them, at their levels (give or
// take the noise and the drift, or a fade below), and with a station that has fallen silent only attempts.
TEST(SimHeardStations, TrafficIsWithTheStationsAtTheirLevels) {
    ModemSetup setup;
    setup.journalFill = 200;
    setup.hears = {{0x0002, -70, 4, -1}, {0x0003, -95, 0, 100}};
    Modem m(setup);
    m.Start(1000000);
    std::map<uint16_t, int> received, attemptsAfterSilence;
    for (unsigned i = 0; i < m.journal.Used(); ++i) {
        JournalEntry e{};
        const AirJournal::Record& r = m.journal.At(uint8_t((m.journal.First() + i) % m.journal.Size()));
        DecodeJournalRecord(r.data(), e);
        const uint16_t peer = e.je_addr_a == m.Id() ? e.je_addr_b : e.je_addr_a;
        ASSERT_TRUE(peer == 0x0002 || peer == 0x0003) << peer;
        const bool late = i >= m.journal.Used() - 100;  // the last 100 s: the station 0003 is silent
        const unsigned direction = e.je_class & 7;
        if (direction == AirJournal::Received) {
            ++received[peer];
            const int base = peer == 0x0002 ? -70 : -95, drift = peer == 0x0002 ? 4 : 0;
            const bool normal = e.je_level >= base - drift - 2 && e.je_level <= base + drift + 2;
            const bool faded = e.je_level >= base - drift - 14 && e.je_level <= base + drift - 10;
            EXPECT_TRUE(normal || faded) << peer << " at " << int(e.je_level);
            EXPECT_FALSE(peer == 0x0003 && late) << "a silent station is heard no more";
        }
        if (peer == 0x0003 && late)
            attemptsAfterSilence[direction]++;
    }
    EXPECT_GT(received[0x0002], 20);
    EXPECT_GT(received[0x0003], 5);
    EXPECT_GT(attemptsAfterSilence[AirJournal::Attempt], 5);
}

}  // namespace
}  // namespace tavik::sim::test
