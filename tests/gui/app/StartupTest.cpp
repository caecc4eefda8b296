// The start of the configurator against a simulated modem: with a modem, without one, with a password.

#include <gtest/gtest.h>

#include <cerrno>
#include <QLabel>
#include <QDir>
#include <QFile>

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <vector>

#include "core/data/ProfileFile.h"
#include "core/data/ProgramFolder.h"
#include "core/protocol/Cp1251.h"
#include "gui/Input.h"
#include "gui/access/CPassDlg.h"
#include "gui/app/CComDlg.h"
#include "gui/app/CStartDialog.h"
#include "gui/app/StatusBar.h"
#include "gui/app/WindowHarness.h"
#include "gui/controls/ControlTag.h"
#include "gui/link/GuiOperator.h"
#include "gui/pages/CTab1_Main.h"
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

QString ShownMyId(CTavik_SetupDlg& window) {
    return FindControlAs<QLineEdit>(window.ModemPage(), CTab1_Main::kMyIdId)->text();
}

QString SettingsPath(WindowHarness& h) {
    return h.dir.filePath(QString::fromUtf8(kSettingsFileName));
}

Settings SavedSettings(WindowHarness& h) {
    return LoadSettingsFile(SettingsPath(h).toStdString(), "");
}

// What the previous session left in the program folder: its port choice and, when given, its last
// profile file.
void LeaveLastSession(WindowHarness& h, int comPort, PortMap ports, const std::optional<Profile>& file) {
    Settings settings;
    settings.comPort = comPort;
    settings.ports = std::move(ports);
    if (file) {
        const QString path = h.dir.filePath(QStringLiteral("last.tvk"));
        ASSERT_TRUE(SaveProfileFile(path.toStdString(), *file).ok());
        settings.lastProfile = path.toStdString();
    }
    ASSERT_TRUE(SaveSettingsFile(SettingsPath(h).toStdString(), settings).ok());
}

// The operator opens the drop-down list and takes an entry with Enter, as with the mouse: picking the
// entry that is already shown counts as a choice too.
void PickEntry(QComboBox* list, int index) {
    list->showPopup();
    list->view()->setCurrentIndex(list->model()->index(index, 0));
    QTest::keyClick(list->view(), Qt::Key_Enter);
}

TEST(StartupTest, ModemAnswersProfileAndStatusAreShown) {
    WindowHarness h(ModemWithBaudCode(5));
    CTavik_SetupDlg& window = h.Create();
    window.Initialise();
    ASSERT_TRUE(h.WaitForStartup());
    QCoreApplication::processEvents();

    EXPECT_EQ(window.windowTitle(), QStringLiteral("Tavik-Setup"));
    EXPECT_EQ(ShownBaud(window), QStringLiteral("38400"));
    EXPECT_EQ(window.CurrentProfile().MYID, 0x0042);
    EXPECT_EQ(window.StatusText(WindowHost::Status::Link),
              QStringLiteral("\"Тавик-Л2\". Версия ПО: mcv01.06 prf01.00"));
    EXPECT_EQ(window.StatusText(WindowHost::Status::Version), QStringLiteral("v.1.0.1.7"));
    EXPECT_EQ(window.StatusText(WindowHost::Status::Port), QStringLiteral("COM1 (ttyS0): открыт"));
    EXPECT_TRUE(window.MonitorRunning());
    EXPECT_TRUE(FindControl(&window, ProfileCommands::kReadId)->isEnabled());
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

    // One message: the start dialog says that no modem answered, with no box to acknowledge before it.
    EXPECT_TRUE(h.person.shown.empty()) << (h.person.shown.empty() ? "" : h.person.shown[0].text);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Ошибка связи"));
    EXPECT_TRUE(dialog->findChild<QLabel*>(QStringLiteral("notDetectedText"))->isVisibleTo(dialog));
    EXPECT_FALSE(dialog->findChild<QLabel*>(QStringLiteral("portFailureText"))->isVisibleTo(dialog));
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
    EXPECT_TRUE(h.person.shown.empty());
    h.device.off = false;
    h.line.PowerCycle(h.clock.NowMs());
    ASSERT_TRUE(h.PollUntil([&] { return ShownBaud(window) == QStringLiteral("4800"); }));
    EXPECT_EQ(window.CurrentProfile().MYID, 0x0042);
    EXPECT_TRUE(h.person.shown.empty());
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
    // The second dialog says that the first password was wrong.
    EXPECT_EQ(captions, (QStringList{QStringLiteral("Ошибка авторизации"), QStringLiteral("Неверный пароль")}));
    EXPECT_TRUE(answers.isEmpty());
    EXPECT_EQ(ShownBaud(window), QStringLiteral("19200"));
    EXPECT_EQ(window.PasswordText(), QStringLiteral("пароль"));
    EXPECT_TRUE(window.StatusText(WindowHost::Status::Link).startsWith(QStringLiteral("\"Тавик-Л2\"")));
}

