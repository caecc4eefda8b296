// The start of the configurator against a simulated modem: with a modem, without one, with a password.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>

#include "core/protocol/Cp1251.h"
#include "gui/Input.h"
#include "gui/access/CPassDlg.h"
#include "gui/app/CStartDialog.h"
#include "gui/app/GuiOperator.h"
#include "gui/app/StatusBar.h"
#include "gui/app/WindowHarness.h"
#include "gui/controls/ControlTag.h"
#include "gui/pages/CTab2_Com.h"

namespace tavik::gui::test {
namespace {

sim::ModemSetup ModemWithBaudCode(uint32_t code) {
    sim::ModemSetup setup;
    setup.id = 0x0042;
    Profile profile = sim::DefaultSimProfile(0x0042);
    profile.PortCfg = BaudCode.Set(profile.PortCfg, code);
    setup.profile = profile;
    return setup;
}

QString ShownBaud(CTavik_SetupDlg& window) {
    return FindControlAs<QComboBox>(window.PortPage(), CTab2_Com::kBaudId)->currentText();
}

TEST(StartupTest, ModemAnswersProfileAndStatusAreShown) {
    WindowHarness h(ModemWithBaudCode(5));
    CTavik_SetupDlg& window = h.Create();
    window.Initialise();
    ASSERT_TRUE(h.WaitForStartup());
    QCoreApplication::processEvents();

    EXPECT_EQ(ShownBaud(window), QStringLiteral("38400"));
    EXPECT_EQ(window.CurrentProfile().MYID, 0x0042);
    EXPECT_EQ(window.StatusText(StatusBar::kLink),
              QStringLiteral("\"Тавик-Л2\". Версия ПО: mcv01.06 prf01.00"));
    EXPECT_EQ(window.StatusText(StatusBar::kVersion), QStringLiteral("v.1.0.1.7"));
    EXPECT_EQ(window.StatusText(StatusBar::kPort), QStringLiteral("COM1: ОК"));
    EXPECT_TRUE(window.MonitorRunning());
    EXPECT_TRUE(FindControl(&window, CTavik_SetupDlg::kReadId)->isEnabled());
    EXPECT_TRUE(h.person.shown.empty());

    // The first successful poll does not read the profile a second time.
    ASSERT_TRUE(h.NextPoll());
    ASSERT_TRUE(h.NextPoll());
    EXPECT_EQ(h.trace.Answers("GetProfile"), 1);
    EXPECT_GE(h.trace.Answers("GetHwInfo"), 2);

    // The port was saved at start.
    const Settings saved =
        LoadSettingsFile(h.dir.filePath(QStringLiteral("tavik-setup.ini")).toStdString(), "");
    EXPECT_EQ(saved.comPort, 1);
}

TEST(StartupTest, WithoutAModemTheStartDialogLetsTheOperatorGoOnAndTheMonitorFindsTheModemLater) {
    WindowHarness h(ModemWithBaudCode(2));
    h.device.off = true;
    CTavik_SetupDlg& window = h.Create();
    CStartDialog* dialog = nullptr;
    QObject::connect(&window, &CTavik_SetupDlg::startDialogOpened, [&](CStartDialog* d) { dialog = d; });
    window.Initialise();
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog != nullptr; }, 5000));

    ASSERT_EQ(h.person.shown.size(), 1u);
    EXPECT_EQ(h.person.shown[0].text, "Радиомодем не отвечает.");
    EXPECT_EQ(h.person.shown[0].caption, "Ошибка связи");
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Ошибка связи"));
    EXPECT_EQ(FindControlAs<QComboBox>(dialog, CStartDialog::kPortListId)->currentIndex(), 0);
    EXPECT_FALSE(window.MonitorRunning());

    QPointer<CStartDialog> watched(dialog);
    QElapsedTimer timer;
    timer.start();
    QTest::mouseClick(FindControlAs<QPushButton>(dialog, CStartDialog::kContinueId), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return watched.isNull() || !watched->isVisible(); }, 2000));
    // The search notices within one pause of 200 ms. The bound is wide, because this machine is shared:
    // it tells "at the next pause" from "after a search over every port", not milliseconds.
    EXPECT_LT(timer.elapsed(), 1000);
    ASSERT_TRUE(h.WaitForPolls(1));
    EXPECT_TRUE(window.MonitorRunning());
    EXPECT_EQ(ShownBaud(window), QStringLiteral("9600"));  // the default profile: nothing was read

    // Polls of a silent modem show nothing; the modem switched on later is read at the next answer.
    ASSERT_TRUE(h.NextPoll());
    EXPECT_EQ(h.person.shown.size(), 1u);
    h.device.off = false;
    h.line.PowerCycle(h.clock.NowMs());
    ASSERT_TRUE(h.PollUntil([&] { return ShownBaud(window) == QStringLiteral("4800"); }));
    EXPECT_EQ(window.CurrentProfile().MYID, 0x0042);
    EXPECT_EQ(h.person.shown.size(), 1u);
}

