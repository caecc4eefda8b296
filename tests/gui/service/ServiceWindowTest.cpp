// The technician's bench in the main window against the simulated modem: service mode, the Calibration
// page kept in step with the Air page and written only while selected, the phase and gain search, the
// test mode dialog, and the transmitter switched off whenever the window or the tab goes.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <atomic>
#include <chrono>
#include <optional>
#include <thread>
#include <utility>

#include "gui/Input.h"
#include "gui/app/CTavik_Setup.h"
#include "gui/app/WindowHarness.h"
#include "gui/controls/ControlTag.h"
#include "gui/pages/CTab3_Air.h"
#include "gui/service/CTab5_Adv.h"
#include "gui/service/CTab7_Ident.h"
#include "gui/service/ServiceCommands.h"
#include "gui/service/CTestModeDlg.h"
#include "gui/service/CalibrationCommands.h"

namespace tavik::gui::test {
namespace {

using Adv = CTab5_Adv;

// The constructor only seeds the local modem's profile; the window is created later by Start, so
// each test chooses service mode first.
class ServiceWindow : public ::testing::Test {
  protected:
    ServiceWindow() {
        h.line.Locked([](sim::AirNetwork& air) {
            // Index 3, 0x5A, is the code the tests expect for 1.50 W and index 7, 0x7E, for 3.50
            // W; index 1, 0x20, is the one the keypad test selects.
            air.Local().profile.PowerCal = {0x10, 0x20, 0x30, 0x5A, 0x50, 0x60, 0x70, 0x7E};
            // Shown as the Calibration page's offset "-3" and sent as the test transmission's
            // offset.
            air.Local().profile.TxFreqCorr = -3;
        });
    }
    void Start(bool service = true) {
        h.environment.serviceMode = service;
        h.Create().Initialise();
        // ASSERT in a void helper returns only from the helper; the test goes on after a failed
        // startup.
        ASSERT_TRUE(h.WaitForStartup());
        QCoreApplication::processEvents();
    }
    CTavik_SetupDlg& W() { return *h.window; }
    // The page is reached through the calibration room, so it can be inspected even while it is
    // not one of the window's tabs.
    CTab5_Adv& Page() { return Room<CalibrationCommands>(W()).Page(); }
    template <class T = QWidget>
    T* PageControl(int id) {
        return FindControlAs<T>(&Page(), id);
    }
    // indexOf returns -1 when the page is not a tab.
    bool HasCalibrationTab() { return W().Tabs()->indexOf(&Page()) >= 0; }
    // Transmitting is judged at the fake clock's current time, so advancing the clock can end a
    // transmission by the modem's own limit.
    bool Transmitting() {
        const int64_t now = h.clock.NowMs();
        return h.line.Locked([&](sim::AirNetwork& air) { return air.Local().Transmitting(now); });
    }
    // The last test-transmission request the local modem received, as recorded by the simulation.
    sim::Modem::TestTxRequest Last() {
        return h.line.Locked([](sim::AirNetwork& air) { return air.Local().lastTestTx; });
    }
    uint32_t Requests() {
        return h.line.Locked([](sim::AirNetwork& air) { return air.Local().testTxRequests; });
    }
    bool Shown(const char* text) {
        for (const auto& m : h.person.shown)
            if (m.text == text)
                return true;
        return false;
    }
    // Opens the test mode dialog and waits for its presence check.
    CTestModeDlg* OpenTestMode() {
        W().Action(CalibrationCommands::kTestModeCommand)->trigger();
        CTestModeDlg* dialog = Room<CalibrationCommands>(W()).TestModeDialog();
        // Null when the dialog was not created, its presence check did not end within 5 s, or the
        // link did not become idle.
        if (!dialog || !QTest::qWaitFor([&] { return !dialog->Checking(); }, 5000) || !h.Idle())
            return nullptr;
        return dialog;
    }