TEST(StartupTest, PortThatCannotBeOpenedIsShownAndTheStartDialogSearches) {
    WindowHarness h;
    h.simDevice.RefuseOpen(true);
    CTavik_SetupDlg& window = h.Create();
    CStartDialog* dialog = nullptr;
    QObject::connect(&window, &CTavik_SetupDlg::startDialogOpened, [&](CStartDialog* d) { dialog = d; });
    window.Initialise();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return window.StatusText(WindowHost::Status::Port) == QStringLiteral("COM1 (ttyS0): не открыт");
        },
        5000));
    EXPECT_EQ(window.StatusText(WindowHost::Status::Link), QStringLiteral("COM-порт не открыт"))
        << "not the controller's fault";
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog != nullptr; }, 5000));

    // The operator picks COM12 in the list: the search opens it and finds the modem there.
    h.simDevice.RefuseOpen(false);
    bool finished = false;
    QObject::connect(&window, &CTavik_SetupDlg::startupFinished, [&] { finished = true; });
    PickEntry(FindControlAs<QComboBox>(dialog, CStartDialog::kPortListId), 11);
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished; }, 5000));
    EXPECT_EQ(Room<LinkCommands>(window).CurrentPort(), 12);
    EXPECT_EQ(h.simDevice.Name(), "/dev/ttyS11");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return window.StatusText(WindowHost::Status::Port) == QStringLiteral("COM12 (ttyS11): открыт");
        },
        5000));
}

// A modem that answers but whose login the operator cancels is found; what it sent is no profile, so the
// pages keep the last file's profile, and a later write sends that, not a record of zeros.
TEST(StartupTest, CancelledLoginEndsTheStartDialogAsFoundAndKeepsTheFilesProfile) {
    sim::ModemSetup setup = ModemWithBaudCode(4);
    setup.password = "1234";
    WindowHarness h(setup);
    Profile fromFile = sim::DefaultSimProfile(0x0777);
    fromFile.PortCfg = BaudCode.Set(fromFile.PortCfg, 6);
    LeaveLastSession(h, 1, {}, fromFile);
    h.device.off = true;
    CTavik_SetupDlg& window = h.Create();
    int dialogResult = -1;
    QObject::connect(&window, &CTavik_SetupDlg::startDialogOpened, [&](CStartDialog* dialog) {
        QObject::connect(dialog, &QDialog::finished, [&](int result) { dialogResult = result; });
        h.device.off = false;  // the modem answers now; the operator cancels its login
    });
    bool finished = false;
    QObject::connect(&window, &CTavik_SetupDlg::startupFinished, [&] { finished = true; });
    window.Initialise();
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished; }, 5000));

    EXPECT_EQ(dialogResult, CStartDialog::kFound);
    EXPECT_EQ(h.person.passwordCaptions.size(), 1u);
    EXPECT_EQ(window.CurrentProfile(), fromFile);
    EXPECT_EQ(ShownMyId(window), QStringLiteral("0777"));
    EXPECT_EQ(ShownBaud(window), QStringLiteral("57600"));

    // Written once the operator gives the password: the pages over the modem's own profile.
    const Profile before = h.ModemProfile();
    h.person.passwords.push_back(std::string("1234"));
    EXPECT_EQ(h.WriteProfile(), ProfileWrite::Outcome::Written);
    const Profile written = h.ModemProfile();
    EXPECT_EQ(h.trace.Answers("SetProfile"), 1);
    EXPECT_EQ(written.MYID, 0x0777);
    EXPECT_EQ(BaudCode.Get(written.PortCfg), 6u);
    EXPECT_EQ(written.WorkFreq, fromFile.WorkFreq);
    EXPECT_EQ(written.Gain, before.Gain);  // a field no page shows keeps the modem's value
}

