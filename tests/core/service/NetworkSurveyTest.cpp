// The network survey: what the journals say about each station and who hears whom, the kept history,
// and the link test, on simulated modems.
#include <gtest/gtest.h>

#include "ServiceFixture.h"
#include "core/protocol/Journal.h"
#include "core/service/NetworkSurvey.h"

namespace tavik {
namespace {

// Builds one record as the observer saw it: for Received the station is the sender and the
// observer the receiver, with a level; for Sent and Attempt the observer is the sender and the
// station the addressee, and the level keeps its default. The type is "Att" for attempts and "Ni1"
// otherwise.
HeardRecord Heard(uint16_t observer, int64_t stampMs, uint16_t station, HeardRecord::Way way, int level = 0) {
    HeardRecord r;
    r.observer = observer;
    r.stampMs = stampMs;
    r.way = way;
    if (way == HeardRecord::Way::Received) {
        r.from = station;
        r.to = observer;
        r.level = level;
    } else {
        r.from = observer;
        r.to = station;
    }
    r.type = way == HeardRecord::Way::Attempt ? "Att" : "Ni1";
    return r;
}

using Way = HeardRecord::Way;

TEST(NetworkSurvey, StationsAndLinksFromTheRecordsOfEveryObserver) {
    const std::vector<HeardRecord> records = {
        Heard(1, 1000, 2, Way::Received, -70), Heard(1, 3000, 2, Way::Received, -90),
        Heard(1, 2000, 2, Way::Received, -80), Heard(1, 4000, 2, Way::Sent),
        Heard(1, 5000, 2, Way::Attempt),       Heard(1, 6000, 2, Way::Attempt),
        Heard(3, 1500, 2, Way::Received, -60), Heard(3, 1600, 1, Way::Received, -101),
        Heard(3, 1700, 3, Way::Received, -50),  // itself: left out
        Heard(3, 1800, 3, Way::Sent),
    };
    // -85 is the bound below which a received level counts as low; the name callback names only
    // station 2, so the others get an empty name.
    const SurveySummary s =
        Summarize(records, -85, [](uint16_t id) { return id == 2 ? std::string("Мачта") : std::string(); });
    // Stations 1 and 2 are listed, here in id order; station 3 appears only as its own observer,
    // so its self-heard record adds nothing.
    ASSERT_EQ(s.stations.size(), 2u);
    const StationSummary& one = s.stations[0];
    EXPECT_EQ(one.id, 1);
    // Station 1 is heard once, by observer 3, at -101, which is below -85 and so also counts as
    // low.
    EXPECT_EQ(one.received, 1u);
    EXPECT_EQ(one.low, 1u);
    EXPECT_EQ(one.levelMin, -101);
    const StationSummary& two = s.stations[1];
    EXPECT_EQ(two.id, 2);
    EXPECT_EQ(two.name, "Мачта");
    // Four receptions: three by observer 1 and one by observer 3; Sent and Attempt records go to
    // their own counters.
    EXPECT_EQ(two.received, 4u);
    EXPECT_EQ(two.sent, 1u);
    EXPECT_EQ(two.att, 2u);
    EXPECT_EQ(two.levelMin, -90);
    EXPECT_EQ(two.levelMedian, -80);  // of -90 -80 -70 -60: the lower middle one
    EXPECT_EQ(two.levelMax, -60);
    EXPECT_EQ(two.low, 1u);            // -90 only: -85 and above are not low
    EXPECT_EQ(two.lastHeardMs, 3000);  // the newest received, not the last in the list
    ASSERT_EQ(s.links.size(), 3u);
    EXPECT_EQ(s.links[0].observer, 1);
    EXPECT_EQ(s.links[0].station, 2);
    // The 1→2 link gathers observer 1's three receptions, and its level -80 is the middle of -90,
    // -80 and -70; Sent and Attempt records make no link.
    EXPECT_EQ(s.links[0].count, 3u);
    EXPECT_EQ(s.links[0].level, -80);
    EXPECT_EQ(s.links[1].observer, 3);
    EXPECT_EQ(s.links[1].station, 1);
    EXPECT_EQ(s.links[2].station, 2);
    EXPECT_EQ(s.links[2].level, -60);

    // A station only ever addressed is listed with no level.
    const SurveySummary addressed = Summarize({Heard(1, 0, 9, Way::Attempt)}, -85);
    ASSERT_EQ(addressed.stations.size(), 1u);
    EXPECT_FALSE(addressed.stations[0].levelMedian.has_value());
    EXPECT_TRUE(addressed.links.empty());
}

TEST(NetworkSurvey, HistoryKeepsEachRecordOnceAndTheNewestPerObserver) {
    SurveyHistory history;
    std::vector<HeardRecord> first;
    for (int i = 0; i < 10; ++i)
        first.push_back(Heard(1, i * 1000, 2, Way::Received, -70 - i));
    EXPECT_EQ(history.Merge(first), 10u);
    // A later reading of the same ring brings the same records and some new ones.
    std::vector<HeardRecord> again(first.begin() + 5, first.end());
    again.push_back(Heard(1, 20000, 2, Way::Sent));
    // Five of the six records in again are already held, so only the Sent record at 20000 is new,
    // which leaves 11.
    EXPECT_EQ(history.Merge(again), 1u);
    EXPECT_EQ(history.Records().size(), 11u);

    // Beyond the bound the oldest records of that observer go; another observer's stay.
    std::vector<HeardRecord> many;
    // kKeptPerObserver new records for observer 1 go past the bound by 11, so all 11 older ones
    // (stamps up to 20000) are dropped and the oldest kept is 100000.
    for (std::size_t i = 0; i < SurveyHistory::kKeptPerObserver; ++i)
        many.push_back(Heard(1, 100000 + int64_t(i), 3, Way::Received, -60));
    history.Merge(many);
    // Observer 7's single record is not touched when observer 1 is trimmed, hence the total of
    // kKeptPerObserver + 1.
    history.Merge({Heard(7, 5, 1, Way::Received, -99)});
    std::size_t ofOne = 0;
    int64_t oldest = INT64_MAX;
    for (const HeardRecord& r : history.Records()) {
        if (r.observer == 1) {
            ++ofOne;
            oldest = std::min(oldest, r.stampMs);
        }
    }
    EXPECT_EQ(ofOne, SurveyHistory::kKeptPerObserver);
    EXPECT_EQ(oldest, 100000);
    EXPECT_EQ(history.Records().size(), SurveyHistory::kKeptPerObserver + 1);
}

TEST(NetworkSurvey, HistoryTextRoundTripsAndSkipsWhatDoesNotRead) {
    SurveyHistory history;
    // Edge values, namely a large millisecond stamp, station 0xFFFF, level -128, an empty type and
    // a set readAtS, must all survive ToText and FromText.
    HeardRecord empty = Heard(0x0A0B, 123456789012, 0xFFFF, Way::Received, -128);
    empty.type.clear();
    empty.readAtS = 1766000000;
    history.Merge({Heard(1, 1, 2, Way::Attempt), empty});
    const std::string text = history.ToText();
    // The lines before and after the saved text do not read as records and are skipped, so only
    // the two merged records come back and writing them again gives the same text.
    const SurveyHistory back = SurveyHistory::FromText("junk\n1\t2\n70000\t1\t2\t3\tR\tNi1\t-5\t0\n" + text +
                                                       "1\t5\t2\t3\tX\tNi\t1\t0\n");
    ASSERT_EQ(back.Records().size(), 2u);
    EXPECT_EQ(back.ToText(), text);
}

// The survey of simulated modems against what their journals hold, record by record.
class SurveyOnModems : public ::testing::Test {
  protected:
    // kRemote is reachable from the local modem; kFar is heard only by kRemote and is set out of
    // range.
    static constexpr uint16_t kRemote = 0x0321;
    static constexpr uint16_t kFar = 0x0555;

