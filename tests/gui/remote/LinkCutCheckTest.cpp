// Which changes of a remote write may cut the radio link to the modem: the fields the link depends on are
// listed with their old and new values, the others and a change between two codes of one meaning not.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/profile/Profile.h"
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
        {"transmit power", [](Profile& p) { p.RadioCfg = TxPower.Set(p.RadioCfg, 1); }, ""},
        // 7 and 6 both switch the code off; the page stores 7 as 6.
        {"code off as 6", [](Profile& p) { p.RadioCfg = Fec.Set(p.RadioCfg, 6); }, ""},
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

}  // namespace
}  // namespace tavik::gui::test