// The port number the last session chose survives a start that opens the last profile file before the
// port, whether that port can be opened or not.
TEST(StartupTest, PortChosenLastIsOpenedAndKeptWhenALastProfileFileExists) {
    for (const bool portWorks : {true, false}) {
        SCOPED_TRACE(portWorks ? "port opens" : "port refused");
        WindowHarness h(ModemWithBaudCode(3));
        LeaveLastSession(h, 5, {{5, "/dev/ttyUSB3"}}, sim::DefaultSimProfile(0x0777));
        h.simDevice.RefuseOpen(!portWorks);
        CTavik_SetupDlg& window = h.Create();
        window.Initialise();
        EXPECT_EQ(Room<LinkCommands>(window).CurrentPort(), 5);
        const QString portState = portWorks ? QStringLiteral("COM5 (ttyUSB3): открыт") : QStringLiteral("COM5 (ttyUSB3): не открыт");
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return window.StatusText(WindowHost::Status::Port) == portState; }, 5000))
            << window.StatusText(WindowHost::Status::Port).toStdString();
        const Settings saved = SavedSettings(h);
        EXPECT_EQ(saved.comPort, 5);
        EXPECT_EQ(saved.ports, (PortMap{{5, "/dev/ttyUSB3"}}));
        EXPECT_EQ(saved.lastProfile, h.dir.filePath(QStringLiteral("last.tvk")).toStdString());
        if (portWorks) {
            ASSERT_TRUE(h.WaitForStartup());
            EXPECT_EQ(h.simDevice.Name(), "/dev/ttyUSB3");
            EXPECT_EQ(SavedSettings(h).comPort, 5);
        }
    }
}

// A settings file the window could not read (a valid one with 20 MiB appended) is not overwritten by the
// settings of this start: it is kept beside the new one and the operator is told where, once.
TEST(StartupTest, UnreadableSettingsFileIsSetAsideNotOverwritten) {
    WindowHarness h;
    LeaveLastSession(h, 5, {{5, "/dev/ttyUSB3"}}, std::nullopt);
    QFile file(SettingsPath(h));
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write(QByteArray(20 << 20, ' '));
    file.close();
    const QByteArray original = [&] {
        QFile f(SettingsPath(h));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();

    CTavik_SetupDlg& window = h.Create();
    window.Initialise();
    ASSERT_TRUE(h.WaitForStartup());

    const QStringList aside =
        QDir(h.dir.path())
            .entryList({QString::fromUtf8(kSettingsFileName) + QStringLiteral(".unreadable-*")});
    ASSERT_EQ(aside.size(), 1);
    QFile kept(h.dir.filePath(aside[0]));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), original);
    int notices = 0;
    for (const auto& m : h.person.shown)
        notices += m.text.find(aside[0].toStdString()) != std::string::npos;
    EXPECT_EQ(notices, 1);
    // The window saved fresh settings in the file's place, and they read.
    FileResult read;
    LoadSettingsFile(SettingsPath(h).toStdString(), "", &read);
    EXPECT_TRUE(read.ok());
}