    // The local modem starts with 120 records in its journal, and its hears list names kRemote and
    // 0x0777.
    static sim::ModemSetup Local() {
        sim::ModemSetup local;
        local.journalFill = 120;
        local.hears = {{kRemote, -70, 3, -1}, {0x0777, -98, 0, -1}};
        return local;
    }

    void SetUp() override {
        sim::ModemSetup near;
        near.id = kRemote;
        near.journalFill = 90;
        near.seed = 7;
        near.hears = {{kFar, -88, 5, -1}};
        sim::ModemSetup far;
        far.id = kFar;
        // inRange false makes kFar unreachable, which the out-of-range tests rely on.
        far.inRange = false;
        sim.line.Locked([&](sim::AirNetwork& net) {
            net.AddRemote(near);
            net.AddRemote(far);
        });
    }

    // The first `count` records of a simulated ring, oldest first, as the survey keeps them.
    static std::vector<HeardRecord> RingRecords(const sim::AirJournal& journal, uint16_t observer,
                                                std::size_t count) {
        std::vector<HeardRecord> out;
        // Walks the ring from First, wrapping at Size, and stops after Used entries or after count
        // records, whichever comes first. Each raw entry is decoded the same way the survey
        // decodes it.
        for (unsigned i = 0; i < journal.Used() && out.size() < count; ++i) {
            JournalEntry e{};
            DecodeJournalRecord(journal.At(uint8_t((journal.First() + i) % journal.Size())).data(), e);
            out.push_back(RecordOf(observer, e, 0));
        }
        return out;
    }

