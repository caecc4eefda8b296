// The Modem, Air and Port pages in the main window against the simulated modem: the window reads the
// profile onto the pages, the operator changes one field on each, the window writes it, and the modem
// then holds exactly the record read with those three changes, byte for byte.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QSignalSpy>

#include "core/profile/ProfileUnits.h"
#include "gui/app/WindowHarness.h"
#include "gui/controls/ControlTag.h"
#include "gui/pages/CTab1_Main.h"
#include "gui/pages/CTab2_Com.h"
#include "gui/pages/CTab3_Air.h"

namespace tavik::gui::test {
namespace {

// A modem profile with something in every corner: carried-through bits, filters, calibration values.
Profile RichProfile() {
    Profile p;
    SetDefaultProfile(p, 0x0042, -416, -416);
    p.RadioCfg |= 0xFFE00000;  // bits 21-31 carried through
    p.ProtoCfg |= 0x0003FFFF;  // bits 0-17 carried through
    p.PortCfg |= 0xFFE00000;
    p.PortTiming |= 0x00C00000;
    p.TXID = 0x0007;
    p.TxFreq = -400;  // differs from WorkFreq until the Air page stores both
    FilterRows rows = RowsFromProfile(p);
    rows[0] = FilterRow{0x1234, 2, 0, 1, 1, 1, 0x81};
    rows[5] = FilterRow{0x0F0F, 3, 1, 0, 0, 1, 0x10};
    RowsToProfile(rows, p);
    p.TxDelay = 7;
    p.RssiThr = 40;
    p.TxFreqCorr = -3;
    p.RxFreqCorr = 0xFD;
    for (int i = 0; i < 8; ++i)
        p.PowerCal[std::size_t(i)] = uint8_t(0x10 * i + 1);
    p.Phase = 0x5A;
    p.Gain = 0xA5;
    return p;
}

std::array<uint8_t, kProfileWireSize> Wire(const Profile& p) {
    std::array<uint8_t, kProfileWireSize> bytes{};
    ProfileToWire(p, bytes.data());
    return bytes;
}

TEST(ProfilePagesWindowTest, OneChangeOnEachPageReachesTheModemAndNothingElseChanges) {
    sim::ModemSetup setup;
    setup.id = 0x0042;
    setup.profile = RichProfile();
    WindowHarness h(setup);
    CTavik_SetupDlg& window = h.Create();
    window.Initialise();
    ASSERT_TRUE(h.WaitForStartup());

    CTab1_Main* modemPage = window.ModemPage();
    CTab3_Air* airPage = window.AirPage();
    ASSERT_NE(modemPage, nullptr);
    ASSERT_NE(airPage, nullptr);
    EXPECT_EQ(window.Tabs()->widget(int(WindowHost::Tab::Modem)), modemPage);
    EXPECT_EQ(window.Tabs()->widget(int(WindowHost::Tab::Air)), airPage);
    ASSERT_TRUE(h.ReadProfile());
    const Profile read = h.ModemProfile();
    ASSERT_EQ(window.CurrentProfile(), read);

    // One field per page, as the operator would change it.
    auto* pacLen = FindControlAs<QLineEdit>(modemPage, CTab1_Main::kPacLenId);
    ASSERT_EQ(pacLen->text(), QStringLiteral("256"));
    pacLen->setText(QStringLiteral("120"));
    auto* power = FindControlAs<QComboBox>(airPage, CTab3_Air::kPowerId);
    ASSERT_EQ(power->currentIndex(), 7);
    power->setCurrentIndex(2);
    auto* baud = FindControlAs<QComboBox>(window.PortPage(), CTab2_Com::kBaudId);
    ASSERT_EQ(baud->currentIndex(), 3);
    baud->setCurrentIndex(6);

    ASSERT_EQ(h.WriteProfile(), ProfileWrite::Outcome::Written);

    Profile expected = read;
    expected.PacLen = 120;
    expected.RadioCfg = TxPower.Set(expected.RadioCfg, 2);
    expected.PortCfg = BaudCode.Set(expected.PortCfg, 6);
    // What the pages define besides: both frequencies from the one field, the default's code 7 of Fec
    // shown and stored as "Отключено" (6), its transmit buffer code 7 as the largest offered (5), and
    // the threshold through whole dBm (40 is even: unchanged).
    expected.TxFreq = expected.WorkFreq;
    expected.RadioCfg = Fec.Set(expected.RadioCfg, 6);
    expected.PortCfg = TxBufCode.Set(expected.PortCfg, 5);
    EXPECT_EQ(Wire(h.ModemProfile()), Wire(expected));

    // Read back through the window: the pages show what the modem now holds.
    ASSERT_TRUE(h.ReadProfile());
    EXPECT_EQ(window.CurrentProfile(), expected);
    EXPECT_EQ(pacLen->text(), QStringLiteral("120"));
    EXPECT_EQ(power->currentText(), QStringLiteral("1.00"));
    EXPECT_EQ(baud->currentText(), QStringLiteral("57600"));
}

}  // namespace
}  // namespace tavik::gui::test