    WindowHarness h;
};

TEST(ServiceModeOption, CommandLineSwitchesItOn) {
    QString message;
    bool failed = false;
    const auto on = CTavik_Setup::ParseOptions({QStringLiteral("tavik-setup"), QStringLiteral("--service")},
                                               &message, &failed);
    ASSERT_TRUE(on.has_value()) << message.toStdString();
    EXPECT_TRUE(on->service);
    const auto off = CTavik_Setup::ParseOptions({QStringLiteral("tavik-setup")}, &message, &failed);
    ASSERT_TRUE(off.has_value());
    EXPECT_FALSE(off->service);
}

TEST_F(ServiceWindow, ServiceModeIsOffByDefaultAndShiftF11TogglesIt) {
    Start(false);
    EXPECT_FALSE(W().ServiceMode());
    EXPECT_FALSE(HasCalibrationTab());
    EXPECT_EQ(W().windowTitle(), QStringLiteral("Tavik-Setup"));
    // Without service mode the window has five tabs; service mode appends the calibration tab at
    // index 5.
    EXPECT_EQ(W().Tabs()->count(), 5);
    // The shortcut on the tab bar needs an active window to be delivered.
    QApplication::setActiveWindow(&W());
    QTest::keyClick(W().Tabs()->tabBar(), Qt::Key_F11, Qt::ShiftModifier);
    EXPECT_TRUE(W().ServiceMode());
    ASSERT_TRUE(HasCalibrationTab());
    EXPECT_EQ(W().Tabs()->tabText(5), QStringLiteral("Регулировка"));
    EXPECT_EQ(W().windowTitle(), QStringLiteral("Tavik-Setup — Сервисный режим"));
    // The Identification tab keeps its profile buttons in service mode.
    W().Tabs()->setCurrentIndex(int(WindowHost::Tab::Identification));
    // The profile read button is visible on the Identification tab in service mode and hidden
    // again once it ends.
    EXPECT_TRUE(Room<ProfileCommands>(W()).ReadButton()->isVisible());
    QTest::keyClick(W().Tabs()->tabBar(), Qt::Key_F11, Qt::ShiftModifier);
    EXPECT_FALSE(W().ServiceMode());
    EXPECT_FALSE(HasCalibrationTab());
    EXPECT_FALSE(Room<ProfileCommands>(W()).ReadButton()->isVisible());
}

TEST_F(ServiceWindow, HiddenPageStillFollowsTheModemAndTheAirPage) {
    Start(false);
    // Shown, and in step with the Air page, with its tab or without.
    EXPECT_EQ(PageControl<QLineEdit>(Adv::kFirstPowerEditId + 3)->text(), "5A");
    EXPECT_EQ(PageControl<QLineEdit>(Adv::kOffsetId)->text(), "-3");
    auto* airPower = FindControlAs<QComboBox>(W().AirPage(), CTab3_Air::kPowerId);
    airPower->setCurrentIndex(1);
    // setCurrentIndex alone does not emit activated, so the test emits it as a user's choice
    // would; the page's radio at the same index follows.
    emit airPower->activated(1);
    EXPECT_TRUE(PageControl<QAbstractButton>(Adv::kFirstPowerRadioId + 1)->isChecked());
    auto* airFrequency = FindControlAs<QLineEdit>(W().AirPage(), CTab3_Air::kFrequencyId);
    airFrequency->setText(QStringLiteral("434125"));
    EXPECT_EQ(PageControl<QLineEdit>(Adv::kWorkingFrequencyId)->text(), "434125");
    // The page itself was not shown, yet a poll that hears the modem enables Calibrate on it.
    ASSERT_TRUE(h.NextPoll());
    EXPECT_TRUE(PageControl<QWidget>(Adv::kCalibrateId)->isEnabled()) << "the modem has been heard";
}

TEST_F(ServiceWindow, CalibrationValuesAreWrittenOnlyWhileTheirTabIsSelected) {
    Start();
    // Only the phase is typed; the other values stay as read from the modem, which the later
    // checks confirm.
    PageControl<QLineEdit>(Adv::kPhaseId)->setText(QStringLiteral("7"));
    W().Tabs()->setCurrentIndex(int(WindowHost::Tab::Air));
    ASSERT_EQ(h.WriteProfile(), ProfileWrite::Outcome::Written);
    // With the Air tab selected the write leaves the modem's own phase, 0x1B, untouched.
    EXPECT_EQ(h.ModemProfile().Phase, 0x1B) << "the modem keeps its own";
    W().Tabs()->setCurrentWidget(&Page());
    ASSERT_EQ(h.WriteProfile(), ProfileWrite::Outcome::Written);
    // With the Calibration tab selected the typed 7 is written as 0x07, and the offset and power
    // codes are written back unchanged.
    EXPECT_EQ(h.ModemProfile().Phase, 0x07);
    EXPECT_EQ(h.ModemProfile().TxFreqCorr, -3);
    EXPECT_EQ(h.ModemProfile().PowerCal[3], 0x5A);
}

TEST_F(ServiceWindow, PhaseAndGainRunLeavesTheModemAtTheShownPair) {
    Start();
    W().Tabs()->setCurrentWidget(&Page());
    ASSERT_TRUE(h.NextPoll());
    auto* run = PageControl<QPushButton>(Adv::kCalibrateId);
    ASSERT_TRUE(run->isEnabled());
    run->click();
    ASSERT_TRUE(h.Idle());
    const auto registers = h.line.Locked([](sim::AirNetwork& air) {
        return std::pair<int, int>{air.Local().phase, air.Local().gain};
    });
    // The page shows the low byte of each register in uppercase hex without padding: a register of
    // -1 would show as "FF".
    EXPECT_EQ(PageControl<QLineEdit>(Adv::kPhaseId)->text(),
              QString::number(registers.first & 0xFF, 16).toUpper());
    EXPECT_EQ(PageControl<QLineEdit>(Adv::kGainId)->text(),
              QString::number(registers.second & 0xFF, 16).toUpper());
    EXPECT_NE(registers, (std::pair<int, int>{0, 0})) << "the search moved";

    // A silent modem: the run ends and the shown pair stays.
    const QString phase = PageControl<QLineEdit>(Adv::kPhaseId)->text();
    // With the device off the run still ends idle and the shown pair stays.
    h.device.off = true;
    run->click();
    ASSERT_TRUE(h.Idle());
    EXPECT_EQ(PageControl<QLineEdit>(Adv::kPhaseId)->text(), phase);
}

TEST_F(ServiceWindow, TransmitterIsSwitchedOffWhenTheWindowCloses) {
    Start();
    W().Tabs()->setCurrentWidget(&Page());
    Click(PageControl<QAbstractButton>(Adv::kTransmitterId));
    ASSERT_TRUE(h.Idle());
    ASSERT_TRUE(Transmitting());
    // The transmitter button keys with duration 0xFFFF and the 3.50 W code, PowerCal[7].
    EXPECT_EQ(Last().duration, 0xFFFF);
    EXPECT_EQ(Last().powerCode, 0x7E) << "3.50 W is chosen at first";
    W().done(QDialog::Rejected);
    // Destroying the window sends one last request: duration 1 at the same power code, which ends
    // the transmission.
    h.window.reset();
    EXPECT_FALSE(Transmitting()) << "the window's last request";
    EXPECT_EQ(Last().duration, 1);
    EXPECT_EQ(Last().powerCode, 0x7E);
}

TEST_F(ServiceWindow, KeypadKeysTheTransmitterFromTheTabBarOnlyWhileTheTabIsSelected) {
    Start();
    QApplication::setActiveWindow(&W());
    QTabBar* bar = W().Tabs()->tabBar();
    // Key releases with KeypadModifier are sent to the tab bar itself, not to the page.
    const auto keypad = [&](int digit) {
        QTest::sendKeyEvent(QTest::Release, bar, Qt::Key(Qt::Key_0 + digit), QString::number(digit),
                            Qt::KeypadModifier);
    };
    keypad(0);
    ASSERT_TRUE(h.Idle());
    // With another tab selected, keypad 0 sends nothing.
    EXPECT_EQ(Requests(), 0u) << "another tab is selected";
    W().Tabs()->setCurrentWidget(&Page());
    // Keypad 2 selects power index 1 on both pages, so digit n picks index n - 1; keying then uses
    // PowerCal[1] = 0x20.
    keypad(2);
    EXPECT_TRUE(PageControl<QAbstractButton>(Adv::kFirstPowerRadioId + 1)->isChecked());
    EXPECT_EQ(FindControlAs<QComboBox>(W().AirPage(), CTab3_Air::kPowerId)->currentIndex(), 1);
    keypad(0);
    ASSERT_TRUE(h.Idle());
    EXPECT_TRUE(Transmitting());
    EXPECT_EQ(Last().powerCode, 0x20);
    keypad(0);
    ASSERT_TRUE(h.Idle());
    EXPECT_FALSE(Transmitting());
    // Keypad 0 toggles: the first press keys on, the second switches off, one request each.
    EXPECT_EQ(Requests(), 2u) << "one request per key";
}

TEST_F(ServiceWindow, LostPortWhileKeyedSwitchesOffFirstWhenItIsBack) {
    Start();
    Click(PageControl<QAbstractButton>(Adv::kTransmitterId));
    ASSERT_TRUE(h.Idle());
    ASSERT_TRUE(Transmitting());
    h.simDevice.Unplug();
    h.simDevice.RefuseOpen(true);
    // With the port unplugged and reopening refused, the poll cannot reach the modem, so the
    // simulated modem keeps transmitting.
    ASSERT_TRUE(h.NextPoll());
    EXPECT_TRUE(Transmitting());
    // The trace length before the port comes back, so only requests answered after that are
    // searched.
    const std::size_t mark = h.trace.Text().size();
    h.simDevice.Unplug(false);
    h.simDevice.RefuseOpen(false);
    // The port must return and the switch-off happen within four polls.
    ASSERT_TRUE(h.PollUntil([&] { return !Transmitting(); }, 4));
    EXPECT_EQ(Last().duration, 1);
    // The first answer the modem gave once the port was back is the one to the switch-off.
    const std::string since = h.trace.Text().substr(mark);
    const std::size_t first = since.find("p:");
    ASSERT_NE(first, std::string::npos) << since;
    // Twelve characters cover "p:", "SetTestTx" and the following space, so any other request
    // answered first fails this check.
    EXPECT_EQ(since.substr(first, 12), "p:SetTestTx ") << since;
}

TEST_F(ServiceWindow, IdentificationAndNotesAreWrittenAfterALocalReading) {
    Start();
    W().Tabs()->setCurrentWidget(&Page());
    auto* identWrite = PageControl<QPushButton>(Adv::kIdentWriteId);
    // Write stays disabled until a reading has come from the modem.
    EXPECT_FALSE(identWrite->isEnabled()) << "not before a reading";
    PageControl<QPushButton>(Adv::kIdentReadId)->click();
    ASSERT_TRUE(h.Idle());
    ASSERT_TRUE(identWrite->isEnabled());
    PageControl<QLineEdit>(Adv::kSerialId)->setText(QStringLiteral("Т-0417"));
    PageControl<QLineEdit>(Adv::kTunerCodeId)->setText(QStringLiteral("12"));
    PageControl<QDateEdit>(Adv::kDateId)->setDate(QDate(2026, 12, 16));
    identWrite->click();
    ASSERT_TRUE(h.Idle());
    // Read back by a fresh reading: the fields come from the modem.
    PageControl<QLineEdit>(Adv::kSerialId)->clear();
    PageControl<QPushButton>(Adv::kIdentReadId)->click();
    ASSERT_TRUE(h.Idle());
    EXPECT_EQ(PageControl<QLineEdit>(Adv::kSerialId)->text(), QStringLiteral("Т-0417"));
    EXPECT_EQ(PageControl<QLineEdit>(Adv::kTunerCodeId)->text(), "12");

    auto* noteWrite = PageControl<QPushButton>(Adv::kNoteWriteId);
    // The note's write button, like the identification's, waits for a reading.
    EXPECT_FALSE(noteWrite->isEnabled());
    PageControl<QPushButton>(Adv::kNoteReadId)->click();
    ASSERT_TRUE(h.Idle());
    ASSERT_TRUE(noteWrite->isEnabled());
    PageControl<QComboBox>(Adv::kNoteListId)->setCurrentIndex(2);
    // Fourteen characters of text plus 485 'x' make 499, which the next line checks before the
    // note is written.
    const QString note = QStringLiteral("Замена кварца ") + QString(485, QLatin1Char('x'));
    ASSERT_EQ(note.size(), 499);
    PageControl<QPlainTextEdit>(Adv::kNoteTextId)->setPlainText(note);
    noteWrite->click();
    ASSERT_TRUE(h.Idle());
    // Index 0 is selected before reading again, so returning to index 2 shows the note as read
    // back, not the edited text.
    PageControl<QComboBox>(Adv::kNoteListId)->setCurrentIndex(0);
    PageControl<QPushButton>(Adv::kNoteReadId)->click();
    ASSERT_TRUE(h.Idle());
    PageControl<QComboBox>(Adv::kNoteListId)->setCurrentIndex(2);
    EXPECT_EQ(PageControl<QPlainTextEdit>(Adv::kNoteTextId)->toPlainText(), note) << "all 499 characters";

    // A character the modem cannot hold is refused before anything is written.
    const std::size_t shown = h.person.shown.size();
    PageControl<QPlainTextEdit>(Adv::kNoteTextId)->setPlainText(QStringLiteral("€ ✓"));
    noteWrite->click();
    ASSERT_TRUE(h.Idle());
    // Exactly one more message was shown for the refused text.
    EXPECT_EQ(h.person.shown.size(), shown + 1);
}

TEST_F(ServiceWindow, TransmitterIsSwitchedOffWhenServiceModeEnds) {
    Start();
    Click(PageControl<QAbstractButton>(Adv::kTransmitterId));
    ASSERT_TRUE(h.Idle());
    ASSERT_TRUE(Transmitting());
    // Leaving service mode switches the transmitter off and unchecks the page's transmitter
    // button.
    W().SetServiceMode(false);
    ASSERT_TRUE(h.Idle());
    EXPECT_FALSE(Transmitting());
    EXPECT_FALSE(PageControl<QAbstractButton>(Adv::kTransmitterId)->isChecked());
}

TEST_F(ServiceWindow, WindowWithoutTransmissionEndsWithoutASwitchOff) {
    Start();
    W().done(QDialog::Rejected);
    h.window.reset();
    // A window that never transmitted sends no test request when it goes.
    EXPECT_EQ(Requests(), 0u);
}

TEST_F(ServiceWindow, TestModeCountsDownAndEndsWithTheModemsOwnLimit) {
    Start(false);
    CTestModeDlg* dialog = OpenTestMode();
    ASSERT_NE(dialog, nullptr);
    // The link monitor is paused while the dialog is open and resumes once it closes, as the end
    // of this test checks.
    EXPECT_FALSE(W().MonitorRunning()) << "paused while the dialog is open";
    auto* level = FindControlAs<QComboBox>(dialog, CTestModeDlg::kLevelId);
    auto* button = FindControlAs<QPushButton>(dialog, CTestModeDlg::kSwitchId);
    auto* seconds = FindControlAs<QLabel>(dialog, CTestModeDlg::kCountdownId);
    EXPECT_EQ(level->currentText(), "1.50");
    EXPECT_TRUE(FindControlAs<QLabel>(dialog, CTestModeDlg::kWarningId)->font().bold());

    button->click();
    ASSERT_TRUE(h.Idle());
    ASSERT_TRUE(Transmitting());
    // Switching on sends duration 1000, the alternating pattern 0xAAAAAAAA, PowerCal[3] = 0x5A for
    // the default 1.50 level, and the page's offset -3.
    EXPECT_EQ(Last().duration, 1000);
    EXPECT_EQ(Last().pattern, 0xAAAAAAAAu);
    EXPECT_EQ(Last().powerCode, 0x5A) << "the Calibration page's code of 1.50 W";
    EXPECT_EQ(Last().offset, -3);
    EXPECT_EQ(button->text(), QStringLiteral("Выключить передатчик"));
    EXPECT_FALSE(level->isEnabled());
    EXPECT_TRUE(seconds->text().isEmpty()) << "until the first tick";

    h.clock.Advance(500);
    // Ticks are driven by hand after each clock advance, so the countdown follows the fake clock;
    // two neighbouring values are accepted to allow for rounding.
    dialog->CountdownTick();
    EXPECT_TRUE(seconds->text() == QStringLiteral("15 сек") || seconds->text() == QStringLiteral("14 сек"))
        << seconds->text().toStdString();
    h.clock.Advance(5000);
    dialog->CountdownTick();
    const int shown = seconds->text().section(QLatin1Char(' '), 0, 0).toInt();
    EXPECT_TRUE(shown == 10 || shown == 9) << shown;

    // Esc and the close box are refused while transmitting.
    QTest::keyClick(dialog, Qt::Key_Escape);
    dialog->close();
    EXPECT_TRUE(dialog->isVisible());

    const uint32_t requests = Requests();
    // The total advanced is 15100 ms; the dialog ends the transmission itself and sends nothing.
    h.clock.Advance(9600);
    dialog->CountdownTick();
    EXPECT_FALSE(dialog->Transmitting());
    EXPECT_TRUE(seconds->text().isEmpty());
    EXPECT_EQ(button->text(), QStringLiteral("Включить передатчик"));
    EXPECT_TRUE(level->isEnabled());
    EXPECT_EQ(Requests(), requests) << "the modem ends it by itself: nothing is sent";
    EXPECT_FALSE(Transmitting());

    // Another level, switched off by hand.
    level->setCurrentIndex(7);
    button->click();
    ASSERT_TRUE(h.Idle());
    EXPECT_EQ(Last().powerCode, 0x7E);
    button->click();
    ASSERT_TRUE(h.Idle());
    EXPECT_EQ(Last().duration, 1);
    EXPECT_FALSE(Transmitting());
    // Esc now closes the dialog because nothing transmits; the room's pointer becomes null and the
    // monitor resumes.
    QTest::keyClick(dialog, Qt::Key_Escape);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return Room<CalibrationCommands>(W()).TestModeDialog() == nullptr; }, 2000));
    EXPECT_TRUE(W().MonitorRunning());
}