// Picking the entry of the current port in the start dialog does not reopen it, even while it is not
// open; another entry is opened at once.
TEST(StartupTest, StartDialogReopensOnlyWhenAnotherPortIsPicked) {
    WindowHarness h;
    h.simDevice.RefuseOpen(true);
    CTavik_SetupDlg& window = h.Create();
    CStartDialog* dialog = nullptr;
    QObject::connect(&window, &CTavik_SetupDlg::startDialogOpened, [&](CStartDialog* d) { dialog = d; });
    window.Initialise();
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog != nullptr; }, 5000));
    auto* list = FindControlAs<QComboBox>(dialog, CStartDialog::kPortListId);
    // Every round of the search tries to reopen the missing port for its request; a port the operator
    // picks is opened before the request and, failing, says so in a box.
    const auto boxes = [&] {
        return std::count_if(h.person.shown.begin(), h.person.shown.end(),
                             [](const auto& m) { return m.text == "Ошибка соеденения с СОМ-портом!"; });
    };
    PickEntry(list, 0);
    const int opens = h.device.opens.load();
    ASSERT_TRUE(QTest::qWaitFor([&] { return h.device.opens.load() >= opens + 3; }, 5000));
    EXPECT_EQ(boxes(), 0);
    EXPECT_EQ(window.StatusText(WindowHost::Status::Port), QStringLiteral("COM1 (ttyS0): не открыт"));

    PickEntry(list, 2);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return window.StatusText(WindowHost::Status::Port) == QStringLiteral("COM3 (ttyS2): не открыт");
        },
        5000));
    // The box follows the port state.
    EXPECT_TRUE(QTest::qWaitFor([&] { return boxes() == 1; }, 5000));
    EXPECT_EQ(Room<LinkCommands>(window).CurrentPort(), 3);
    h.simDevice.RefuseOpen(false);
    QTest::mouseClick(FindControlAs<QPushButton>(dialog, CStartDialog::kContinueId), Qt::LeftButton);
    ASSERT_TRUE(h.WaitForStartup());
}

// Started with a device path: that device is an entry of every port list under the first free number
// and the selected one there, so OK without a change keeps it, and it can be chosen again.
class CommandLinePortTest : public ::testing::Test {
  protected:
    static constexpr const char* kDevice = "/dev/pts/7";
    CommandLinePortTest() {
        LeaveLastSession(h, 5, {{2, "/dev/ttyUSB0"}}, std::nullopt);
        h.environment.devicePath = kDevice;
        // COM1's default device exists, COM2 is an adapter: COM3 is the first free number.
        h.environment.deviceExists = [](const std::string& path) { return path == "/dev/ttyS0"; };
    }
    // Runs "Установки..." and answers its dialog with answer; returns the entries it showed and the
    // entry it preselected.
    std::pair<QStringList, QString> RunPortDialog(const std::function<void(CComDlg&)>& answer) {
        QStringList entries;
        QString preselected;
        QTimer::singleShot(0, h.window.get(), [&] {
            auto* dialog = h.window->findChild<CComDlg*>();
            ASSERT_NE(dialog, nullptr);
            auto* list = FindControlAs<QComboBox>(dialog, CComDlg::kPortListId);
            for (int i = 0; i < list->count(); ++i)
                entries << list->itemText(i);
            preselected = list->currentText();
            answer(*dialog);
        });
        h.window->Action(LinkCommands::kPortCommand)->trigger();
        EXPECT_TRUE(h.Idle());
        return {entries, preselected};
    }
    static void PressOk(CComDlg& dialog) {
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("okButton")), Qt::LeftButton);
    }

    WindowHarness h;
};

