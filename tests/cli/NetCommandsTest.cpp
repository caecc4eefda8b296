// tavikctl net survey and net test on simulated modems that hear each other: the JSON and the table say
// what the journals hold, the history grows instead of starting again, and a modem out of range is
// tested without hanging.
#include <gtest/gtest.h>

#include "TavikctlFixture.h"
#include "core/protocol/Journal.h"
#include "core/service/NetworkSurvey.h"

namespace tavik::cli {
namespace {

using test_support::Tavikctl;

test::JsonValue ParseJson(const std::string& text) {
    const auto value = test::JsonParser::Parse(text);
    EXPECT_TRUE(value.has_value()) << text;
    return value.value_or(test::JsonValue{});
}

bool IsNull(const test::JsonValue& v) {
    return v.kind == test::JsonValue::Kind::Null;
}

sim::ModemSetup LocalModem() {
    sim::ModemSetup local;
    local.journalFill = 80;
    local.hears = {{0x0002, -70, 2, -1}, {0x0009, -110, 0, -1}};
    return local;
}

class Net : public Tavikctl {
  protected:
    Net() : Tavikctl(LocalModem()) {
        sim::ModemSetup near;
        near.id = 0x0002;
        near.journalFill = 50;
        near.hears = {{0x0003, -85, 0, -1}, {0x0001, -75, 0, -1}};
        line.Locked([&](sim::AirNetwork& net) { net.AddRemote(near); });
        AddRemote(0x0003, "", false);
    }
    int Count(const test::JsonValue& list, const char* key, const std::string& value) {
        int n = 0;
        for (const test::JsonValue& item : list.items)
            n += item[key].text == value;
        return n;
    }
};

TEST_F(Net, SurveyReportsTheStationsAndLinksTheJournalsHold) {
    ASSERT_EQ(Run({"controllers", "add", "Мачта", "2"}), exit_code::Done) << err.str();
    ASSERT_EQ(Run({"--json", "net", "survey", "--ids", "2"}), exit_code::Done) << err.str();
    const test::JsonValue survey = ParseJson(out.str());
    const test::JsonValue& stations = survey["stations"];
    const test::JsonValue& links = survey["links"];
    // What the local ring holds, summed up by the core, is what tavikctl reports for the local view.
    const std::vector<HeardRecord> ring = Local([](sim::Modem& m) {
        std::vector<HeardRecord> out;
        for (unsigned i = 0; i < m.journal.Used(); ++i) {
            JournalEntry e{};
            DecodeJournalRecord(m.journal.At(uint8_t((m.journal.First() + i) % m.journal.Size())).data(), e);
            out.push_back(RecordOf(0x0001, e, 0));
        }
        return out;
    });
    const SurveySummary local = Summarize(ring, -95);
    const auto far = std::find_if(local.stations.begin(), local.stations.end(),
                                  [](const StationSummary& s) { return s.id == 0x0009; });
    ASSERT_NE(far, local.stations.end());
    bool found = false;
    for (const test::JsonValue& s : stations.items) {
        if (s["id"].text != "0009")
            continue;
        found = true;
        // Only the local modem hears 0009.
        EXPECT_EQ(s["received"].number, far->received);
        EXPECT_EQ(s["level_median"].number, *far->levelMedian);
        EXPECT_EQ(s["low"].number, far->low) << "every frame of 0009 is below -95";
        EXPECT_EQ(s["low"].number, s["received"].number);
    }
    EXPECT_TRUE(found) << out.str();
    EXPECT_EQ(Count(stations, "name", "Мачта"), 1) << out.str();
    // Who hears whom: the local modem hears 0002 and 0009, 0002 hears 0003 and the local modem.
    const auto linked = [&](const std::string& observer, const std::string& station) {
        for (const test::JsonValue& l : links.items)
            if (l["observer"].text == observer && l["station"].text == station)
                return true;
        return false;
    };
    EXPECT_TRUE(linked("0001", "0002"));
    EXPECT_TRUE(linked("0001", "0009"));
    EXPECT_TRUE(linked("0002", "0003"));
    EXPECT_TRUE(linked("0002", "0001"));

    // The history is kept: a second survey of the local modem alone still knows what 0002 heard.
    const std::string history = dir.File(kSurveyHistoryFileName);
    const std::size_t kept = LoadSurveyHistory(history).Records().size();
    ASSERT_GT(kept, 0u);
    ASSERT_EQ(Run({"net", "survey", "--csv", dir.File("stations.csv")}), exit_code::Done) << err.str();
    EXPECT_GE(LoadSurveyHistory(history).Records().size(), kept);
    EXPECT_NE(out.str().find("0003"), std::string::npos) << out.str();
    EXPECT_EQ(testing::ReadText(dir.File("stations.csv")).rfind("station,name,received,sent,att,", 0), 0u);
}

TEST_F(Net, LinkTestCountsAnswersAndAModemOutOfRangeGivesNone) {
    ASSERT_EQ(Run({"--json", "net", "test", "2", "--count", "4"}), exit_code::Done) << err.str();
    const test::JsonValue near = ParseJson(out.str());
    EXPECT_EQ(near["id"].text, "0002");
    EXPECT_EQ(near["successes"].number, 4);
    EXPECT_GT(near["rtt_ms"]["min"].number, 0);
    EXPECT_LE(near["rtt_ms"]["median"].number, near["rtt_ms"]["max"].number);
    EXPECT_EQ(near["remote_view"]["id"].text, "0001");
    EXPECT_GE(near["remote_view"]["received"].number, 4);

    EXPECT_EQ(Run({"--json", "net", "test", "3", "--count", "2"}), exit_code::Refused) << err.str();
    const test::JsonValue far = ParseJson(out.str());
    EXPECT_EQ(far["successes"].number, 0);
    EXPECT_TRUE(IsNull(far["rtt_ms"]["median"]));
    EXPECT_TRUE(IsNull(far["remote_view"]));
    EXPECT_EQ(Run({"net", "test", "2", "--count", "0"}), exit_code::Usage);
}

}  // namespace
}  // namespace tavik::cli