// The operator switches on while the link is still busy with an earlier job, tries Esc, then switches
// off: the switch-off goes out as soon as the running job ends, ahead of the jobs queued behind it, and
// the switch-on that never went out is dropped, however the operator goes on clicking.
TEST_F(ServiceWindow, TestModeSwitchOffOvertakesAQueuedSwitchOn) {
    Start(false);
    CTestModeDlg* dialog = OpenTestMode();
    ASSERT_NE(dialog, nullptr);
    auto* button = FindControlAs<QPushButton>(dialog, CTestModeDlg::kSwitchId);
    auto* seconds = FindControlAs<QLabel>(dialog, CTestModeDlg::kCountdownId);
    const uint32_t before = Requests();

    // A slow job holds the link; another waits behind it and notes what the modem had received by then.
    std::atomic<bool> release{false};
    std::atomic<bool> holding{false};
    W().Worker().Post(
        [&](ModemSession&) {
            holding = true;
            while (!release)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        },
        [] {}, JobKind::Background);
    ASSERT_TRUE(QTest::qWaitFor([&] { return holding.load(); }, 2000));
    std::optional<std::pair<uint32_t, uint16_t>> seenByQueued;
    // This job runs on the worker only after the blocking one, and records how many requests the
    // modem had and the last duration at that moment.
    W().Worker().Post([&](ModemSession&) { return std::make_pair(Requests(), Last().duration); },
                      [&](std::pair<uint32_t, uint16_t> seen) { seenByQueued = seen; }, JobKind::Background);

    Click(button);
    EXPECT_EQ(button->text(), QStringLiteral("Выключить передатчик"));
    QTest::keyClick(dialog, Qt::Key_Escape);
    EXPECT_TRUE(dialog->isVisible()) << "Esc is refused while transmitting";
    Click(button);
    EXPECT_EQ(button->text(), QStringLiteral("Включить передатчик"));
    release = true;
    ASSERT_TRUE(QTest::qWaitFor([&] { return seenByQueued.has_value(); }, 5000));
    ASSERT_TRUE(h.Idle());
    // One request more than before, with duration 1: the switch-off went out ahead of the queued
    // job, and the switch-on was dropped.
    EXPECT_EQ(seenByQueued->first, before + 1) << "the switch-off went out before the queued job";
    EXPECT_EQ(seenByQueued->second, 1) << "the switch-off, not the switch-on";
    EXPECT_EQ(Requests(), before + 1) << "the switch-on never goes out";
    EXPECT_FALSE(Transmitting());
    // Advancing the clock and ticking does not bring back a transmission that never started.
    h.clock.Advance(2000);
    dialog->CountdownTick();
    EXPECT_FALSE(dialog->Transmitting());
    EXPECT_EQ(button->text(), QStringLiteral("Включить передатчик"));
    EXPECT_TRUE(seconds->text().isEmpty());

    // On, off and on again behind a slow job: the dropped first switch-on must not end the second.
    release = false;
    holding = false;
    W().Worker().Post(
        [&](ModemSession&) {
            holding = true;
            while (!release)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        },
        [] {}, JobKind::Background);
    ASSERT_TRUE(QTest::qWaitFor([&] { return holding.load(); }, 2000));
    // On, off and on behind the blocked link: the link ends transmitting with duration 1000, so
    // the dropped first switch-on did not cancel the second.
    Click(button);
    Click(button);
    Click(button);
    release = true;
    ASSERT_TRUE(h.Idle());
    EXPECT_TRUE(dialog->Transmitting());
    EXPECT_EQ(button->text(), QStringLiteral("Выключить передатчик"));
    EXPECT_TRUE(Transmitting());
    EXPECT_EQ(Last().duration, 1000);
    Click(button);
    ASSERT_TRUE(h.Idle());
    EXPECT_FALSE(Transmitting());
}