TEST(StartupTest, ModemFoundByTheStartDialogIsShown) {
    WindowHarness h(ModemWithBaudCode(7));
    h.device.off = true;
    CTavik_SetupDlg& window = h.Create();
    bool finished = false;
    QObject::connect(&window, &CTavik_SetupDlg::startDialogOpened,
                     [&](CStartDialog*) { h.device.off = false; });
    QObject::connect(&window, &CTavik_SetupDlg::startupFinished, [&] { finished = true; });
    window.Initialise();
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished; }, 5000));
    EXPECT_EQ(ShownBaud(window), QStringLiteral("115200"));
    EXPECT_TRUE(window.MonitorRunning());
}

// The real password dialog, answered as an operator would: a wrong password first, then the right one.
TEST(StartupTest, PasswordDialogAnsweredWrongThenRight) {
    sim::ModemSetup setup = ModemWithBaudCode(4);
    setup.password = *Utf8ToCp1251("пароль");
    WindowHarness h(setup, /*scriptedOperator=*/false);
    CTavik_SetupDlg& window = h.Create();
    auto* guiOperator = window.findChild<GuiOperator*>();
    ASSERT_NE(guiOperator, nullptr);
    QStringList answers{QStringLiteral("wrong"), QStringLiteral("пароль")};
    QStringList captions;
    QObject::connect(guiOperator, &GuiOperator::passwordDialogOpened, [&](CPassDlg* dialog) {
        captions << dialog->windowTitle();
        const QString answer = answers.isEmpty() ? QString() : answers.takeFirst();
        // Answered from inside the dialog's own loop, as a person would.
        QTimer::singleShot(0, dialog, [dialog, answer] {
            auto* edit = FindControlAs<QLineEdit>(dialog, CPassDlg::kPasswordId);
            TypeText(edit, answer);
            QTest::mouseClick(FindControlAs<QPushButton>(dialog, 1), Qt::LeftButton);
        });
    });
    window.Initialise();
    ASSERT_TRUE(h.WaitForStartup());
    QCoreApplication::processEvents();
    EXPECT_EQ(captions,
              (QStringList{QStringLiteral("Ошибка авторизации"), QStringLiteral("Ошибка авторизации")}));
    EXPECT_TRUE(answers.isEmpty());
    EXPECT_EQ(ShownBaud(window), QStringLiteral("19200"));
    EXPECT_EQ(window.PasswordText(), QStringLiteral("пароль"));
    EXPECT_TRUE(window.StatusText(StatusBar::kLink).startsWith(QStringLiteral("\"Тавик-Л2\"")));
}

TEST(StartupTest, PortThatCannotBeOpenedIsShownAndTheStartDialogSearches) {
    WindowHarness h;
    h.simDevice.RefuseOpen(true);
    CTavik_SetupDlg& window = h.Create();
    CStartDialog* dialog = nullptr;
    QObject::connect(&window, &CTavik_SetupDlg::startDialogOpened, [&](CStartDialog* d) { dialog = d; });
    window.Initialise();
    EXPECT_EQ(window.StatusText(StatusBar::kPort), QStringLiteral("COM1: Ошибка"));
    EXPECT_EQ(window.StatusText(StatusBar::kLink), QStringLiteral("Нет связи с контроллером"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog != nullptr; }, 5000));

    // The operator picks COM12 in the list: the search opens it and finds the modem there.
    h.simDevice.RefuseOpen(false);
    bool finished = false;
    QObject::connect(&window, &CTavik_SetupDlg::startupFinished, [&] { finished = true; });
    FindControlAs<QComboBox>(dialog, CStartDialog::kPortListId)->setCurrentIndex(11);
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished; }, 5000));
    EXPECT_EQ(window.Port().PortNumber(), 12);
    EXPECT_EQ(h.simDevice.Name(), "/dev/ttyS11");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return window.StatusText(StatusBar::kPort) == QStringLiteral("COM12: ОК"); }, 5000));
}

}  // namespace
}  // namespace tavik::gui::test
