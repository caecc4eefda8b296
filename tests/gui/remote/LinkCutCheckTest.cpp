// Which changes of a remote write may cut the radio link to the modem: the fields the field table marks as
// the link's are listed with their old and new values, a change between two codes of one meaning too; the
// others not.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/profile/Profile.h"
#include "core/profile/ProfileFields.h"
#include "gui/remote/LinkCutCheck.h"

namespace tavik::gui::test {
namespace {

struct Case {
    const char* name;
    std::function<void(Profile&)> change;
    const char* listed;  // the start of the one line expected; empty: nothing listed
};

TEST(LinkCutCheckTest, ListsExactlyTheChangesTheLinkDependsOn) {
    Profile held{};
    SetDefaultProfile(held, 0x0203, int16_t(0x9C30), int16_t(0x9C30));
    const Case cases[] = {
        {"MYID", [](Profile& p) { p.MYID = 0x0205; }, "MYID: 0203 -> 0205"},
        {"working frequency", [](Profile& p) { p.WorkFreq = int16_t(p.WorkFreq + 40); }, "WorkFreq:"},
        {"transmit frequency", [](Profile& p) { p.TxFreq = int16_t(p.TxFreq + 40); }, "TxFreq:"},
        {"air speed", [](Profile& p) { p.RadioCfg = AirSpeed.Set(p.RadioCfg, 3); }, "AirSpeed:"},
        {"coding", [](Profile& p) { p.RadioCfg = Fec.Set(p.RadioCfg, 2); }, "Fec:"},
        {"interleaving", [](Profile& p) { p.RadioCfg = Interleave.Set(p.RadioCfg, 1); }, "Interleave:"},
        {"randomisation", [](Profile& p) { p.RadioCfg = Randomize.Set(p.RadioCfg, 1); }, "Randomize:"},
        {"a filter slot", [](Profile& p) { p.FltId[3] = 0x0042; }, "FltId[3]:"},
        {"the filters' logic", [](Profile& p) { p.FltAnd = 1; }, "FltAnd:"},
        {"packet length", [](Profile& p) { p.PacLen = 100; }, ""},
        {"port speed", [](Profile& p) { p.PortCfg = BaudCode.Set(p.PortCfg, 2); }, ""},
        // Power and threshold decide who hears the modem: tavikctl's plan always marked them.
        {"transmit power", [](Profile& p) { p.RadioCfg = TxPower.Set(p.RadioCfg, 1); }, "TxPower:"},
        {"threshold", [](Profile& p) { p.RssiThr = uint8_t(p.RssiThr + 4); }, "RssiThr:"},
        {"frequency correction", [](Profile& p) { p.TxFreqCorr = int8_t(p.TxFreqCorr + 1); }, "TxFreqCorr:"},
        {"transmit buffer", [](Profile& p) { p.PortCfg = TxBufCode.Set(p.PortCfg, 3); }, ""},
        // 7 and 6 both switch the code off; the page stores 7 as 6, which used to pass unwarned when a
        // write of BcastPause alone went out.
        {"code off as 6", [](Profile& p) { p.RadioCfg = Fec.Set(p.RadioCfg, 6); }, "Fec:"},
    };
    held.RadioCfg = Fec.Set(held.RadioCfg, 7);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Profile written = held;
        c.change(written);
        const auto lines = LinkCuttingChanges(held, written);
        if (*c.listed == 0) {
            EXPECT_TRUE(lines.empty()) << lines.front();
        } else {
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_EQ(lines[0].rfind(c.listed, 0), 0u) << lines[0];
        }
    }
    EXPECT_TRUE(LinkCuttingChanges(held, held).empty());
}

// tavikctl's plan marks "[may cut the link]" by the same table: every field of the Air page but none of
// the Port page.
TEST(LinkCutCheckTest, TheTableMarksTheAirPageAndTheFilters) {
    for (const ProfileField& f : ProfileFields()) {
        if (f.page == "Эфир" || f.page == "Фильтры")
            EXPECT_TRUE(f.radioLink) << f.name;
        if (f.page == "Порт")
            EXPECT_FALSE(f.radioLink) << f.name;
    }
    EXPECT_TRUE(Field(FieldId::MYID).radioLink);
    EXPECT_FALSE(Field(FieldId::BcastPause).radioLink);
    EXPECT_FALSE(Field(FieldId::TXID).radioLink);
}

}  // namespace
}  // namespace tavik::gui::test