TEST_F(ServiceWindow, TestModeRefusedInRemoteModeAndWithoutAModem) {
    Start(false);
    // In remote mode the command only shows a refusal and creates no dialog.
    W().SetRemoteMode(true);
    W().Action(CalibrationCommands::kTestModeCommand)->trigger();
    EXPECT_TRUE(Shown("В данный момент невозможно использовать тестовый режим ."));
    EXPECT_EQ(Room<CalibrationCommands>(W()).TestModeDialog(), nullptr);
    W().SetRemoteMode(false);

    // With no modem the dialog's presence check fails, the operator is told, the dialog goes away
    // by itself and no test request is sent.
    h.device.off = true;
    W().Action(CalibrationCommands::kTestModeCommand)->trigger();
    ASSERT_TRUE(h.Idle());
    EXPECT_TRUE(Shown("Модем не обнаружен"));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return Room<CalibrationCommands>(W()).TestModeDialog() == nullptr; }, 2000));
    EXPECT_EQ(Requests(), 0u);
}

TEST_F(ServiceWindow, TestModeDialogGoneWhileTransmittingSwitchesOff) {
    Start(false);
    CTestModeDlg* dialog = OpenTestMode();
    ASSERT_NE(dialog, nullptr);
    FindControlAs<QPushButton>(dialog, CTestModeDlg::kSwitchId)->click();
    ASSERT_TRUE(h.Idle());
    ASSERT_TRUE(Transmitting());
    // Deleting the dialog while it transmits sends the switch-off.
    delete dialog;
    ASSERT_TRUE(h.Idle());
    EXPECT_FALSE(Transmitting());
}

}  // namespace
}  // namespace tavik::gui::test