    // Compares field by field and prints the station id on each failure, so the station that
    // differs is named.
    static void ExpectSameSummary(const SurveySummary& a, const SurveySummary& b) {
        ASSERT_EQ(a.stations.size(), b.stations.size());
        for (std::size_t i = 0; i < a.stations.size(); ++i) {
            const StationSummary &x = a.stations[i], &y = b.stations[i];
            EXPECT_EQ(x.id, y.id);
            EXPECT_EQ(x.received, y.received) << x.id;
            EXPECT_EQ(x.sent, y.sent) << x.id;
            EXPECT_EQ(x.att, y.att) << x.id;
            EXPECT_EQ(x.levelMin, y.levelMin) << x.id;
            EXPECT_EQ(x.levelMedian, y.levelMedian) << x.id;
            EXPECT_EQ(x.levelMax, y.levelMax) << x.id;
            EXPECT_EQ(x.lastHeardMs, y.lastHeardMs) << x.id;
            EXPECT_EQ(x.low, y.low) << x.id;
        }
        ASSERT_EQ(a.links.size(), b.links.size());
        for (std::size_t i = 0; i < a.links.size(); ++i) {
            EXPECT_EQ(a.links[i].observer, b.links[i].observer);
            EXPECT_EQ(a.links[i].station, b.links[i].station);
            EXPECT_EQ(a.links[i].count, b.links[i].count);
            EXPECT_EQ(a.links[i].level, b.links[i].level);
        }
    }