TEST_F(CommandLinePortTest, PortDialogShowsTheDeviceInUseAndOkWithoutAChangeKeepsIt) {
    CTavik_SetupDlg& window = h.Create();
    window.Initialise();
    ASSERT_TRUE(h.WaitForStartup());
    EXPECT_EQ(h.simDevice.Name(), kDevice);
    EXPECT_EQ(window.StatusText(WindowHost::Status::Port), QStringLiteral("COM3 (pts/7): открыт"));

    const auto [entries, preselected] = RunPortDialog(PressOk);
    ASSERT_EQ(entries.size(), PortNames::kMaxPort);
    EXPECT_EQ(entries[1], QStringLiteral("COM2 (/dev/ttyUSB0)"));
    EXPECT_EQ(entries[2], QStringLiteral("COM3 (/dev/pts/7)"));
    EXPECT_EQ(preselected, QStringLiteral("COM3 (/dev/pts/7)"));
    EXPECT_EQ(h.simDevice.Name(), kDevice);
    EXPECT_EQ(window.StatusText(WindowHost::Status::Port), QStringLiteral("COM3 (pts/7): открыт"));
    EXPECT_EQ(SavedSettings(h).comPort, 5);
    EXPECT_EQ(SavedSettings(h).ports, (PortMap{{2, "/dev/ttyUSB0"}}));
    EXPECT_TRUE(window.MonitorRunning());

    // Another port is the operator's choice and is kept; the device of the start is a way back.
    RunPortDialog([](CComDlg& dialog) {
        FindControlAs<QComboBox>(&dialog, CComDlg::kPortListId)->setCurrentIndex(0);
        PressOk(dialog);
    });
    EXPECT_EQ(h.simDevice.Name(), "/dev/ttyS0");
    EXPECT_EQ(SavedSettings(h).comPort, 1);
    RunPortDialog([](CComDlg& dialog) {
        FindControlAs<QComboBox>(&dialog, CComDlg::kPortListId)->setCurrentIndex(2);
        PressOk(dialog);
    });
    EXPECT_EQ(h.simDevice.Name(), kDevice);
    EXPECT_EQ(window.StatusText(WindowHost::Status::Port), QStringLiteral("COM3 (pts/7): открыт"));
    EXPECT_EQ(SavedSettings(h).comPort, 1);
    EXPECT_EQ(SavedSettings(h).ports, (PortMap{{2, "/dev/ttyUSB0"}}));
}

TEST_F(CommandLinePortTest, StartDialogPreselectsTheDeviceInUse) {
    h.device.off = true;
    CTavik_SetupDlg& window = h.Create();
    CStartDialog* dialog = nullptr;
    QObject::connect(&window, &CTavik_SetupDlg::startDialogOpened, [&](CStartDialog* d) { dialog = d; });
    window.Initialise();
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog != nullptr; }, 5000));
    auto* list = FindControlAs<QComboBox>(dialog, CStartDialog::kPortListId);
    EXPECT_EQ(list->currentText(), QStringLiteral("COM3 (/dev/pts/7)"));
    const int opens = h.device.opens.load();
    PickEntry(list, 2);
    h.device.off = false;
    ASSERT_TRUE(h.WaitForStartup());
    EXPECT_EQ(h.device.opens.load(), opens);
    EXPECT_EQ(h.simDevice.Name(), kDevice);
    EXPECT_EQ(SavedSettings(h).comPort, 5);
}

}  // namespace
}  // namespace tavik::gui::test

namespace tavik::gui::test {
namespace {

// A port that cannot be opened says why: at start in the start dialog, and in a box when the operator
// chose it.
TEST(StartupTest, APortThatCannotBeOpenedSaysWhyInTheStartDialogAndWhenChosen) {
    WindowHarness h(ModemWithBaudCode(2));
    h.simDevice.RefuseOpen(true, OpenFailure{OpenFailure::Kind::Permission, EACCES, "dialout", false, ""});
    CTavik_SetupDlg& window = h.Create();
    CStartDialog* dialog = nullptr;
    QObject::connect(&window, &CTavik_SetupDlg::startDialogOpened, [&](CStartDialog* d) { dialog = d; });
    window.Initialise();
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog != nullptr; }, 5000));
    auto* why = dialog->findChild<QLabel*>(QStringLiteral("portFailureText"));
    ASSERT_NE(why, nullptr);
    EXPECT_TRUE(why->isVisible());
    // The reason leads: "no modem detected" would send the operator to the cable.
    EXPECT_FALSE(dialog->findChild<QLabel*>(QStringLiteral("notDetectedText"))->isVisible());
    EXPECT_TRUE(h.person.shown.empty());
    EXPECT_TRUE(why->text().contains(QStringLiteral("принадлежит группе dialout"))) << why->text().toStdString();
    EXPECT_TRUE(why->text().contains(QStringLiteral("sudo usermod -aG dialout $USER")));
    EXPECT_TRUE(why->text().contains(QStringLiteral("войдите в систему заново")));

    QPointer<CStartDialog> watched(dialog);
    QTest::mouseClick(FindControlAs<QPushButton>(dialog, CStartDialog::kContinueId), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return watched.isNull() || !watched->isVisible(); }, 2000));
    ASSERT_TRUE(h.Idle());

    h.simDevice.RefuseOpen(true, OpenFailure{OpenFailure::Kind::Busy, EBUSY, "", false, "tavik-setup (PID 77)"});
    h.person.shown.clear();
    Room<LinkCommands>(window).ChoosePort(2);
    ASSERT_TRUE(h.Idle());
    ASSERT_EQ(h.person.shown.size(), 1u);
    const std::string& text = h.person.shown[0].text;
    EXPECT_EQ(text.rfind("Выбранный COM-порт не найден или занят.\n\n", 0), 0u) << text;
    EXPECT_NE(text.find("занят программой tavik-setup (PID 77)."), std::string::npos) << text;

    // A port that opens says nothing more.
    h.simDevice.RefuseOpen(false);
    h.person.shown.clear();
    Room<LinkCommands>(window).ChoosePort(1);
    ASSERT_TRUE(h.Idle());
    EXPECT_TRUE(h.person.shown.empty());
}

// A device of group root that only its owner may open (a pseudo-terminal of another user): the start dialog
// never advises joining group root; it names the owner and the mode, and what would help.
TEST(StartupTest, ADeviceOfGroupRootIsNeverAnsweredWithJoiningRoot) {
    const struct {
        const char* name;
        OpenFailure why;
        std::vector<QString> says;
    } cases[] = {
        {"pseudo-terminal, mode 600",
         {OpenFailure::Kind::Permission, EACCES, "root", false, "", "root", 0600, true},
         {QStringLiteral(
              "принадлежит пользователю root и группе root, права 0600 (rw-------), поэтому открыть "
              "его может только root."),
          QStringLiteral("Псевдотерминал открывается только для пользователя, который его создал")}},
        {"adapter of root:root, mode 660",
         {OpenFailure::Kind::Permission, EACCES, "root", false, "", "root", 0660, false},
         {QStringLiteral("могут только root и члены группы root."),
          QStringLiteral("/usr/lib/udev/rules.d/70-tavik-serial.rules"), QStringLiteral("группу dialout")}},
    };
    for (const auto& c : cases) {
        WindowHarness h(ModemWithBaudCode(2));
        h.simDevice.RefuseOpen(true, c.why);
        CTavik_SetupDlg& window = h.Create();
        CStartDialog* dialog = nullptr;
        QObject::connect(&window, &CTavik_SetupDlg::startDialogOpened, [&](CStartDialog* d) { dialog = d; });
        window.Initialise();
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog != nullptr; }, 5000)) << c.name;
        auto* why = dialog->findChild<QLabel*>(QStringLiteral("portFailureText"));
        ASSERT_NE(why, nullptr) << c.name;
        const QString text = why->text();
        EXPECT_FALSE(text.contains(QStringLiteral("usermod"))) << c.name << ": " << text.toStdString();
        for (const QString& part : c.says)
            EXPECT_TRUE(text.contains(part))
                << c.name << ": " << text.toStdString() << "\n  lacks: " << part.toStdString();
        QTest::mouseClick(FindControlAs<QPushButton>(dialog, CStartDialog::kContinueId), Qt::LeftButton);
        ASSERT_TRUE(h.Idle());
    }
}

}  // namespace
}  // namespace tavik::gui::test