    // Every test starts from the local setup, with the two remotes that SetUp adds.
    test::SimPort sim{Local()};
};

TEST_F(SurveyOnModems, TheSurveyIsWhatTheJournalsHold) {
    const ObserverReading local = ReadObserver(sim.session, 0x0001, 1);
    ASSERT_TRUE(local.ok);
    EXPECT_EQ(local.records.size(), 120u);
    sim.Target(kRemote, "");
    const ObserverReading remote = ReadObserver(sim.session, kRemote, 1);
    ASSERT_TRUE(remote.ok);
    // The remote reading's own requests add records behind those it read.
    EXPECT_GE(remote.records.size(), 90u);

    // Local and remote records are pooled, as a survey of both observers would pool them.
    std::vector<HeardRecord> surveyed = local.records;
    surveyed.insert(surveyed.end(), remote.records.begin(), remote.records.end());
    // Each reading saw the ring as it was when it began; the remote one's requests added records to both
    // rings behind those.
    std::vector<HeardRecord> held =
        sim.Modem([&](sim::Modem& m) { return RingRecords(m.journal, 0x0001, local.records.size()); });
    const std::vector<HeardRecord> remoteHeld = sim.Remote(
        kRemote, [&](sim::Modem& m) { return RingRecords(m.journal, kRemote, remote.records.size()); });
    // Taking exactly as many ring records as were read leaves out those that the remote reading
    // added later.
    ASSERT_EQ(held.size(), local.records.size());
    held.insert(held.end(), remoteHeld.begin(), remoteHeld.end());
    // The expected summary comes from the journals themselves rather than from hand-written
    // values.
    ExpectSameSummary(Summarize(surveyed, -85), Summarize(held, -85));

    // Every station the simulated modems hear is a link, and the remote modem heard the local one during
    // the reading.
    const SurveySummary s = Summarize(surveyed, -85);
    const auto linked = [&](uint16_t observer, uint16_t station) {
        return std::any_of(s.links.begin(), s.links.end(), [&](const HeardLink& l) {
            return l.observer == observer && l.station == station;
        });
    };
    EXPECT_TRUE(linked(0x0001, kRemote));
    EXPECT_TRUE(linked(0x0001, 0x0777));
    EXPECT_TRUE(linked(kRemote, kFar));
    // kRemote hears 0x0001 only because the reading itself sent it requests.
    EXPECT_TRUE(linked(kRemote, 0x0001));
}

TEST_F(SurveyOnModems, AModemOutOfRangeFailsAloneAndTheNextIsRead) {
    sim.Target(kFar, "");
    const ObserverReading far = ReadObserver(sim.session, kFar, 1);
    // An unreachable modem gives a failed reading with no records, and the session stays usable
    // for the next target.
    EXPECT_FALSE(far.ok);
    EXPECT_TRUE(far.records.empty());
    sim.Target(kRemote, "");
    const ObserverReading near = ReadObserver(sim.session, kRemote, 1);
    EXPECT_TRUE(near.ok);
    EXPECT_GE(near.records.size(), 90u);
}

TEST_F(SurveyOnModems, LinkTestCountsAnswersAndAnOutOfRangeModemGivesNone) {
    sim.Target(kRemote, "");
    // All five requests to kRemote are answered, and their round-trip times come out ordered min ≤
    // median ≤ max.
    const LinkTestResult near = RunLinkTest(sim.session, 5, 0x0001);
    EXPECT_EQ(near.count, 5u);
    EXPECT_EQ(near.successes, 5u);
    ASSERT_EQ(near.rttMs.size(), 5u);
    ASSERT_TRUE(near.rttMin && near.rttMedian && near.rttMax);
    EXPECT_GT(*near.rttMin, 0);
    EXPECT_LE(*near.rttMin, *near.rttMedian);
    EXPECT_LE(*near.rttMedian, *near.rttMax);
    // remoteView is the remote modem's own account of 0x0001, which counts at least the five
    // requests it just received.
    ASSERT_TRUE(near.remoteView.has_value());
    EXPECT_EQ(near.remoteView->id, 0x0001);
    EXPECT_GE(near.remoteView->received, 5u) << "the remote modem received each request";

    sim.Target(kFar, "");
    unsigned reported = 0;
    // The callback gets the running count and whether each request was answered; with kFar none
    // is.
    const LinkTestResult far = RunLinkTest(sim.session, 3, 0x0001, [&](unsigned done, bool answered) {
        reported = done;
        EXPECT_FALSE(answered);
    });
    EXPECT_EQ(far.successes, 0u);
    EXPECT_EQ(reported, 3u);
    EXPECT_FALSE(far.rttMedian.has_value());
    EXPECT_FALSE(far.remoteView.has_value());

    // The local modem is free again for the next test.
    sim.Target(kRemote, "");
    // Switching back to kRemote after the failed test still gets answers, so the failure did not
    // leave the local modem stuck.
    EXPECT_EQ(RunLinkTest(sim.session, 2, 0x0001).successes, 2u);
}

}  // namespace
}  // namespace tavik
