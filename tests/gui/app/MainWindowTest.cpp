// The main window once it runs: the link monitor, reading and writing the profile, the keyboard, the
// profile files and the password change, against a simulated modem.

#include <gtest/gtest.h>

#include <map>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTemporaryDir>
#include <QUrl>
#include <QVBoxLayout>

#include "core/data/NotAFile.h"
#include "core/data/ProfileFile.h"
#include "core/profile/ProfileText.h"
#include "core/profile/ProfileUnits.h"
#include "core/protocol/Cp1251.h"
#include "gui/app/StatusBar.h"
#include "gui/app/WindowHarness.h"
#include "gui/controls/CClrButton.h"
#include "gui/controls/ControlTag.h"
#include "gui/controls/UiText.h"
#include "gui/pages/CTab1_Main.h"
#include "gui/pages/CTab2_Com.h"
#include "gui/pages/CTab3_Air.h"

namespace tavik::gui::test {
namespace {

// A page whose values are never valid, standing in for a page with a wrong entry.
class InvalidPage : public ProfilePage {
  public:
    void LoadProfile(const Profile&) override {}
    bool StoreProfile(Profile& profile) override {
        profile.PacLen = 99;  // must never reach the modem
        return false;
    }
};

class RunningWindowTest : public ::testing::Test {
  protected:
    RunningWindowTest() {
        h.Create().Initialise();
        EXPECT_TRUE(h.WaitForStartup());
        QCoreApplication::processEvents();
    }
    CTavik_SetupDlg& W() { return *h.window; }
    QWidget* Control(int id) { return FindControl(&W(), id); }
    QComboBox* Baud() { return FindControlAs<QComboBox>(W().PortPage(), CTab2_Com::kBaudId); }

    WindowHarness h;
};

TEST_F(RunningWindowTest, ModemSwitchedOffAndOnIsReadAgainWithoutABox) {
    const int reads = h.trace.Answers("GetProfile");
    h.device.off = true;
    ASSERT_TRUE(h.NextPoll());
    ASSERT_TRUE(h.NextPoll());
    EXPECT_TRUE(h.person.shown.empty());
    EXPECT_TRUE(Control(ProfileCommands::kReadId)->isEnabled());
    EXPECT_TRUE(Control(ProfileCommands::kWriteId)->isEnabled());

    // Someone changed the modem meanwhile: the answer after the silence brings the new profile.
    h.line.Locked([](sim::AirNetwork& air) {
        air.Local().profile.PortCfg = BaudCode.Set(air.Local().profile.PortCfg, 0);
    });
    h.device.off = false;
    h.line.PowerCycle(h.clock.NowMs());
    ASSERT_TRUE(h.PollUntil([&] { return Baud()->currentText() == QStringLiteral("1200"); }));
    EXPECT_EQ(h.trace.Answers("GetProfile"), reads + 1);
    EXPECT_TRUE(h.person.shown.empty());
}

TEST_F(RunningWindowTest, UnusablePortDisablesTheProfileButtonsUntilItWorksAgain) {
    h.simDevice.Unplug();
    h.simDevice.RefuseOpen(true);
    ASSERT_TRUE(h.NextPoll());
    ASSERT_TRUE(h.NextPoll());
    EXPECT_FALSE(Control(ProfileCommands::kReadId)->isEnabled());
    EXPECT_FALSE(Control(ProfileCommands::kWriteId)->isEnabled());
    EXPECT_EQ(W().StatusText(WindowHost::Status::Port), QStringLiteral("COM1 (ttyS0): не открыт"));

    h.simDevice.Unplug(false);
    h.simDevice.RefuseOpen(false);
    ASSERT_TRUE(h.NextPoll());
    ASSERT_TRUE(h.NextPoll());
    EXPECT_TRUE(Control(ProfileCommands::kReadId)->isEnabled());
    EXPECT_EQ(W().StatusText(WindowHost::Status::Port), QStringLiteral("COM1 (ttyS0): открыт"));
}

TEST_F(RunningWindowTest, ReadButtonStopsTheMonitorReadsAndStartsItAgain) {
    h.line.Locked([](sim::AirNetwork& air) {
        air.Local().profile.PortCfg = BaudCode.Set(air.Local().profile.PortCfg, 6);
    });
    const int polls = h.gate.Arrivals();
    QTest::mouseClick(static_cast<QPushButton*>(Control(ProfileCommands::kReadId)), Qt::LeftButton);
    ASSERT_TRUE(h.Idle());
    EXPECT_EQ(Baud()->currentText(), QStringLiteral("57600"));
    EXPECT_TRUE(W().MonitorRunning());
    // The restarted monitor polls again.
    EXPECT_TRUE(h.WaitForPolls(polls + 1));
}

TEST_F(RunningWindowTest, WriteSendsThePagesOverTheModemsProfile) {
    // A field no page shows changes in the modem meanwhile; it must survive the write.
    h.line.Locked([](sim::AirNetwork& air) { air.Local().profile.Gain = 0x5A; });
    Baud()->setCurrentIndex(7);
    QTest::mouseClick(static_cast<QPushButton*>(Control(ProfileCommands::kWriteId)), Qt::LeftButton);
    ASSERT_TRUE(h.Idle());
    const Profile stored = h.ModemProfile();
    EXPECT_EQ(BaudCode.Get(stored.PortCfg), 7u);
    EXPECT_EQ(stored.Gain, 0x5A);
    EXPECT_EQ(h.trace.Answers("SetProfile"), 1);
    EXPECT_TRUE(Control(ProfileCommands::kWriteId)->isEnabled());
    EXPECT_TRUE(W().MonitorRunning());
}

// The status bar's last part says where the pages' profile came from and when; a write names every field
// it changed, those the pages' rules changed along with a typed one included.
TEST_F(RunningWindowTest, ProfilePartSaysWhatWasReadOrWrittenAndWhen) {
    const QRegularExpression read(QStringLiteral("^Профиль считан \\d\\d:\\d\\d:\\d\\d$"));
    EXPECT_TRUE(read.match(W().StatusText(WindowHost::Status::Profile)).hasMatch())
        << W().StatusText(WindowHost::Status::Profile).toStdString();
    auto* pacLen = FindControlAs<QLineEdit>(W().ModemPage(), CTab1_Main::kPacLenId);
    pacLen->setFocus();
    pacLen->selectAll();
    QTest::keyClicks(pacLen, QStringLiteral("100"));
    QTest::keyClick(pacLen, Qt::Key_Tab);
    QTest::mouseClick(static_cast<QPushButton*>(Control(ProfileCommands::kWriteId)), Qt::LeftButton);
    ASSERT_TRUE(h.Idle());
    ASSERT_EQ(h.ModemProfile().PacLen, 100);
    const QString written = W().StatusText(WindowHost::Status::Profile);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Профиль записан \\d\\d:\\d\\d:\\d\\d, изменены: "))
                    .match(written)
                    .hasMatch())
        << written.toStdString();
    EXPECT_TRUE(written.contains(QStringLiteral("PacLen"))) << written.toStdString();
    QTest::mouseClick(static_cast<QPushButton*>(Control(ProfileCommands::kWriteId)), Qt::LeftButton);
    ASSERT_TRUE(h.Idle());
    EXPECT_FALSE(W().StatusText(WindowHost::Status::Profile).contains(QStringLiteral("изменены")))
        << "nothing changed the second time";
}

// A modem whose login was cancelled at start sent no profile: the pages hold default values nobody chose.
// They are not written, no filter shows as in use, and the password cannot be set from here.
TEST(DefaultProfileTest, IsNeitherShownAsAModemsNorWritten) {
    sim::ModemSetup setup;
    setup.password = "1234";
    WindowHarness h(setup);
    CTavik_SetupDlg& window = h.Create();
    window.Initialise();
    ASSERT_TRUE(h.WaitForStartup());
    QCoreApplication::processEvents();
    ASSERT_FALSE(h.person.passwordCaptions.empty()) << "a login was asked for and cancelled";
    EXPECT_EQ(window.StatusText(WindowHost::Status::Profile), QStringLiteral("Профиль по умолчанию"));
    auto* filters = window.ModemPage()->findChild<CClrButton*>(QStringLiteral("filtersButton"));
    ASSERT_NE(filters, nullptr);
    EXPECT_NE(filters->FaceColour(), QColor(255, 0, 0)) << "no filter is in use in the default profile";
    EXPECT_FALSE(window.findChild<QPushButton*>(QStringLiteral("passwordButton"))->isEnabled());

    h.person.shown.clear();
    h.person.passwords.push_back(std::string("1234"));  // a write would log in and go through
    EXPECT_FALSE(Room<ProfileCommands>(window).Write());
    ASSERT_TRUE(h.Idle());
    EXPECT_EQ(h.trace.Requests("SetProfile"), 0);
    ASSERT_EQ(h.person.shown.size(), 1u);
    EXPECT_EQ(h.person.shown[0].text.rfind("На страницах профиль по умолчанию", 0), 0u)
        << h.person.shown[0].text;
}

TEST_F(RunningWindowTest, WriteWithAnInvalidPageSendsNothingAndSaysSo) {
    W().AddPage(WindowHost::Tab::Modem, new InvalidPage);
    const Profile before = h.ModemProfile();
    Baud()->setCurrentIndex(0);
    EXPECT_EQ(h.WriteProfile(), ProfileWrite::Outcome::Invalid);
    ASSERT_EQ(h.person.shown.size(), 1u);
    EXPECT_EQ(h.person.shown[0].text, "Профиль заполнен неверно!");
    EXPECT_EQ(h.person.shown[0].icon, MessageIcon::Error);
    EXPECT_EQ(h.trace.Requests("SetProfile"), 0);
    EXPECT_EQ(h.ModemProfile(), before);
    EXPECT_TRUE(Control(ProfileCommands::kWriteId)->isEnabled());
    EXPECT_TRUE(W().MonitorRunning());
}

// A file's broadcast MYID and a frequency in no band used to be written as they stood (the Air page put a
// band edge in the frequency's place); the write holds to the field table as tavikctl does, names the
// fields, and the operator corrects them.
TEST_F(RunningWindowTest, WriteRefusesTheFieldsTheTableRefusesAndNamesThem) {
    const Profile before = h.ModemProfile();
    Profile file = before;
    file.MYID = 0x12FF;
    file.WorkFreq = file.TxFreq = KhzToFreqCode(500000);
    const QString path = h.dir.filePath(QStringLiteral("odd.tvk"));
    ASSERT_TRUE(tavik::SaveProfileFile(path.toStdString(), file).ok());
    ASSERT_TRUE(W().OpenProfileFile(path));
    auto* frequency = FindControlAs<QLineEdit>(W().AirPage(), CTab3_Air::kFrequencyId);
    EXPECT_EQ(frequency->text(), QStringLiteral("500000")) << "shown as the file holds it";

    EXPECT_EQ(h.WriteProfile(), ProfileWrite::Outcome::Invalid);
    ASSERT_EQ(h.person.shown.size(), 1u);
    EXPECT_EQ(h.person.shown[0].text,
              "Профиль не записан: поля ниже не принимаются. Исправьте их и запишите снова.\n\n"
              "MYID: 12FF — широковещательный адрес\n"
              "WorkFreq: 500000 кГц — вне диапазонов частот (402–406, 412–427, 433–447, 450–469 МГц)\n"
              "TxFreq: 500000 кГц — вне диапазонов частот (402–406, 412–427, 433–447, 450–469 МГц)");
    EXPECT_EQ(h.person.shown[0].icon, MessageIcon::Error);
    EXPECT_EQ(h.trace.Requests("SetProfile"), 0);
    EXPECT_EQ(h.ModemProfile(), before);

    // Corrected, it goes.
    FindControlAs<QLineEdit>(W().ModemPage(), CTab1_Main::kMyIdId)->setText(QStringLiteral("0203"));
    frequency->setText(QStringLiteral("440000"));
    h.person.shown.clear();
    EXPECT_EQ(h.WriteProfile(), ProfileWrite::Outcome::Written);
    EXPECT_TRUE(h.person.shown.empty());
    EXPECT_EQ(h.ModemProfile().MYID, 0x0203);
    EXPECT_EQ(FreqCodeToKhz(h.ModemProfile().WorkFreq), 440000);
}

// A frequency typed in another band than the modem's (420000 on a modem at 433920) used to become 433000,
// the band's edge, and be written. It is written as typed, only once the operator confirms the new band.
TEST_F(RunningWindowTest, AnotherBandIsWrittenOnlyWhenTheOperatorConfirmsIt) {
    const Profile before = h.ModemProfile();
    ASSERT_EQ(FreqCodeToKhz(before.WorkFreq), 433920);
    auto* frequency = FindControlAs<QLineEdit>(W().AirPage(), CTab3_Air::kFrequencyId);
    frequency->setText(QStringLiteral("420000"));
    const std::string question =
        "Частота 420000 кГц лежит в диапазоне 412–427 МГц, а радиомодем работает в "
        "диапазоне 433–447 МГц (433920 кГц). Сменить диапазон и записать профиль?";
    h.person.answers = {false};
    EXPECT_EQ(h.WriteProfile(), ProfileWrite::Outcome::Invalid);
    ASSERT_EQ(h.person.questions.size(), 1u);
    EXPECT_EQ(h.person.questions[0], question);
    EXPECT_TRUE(h.person.shown.empty()) << "a kept band needs no other word";
    EXPECT_EQ(h.ModemProfile(), before);

    h.person.answers = {true};
    EXPECT_EQ(h.WriteProfile(), ProfileWrite::Outcome::Written);
    EXPECT_EQ(FreqCodeToKhz(h.ModemProfile().WorkFreq), 420000);
    EXPECT_EQ(h.ModemProfile().TxFreq, h.ModemProfile().WorkFreq);

    // Within the band nothing is asked.
    h.person.questions.clear();
    frequency->setText(QStringLiteral("425000"));
    EXPECT_EQ(h.WriteProfile(), ProfileWrite::Outcome::Written);
    EXPECT_TRUE(h.person.questions.empty());
}

// The read of a modem that does not answer waits on the link worker, not on the window: while the
// transaction still waits, a click on a tab changes the tab at once, and a click made just as the read
// ends is handled too. Meanwhile the window is busy: wait cursor, commands that need the modem refused.
TEST_F(RunningWindowTest, ReadOfASilentModemKeepsTheWindowLiveAndLosesNoClick) {
    const Profile shown = W().CurrentProfile();
    QTabBar* bar = W().Tabs()->tabBar();
    ASSERT_EQ(W().Tabs()->currentIndex(), int(WindowHost::Tab::Modem));
    h.device.off = true;
    h.device.Hold();
    QTest::mouseClick(static_cast<QPushButton*>(Control(ProfileCommands::kReadId)), Qt::LeftButton);
    ASSERT_TRUE(h.device.WaitUntilHeld());

    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(int(WindowHost::Tab::Port)).center());
    EXPECT_EQ(W().Tabs()->currentIndex(), int(WindowHost::Tab::Port));
    EXPECT_TRUE(h.device.Held()) << "the tab must change while the read still waits";
    EXPECT_TRUE(W().Busy());
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    EXPECT_FALSE(Control(ProfileCommands::kReadId)->isEnabled());
    EXPECT_FALSE(Control(ProfileCommands::kWriteId)->isEnabled());
    EXPECT_FALSE(W().Action(LinkCommands::kPortCommand)->isEnabled());
    EXPECT_FALSE(W().findChild<QPushButton*>(QStringLiteral("passwordButton"))->isEnabled());
    EXPECT_TRUE(W().Action(CTavik_SetupDlg::kOpenCommand)->isEnabled());

    // A click queued as the window system queues it, then the line lets the transaction go on.
    const QPoint air = bar->tabRect(int(WindowHost::Tab::Air)).center();
    QCoreApplication::postEvent(bar, new QMouseEvent(QEvent::MouseButtonPress, air, bar->mapToGlobal(air),
                                                     Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(bar, new QMouseEvent(QEvent::MouseButtonRelease, air, bar->mapToGlobal(air),
                                                     Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
    h.device.Release();
    ASSERT_TRUE(h.Idle());
    EXPECT_EQ(W().Tabs()->currentIndex(), int(WindowHost::Tab::Air));

    // The silence is told once; the pages keep what they showed; the window takes commands again.
    ASSERT_EQ(h.person.shown.size(), 1u);
    EXPECT_EQ(h.person.shown[0].text, "Радиомодем не отвечает.");
    EXPECT_EQ(W().CurrentProfile(), shown);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(Control(ProfileCommands::kReadId)->isEnabled());
    EXPECT_TRUE(W().Action(LinkCommands::kPortCommand)->isEnabled());
    EXPECT_TRUE(W().MonitorRunning());
}

TEST_F(RunningWindowTest, EscapeNeverClosesTheWindowButExitDoes) {
    QTest::keyClick(&W(), Qt::Key_Escape);
    QTest::keyClick(Control(CTab2_Com::kPortTimeoutId), Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_TRUE(W().isVisible());
    EXPECT_EQ(W().result(), 0);

    W().Action(CTavik_SetupDlg::kExitCommand)->trigger();
    EXPECT_FALSE(W().isVisible());
    EXPECT_EQ(W().result(), QDialog::Accepted);
    EXPECT_FALSE(W().MonitorRunning());
}

TEST_F(RunningWindowTest, IdentificationTabHidesTheProfileButtons) {
    W().Tabs()->setCurrentIndex(int(WindowHost::Tab::Identification));
    EXPECT_FALSE(Control(ProfileCommands::kReadId)->isVisible());
    W().Tabs()->setCurrentIndex(int(WindowHost::Tab::Port));
    EXPECT_TRUE(Control(ProfileCommands::kReadId)->isVisible());
    QStringList captions;
    for (int i = 0; i < W().Tabs()->count(); ++i)
        captions << W().Tabs()->tabText(i);
    EXPECT_EQ(captions, (QStringList{QStringLiteral("Модем"), QStringLiteral("Эфир"), QStringLiteral("Порт"),
                                     QStringLiteral("Статистика"), QStringLiteral("Идентификация")}));
}

TEST_F(RunningWindowTest, ProfileFilesRoundTripAndAreRememberedForTheNextStart) {
    Baud()->setCurrentIndex(1);
    const QString path = h.dir.filePath(QStringLiteral("one.tvk"));
    h.environment.chooseProfileFile = [&](QWidget*, bool) { return path; };
    ASSERT_TRUE(W().SaveProfileFile(path));
    Profile onDisk;
    ASSERT_TRUE(LoadProfileFile(path.toStdString(), onDisk).ok());
    EXPECT_EQ(BaudCode.Get(onDisk.PortCfg), 1u);
    EXPECT_EQ(onDisk, W().CurrentProfile());

    Baud()->setCurrentIndex(3);
    ASSERT_TRUE(W().OpenProfileFile(path));
    EXPECT_EQ(Baud()->currentText(), QStringLiteral("2400"));
    EXPECT_EQ(W().CurrentSettings().lastProfile, path.toStdString());

    // The next start shows the file's profile before the modem is read.
    W().close();
    WindowHarness next;
    next.device.off = true;
    next.environment.programFolder = h.dir.path().toStdString();
    next.Create();
    next.window->Initialise();
    EXPECT_EQ(FindControlAs<QComboBox>(next.window->PortPage(), CTab2_Com::kBaudId)->currentText(),
              QStringLiteral("2400"));
}

// The text that tavikctl's profile export writes used to open as a record (MYID 6620, the bytes "# ", and
// dozens of fields of nonsense). It is offered for import instead, and a file that is no whole record is
// said to be one before its values are shown.
TEST_F(RunningWindowTest, OpenRecognisesTheTextFormAndSaysWhenAFileIsNoWholeRecord) {
    Profile wanted = W().CurrentProfile();
    wanted.PortCfg = BaudCode.Set(wanted.PortCfg, 1);
    const QString text = h.dir.filePath(QStringLiteral("office.txt"));
    testing::WriteText(text.toStdString(), ProfileExportText(wanted));
    QString chosen = text;
    W().close();
    WindowHarness w2;
    w2.environment.chooseProfileFile = [&](QWidget*, bool) { return chosen; };
    w2.Create().Initialise();
    ASSERT_TRUE(w2.WaitForStartup());
    QComboBox* baud = FindControlAs<QComboBox>(w2.window->PortPage(), CTab2_Com::kBaudId);
    const Profile shown = w2.window->CurrentProfile();
    ASSERT_NE(baud->currentText(), QStringLiteral("2400"));

    w2.person.answers = {false};
    w2.window->Action(CTavik_SetupDlg::kOpenCommand)->trigger();
    ASSERT_EQ(w2.person.questions.size(), 1u);
    EXPECT_EQ(w2.person.questions[0],
              "Файл " + text.toStdString() +
                  " содержит профиль в текстовом виде (строки «Имя = значение»), а не "
                  "запись профиля. Импортировать значения из него?");
    EXPECT_NE(baud->currentText(), QStringLiteral("2400")) << "declined: nothing shown";
    EXPECT_EQ(w2.window->CurrentProfile(), shown);

    w2.person.answers = {true};
    w2.window->Action(CTavik_SetupDlg::kOpenCommand)->trigger();
    EXPECT_TRUE(w2.person.shown.empty());
    EXPECT_EQ(baud->currentText(), QStringLiteral("2400"));
    EXPECT_EQ(w2.window->CurrentProfile().MYID, shown.MYID) << "no MYID read from the text's bytes";
    EXPECT_TRUE(w2.window->CurrentSettings().lastProfile.empty()) << "the next start reads records only";
    EXPECT_FALSE(w2.window->OpenProfileFile(text)) << "the start's open takes no text as a record";

    std::array<uint8_t, kProfileHostSize> host{};
    ProfileToHost(wanted, host.data());
    const struct {
        std::size_t bytes;
        const char* says;
    } cases[] = {{50,
                  " содержит 50 из 104 байт: он заменяет только свои байты, остальные значения остаются "
                  "прежними."},
                 {150, " содержит 150 из 104 байт. Прочитаны только первые 104 байта."},
                 {104, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        std::vector<uint8_t> bytes(host.begin(), host.end());
        bytes.resize(c.bytes, 0);
        chosen = h.dir.filePath(QStringLiteral("record.tvk"));
        testing::WriteBytes(chosen.toStdString(), bytes);
        w2.person.shown.clear();
        w2.person.questions.clear();
        w2.window->Action(CTavik_SetupDlg::kOpenCommand)->trigger();
        EXPECT_TRUE(w2.person.questions.empty());
        if (!c.says) {
            EXPECT_TRUE(w2.person.shown.empty());
            continue;
        }
        ASSERT_EQ(w2.person.shown.size(), 1u);
        EXPECT_EQ(w2.person.shown[0].text, "Файл " + chosen.toStdString() + c.says);
        EXPECT_EQ(w2.person.shown[0].icon, MessageIcon::Warning);
    }
}

TEST_F(RunningWindowTest, FailedOpenFromTheMenuSaysSoAndChangesNothing) {
    QString chosen = h.dir.filePath(QStringLiteral("missing.tvk"));
    // The environment is copied into the window at creation; a new window takes the chooser.
    W().close();
    WindowHarness w2;
    w2.environment.chooseProfileFile = [&](QWidget*, bool) { return chosen; };
    w2.Create().Initialise();
    ASSERT_TRUE(w2.WaitForStartup());
    w2.window->Action(CTavik_SetupDlg::kOpenCommand)->trigger();
    ASSERT_EQ(w2.person.shown.size(), 1u);
    EXPECT_EQ(w2.person.shown[0].icon, MessageIcon::Error);
    EXPECT_EQ(w2.person.shown[0].text.rfind("Не удалось открыть файл профиля!", 0), 0u);
    EXPECT_NE(w2.person.shown[0].text.find("missing.tvk"), std::string::npos);
    EXPECT_TRUE(w2.window->CurrentSettings().lastProfile.empty());

    chosen = QStringLiteral("/nonexistent-folder/x.tvk");
    w2.window->Action(CTavik_SetupDlg::kSaveCommand)->trigger();
    ASSERT_EQ(w2.person.shown.size(), 2u);
    EXPECT_EQ(w2.person.shown[1].text.rfind("Не удалось сохранить файл профиля!", 0), 0u);
    EXPECT_TRUE(w2.window->CurrentSettings().lastProfile.empty());
}

// "Открыть..." on a path that is no file: refused at once with what it is, and the window goes on. A named
// pipe used to hold the window until somebody wrote to it.
TEST_F(RunningWindowTest, OpeningAPathThatIsNoFileSaysWhatItIs) {
    testing::TempFolder folder;
    const std::vector<testing::NotAFile> paths = testing::NotAFiles(folder);
    QString chosen;
    W().close();
    WindowHarness w2;
    w2.environment.chooseProfileFile = [&](QWidget*, bool) { return chosen; };
    w2.Create().Initialise();
    ASSERT_TRUE(w2.WaitForStartup());
    const std::map<FileRefusal, std::string> reasons = {
        {FileRefusal::NamedPipe, "Это именованный канал (FIFO), а не файл."},
        {FileRefusal::Folder, "Это папка, а не файл."},
        {FileRefusal::Device, "Это устройство, а не файл."}};
    for (const auto& bad : paths) {
        SCOPED_TRACE(bad.name);
        chosen = QString::fromStdString(bad.path);
        w2.person.shown.clear();
        testing::PipeRelease release(folder.File("pipe.tvk"));
        w2.window->Action(CTavik_SetupDlg::kOpenCommand)->trigger();
        ASSERT_FALSE(release.Stop()) << "the window waited on the path";
        ASSERT_EQ(w2.person.shown.size(), 1u);
        EXPECT_EQ(w2.person.shown[0].text,
                  "Не удалось открыть файл профиля!\n" + bad.path + "\n" + reasons.at(bad.refusal));
        EXPECT_TRUE(w2.window->CurrentSettings().lastProfile.empty());
    }
}

TEST_F(RunningWindowTest, NewPasswordIsSentAndOpensTheModemFromThenOn) {
    QString state;
    QObject::connect(&W(), &CTavik_SetupDlg::passwordStateChanged, [&](const QString& p) { state = p; });
    ASSERT_TRUE(Room<ProfileCommands>(W()).RequestPasswordChange(QStringLiteral("Ключ")));
    ASSERT_TRUE(h.Idle());
    EXPECT_EQ(h.trace.Answers("SetKey"), 1);
    EXPECT_EQ(state, QStringLiteral("Ключ"));
    EXPECT_EQ(W().PasswordText(), QStringLiteral("Ключ"));
    const Key expected = sim::PasswordKey(*Utf8ToCp1251("Ключ"));
    EXPECT_EQ(h.line.Locked([](sim::AirNetwork& air) { return air.Local().session.PasswordKey(); }),
              expected);
    EXPECT_TRUE(h.person.shown.empty());
}

// The padlock as the operator sees it: the icon, the state text and the button.
struct Padlock {
    int icon;
    QString text;
    QString button;
    bool buttonEnabled;
};

Padlock ShownPadlock(CTavik_SetupDlg& window) {
    CTab1_Main* page = window.ModemPage();
    auto* button = FindControlAs<QPushButton>(page, CTab1_Main::kPasswordButtonId);
    return {FindControl(page, CTab1_Main::kPasswordIconId)->property("iconResource").toInt(),
            FindControlAs<QLabel>(page, CTab1_Main::kPasswordTextId)->text(), button->text(),
            button->isEnabled()};
}

void ExpectPadlock(CTavik_SetupDlg& window, bool shut, bool buttonEnabled) {
    const Padlock p = ShownPadlock(window);
    EXPECT_EQ(p.icon, shut ? CTab1_Main::kPasswordSetIcon : CTab1_Main::kPasswordAbsentIcon);
    EXPECT_EQ(p.text.toStdString(), shut ? "Пароль установлен" : "Пароль отсутствует");
    EXPECT_EQ(p.button.toStdString(), shut ? "Изменить (удалить) пароль" : "Установить пароль");
    EXPECT_EQ(p.buttonEnabled, buttonEnabled);
}

// A change the modem did not answer leaves the window's password and the padlock as they were; the modem
// keeps what it had, and the window still opens it.
TEST_F(RunningWindowTest, PasswordChangeWithoutAnAnswerLeavesThePadlockAsItWas) {
    ExpectPadlock(W(), false, true);
    h.device.off = true;
    ASSERT_TRUE(Room<ProfileCommands>(W()).RequestPasswordChange(QStringLiteral("Ключ")));
    ASSERT_TRUE(h.Idle());
    EXPECT_FALSE(h.person.shown.empty()) << "the operator is told the modem did not answer";
    EXPECT_TRUE(W().PasswordText().isEmpty());
    ExpectPadlock(W(), false, true);
    h.device.off = false;
    EXPECT_TRUE(h.ReadProfile());
    EXPECT_TRUE(h.person.passwordCaptions.empty()) << "the modem has no password, none is asked";
    ExpectPadlock(W(), false, true);
}

// A modem with a password whose login the operator cancelled is shown locked, and its password cannot be
// changed from here until a login opens it; then the padlock follows the password that did.
TEST(PasswordStateTest, CancelledLoginShowsTheModemLockedUntilALoginOpensIt) {
    sim::ModemSetup setup;
    setup.password = "1234";
    WindowHarness h(setup);
    h.Create().Initialise();
    ASSERT_TRUE(h.WaitForStartup());
    QCoreApplication::processEvents();
    ASSERT_FALSE(h.person.passwordCaptions.empty()) << "a login was asked for and cancelled";
    ExpectPadlock(*h.window, true, false);
    EXPECT_TRUE(h.window->PasswordText().isEmpty());

    // While the password is asked for, the link part says so.
    QString linkWhileAsked;
    h.person.whenAsked = [&] { linkWhileAsked = h.window->StatusText(WindowHost::Status::Link); };
    h.person.passwords.push_back(std::string("1234"));
    ASSERT_TRUE(h.ReadProfile());
    EXPECT_EQ(linkWhileAsked, QStringLiteral("Радиомодем ждёт пароль"));
    EXPECT_TRUE(h.window->StatusText(WindowHost::Status::Link)
                    .startsWith(QStringLiteral("\"Тавик-Л2\". Версия ПО:")));
    ExpectPadlock(*h.window, true, true);
    EXPECT_EQ(h.window->PasswordText(), QStringLiteral("1234"));
}

// A bar asked to keep room for a text is, at its preferred width, wide enough to show it whole in its part.
TEST(StatusBarStateTest, ReservedTextFitsAtThePreferredWidth) {
    const QString sample = QStringLiteral("\"Tavik-L2\" firmware mcv01.06 prf01.00 with some words more");
    QWidget holder;
    auto* layout = new QVBoxLayout(&holder);
    auto* bar = new StatusBar(&holder);
    layout->addWidget(bar);
    const int before = bar->sizeHint().width();
    bar->Reserve(WindowHost::Status::Link, sample);
    EXPECT_GT(bar->sizeHint().width(), before);
    holder.resize(holder.sizeHint());
    holder.show();
    bar->SetPart(WindowHost::Status::Link, sample);
    QCoreApplication::processEvents();
    auto* part = holder.findChild<QLabel*>(QStringLiteral("statusPart0"));
    EXPECT_EQ(part->text(), sample) << "at width " << holder.width();
}

// A device path too long for the port part loses its folder before any of its name, and then the front of
// its name; the port's number and the state always stay.
TEST(StatusBarStateTest, DevicePathLosesItsFolderFirst) {
    const QString name = QStringLiteral("usb-Radio_Modem_Adapter_0123456789-if00-port0");
    const QString full = QStringLiteral("COM3 (/dev/serial/by-id/") + name + QStringLiteral("): открыт");
    const QString byName = QStringLiteral("COM3 (") + name + QStringLiteral("): открыт");
    QWidget holder;
    auto* part = new StatusPart(true, false, &holder);
    part->SetFullText(full);
    holder.resize(1200, 40);
    holder.show();
    const auto shownAt = [&](const QString& fitting, int less = 0) {
        const QFontMetrics m = part->fontMetrics();
        const int indent = m.horizontalAdvance(QLatin1Char('x')) / 2;
        part->setGeometry(0, 0, m.horizontalAdvance(fitting) + 2 * part->frameWidth() + indent + 2 - less,
                          30);
        QCoreApplication::processEvents();
        return part->text();
    };
    EXPECT_EQ(shownAt(full), full) << "what fits is shown whole";
    EXPECT_EQ(shownAt(byName), byName);
    const QString shown =
        shownAt(byName, part->fontMetrics().horizontalAdvance(QStringLiteral("usb-Radio_")));
    EXPECT_TRUE(shown.startsWith(QStringLiteral("COM3 (") + QChar(0x2026))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QStringLiteral("-if00-port0): открыт"))) << shown.toStdString();
    EXPECT_EQ(part->toolTip(), full);
}

// At the size the window opens with, every status part shows its state readably: a long device path is
// shortened but the state word never, the whole text is in the tooltip, and the bar is not cut off.
TEST(StatusBarStateTest, PortStateStaysReadableAtTheDefaultWindowSize) {
    const std::string path = "/dev/serial/by-id/usb-Radio_Modem_Adapter_0123456789-if00-port0";
    for (const bool opens : {true, false}) {
        SCOPED_TRACE(opens ? "opened" : "failed");
        WindowHarness h;
        h.environment.devicePath = path;
        h.simDevice.RefuseOpen(!opens);
        h.device.off = true;
        CTavik_SetupDlg& window = h.Create();
        window.Initialise();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QCoreApplication::processEvents();

        // The port's number and its device, and a state that says only what the port does; the link part
        // tells why there is no modem.
        const QString portText = window.StatusText(WindowHost::Status::Port);
        EXPECT_TRUE(portText.startsWith(QStringLiteral("COM"))) << portText.toStdString();
        EXPECT_TRUE(portText.endsWith(opens ? QStringLiteral(": открыт") : QStringLiteral(": не открыт")))
            << portText.toStdString();
        EXPECT_EQ(window.StatusText(WindowHost::Status::Link),
                  opens ? QStringLiteral("Нет связи с контроллером") : QStringLiteral("COM-порт не открыт"));
        EXPECT_EQ(window.StatusText(WindowHost::Status::Profile), QStringLiteral("Профиль по умолчанию"));
        for (int part = 0; part < StatusBar::kParts; ++part) {
            auto* label = window.findChild<QLabel*>(QStringLiteral("statusPart%1").arg(part));
            ASSERT_NE(label, nullptr);
            const QString shown = label->text();
            EXPECT_LE(label->fontMetrics().horizontalAdvance(shown), label->contentsRect().width())
                << part << " " << shown.toStdString();
            EXPECT_GE(label->contentsRect().height(), label->fontMetrics().height()) << part;
            EXPECT_EQ(label->toolTip(), window.StatusText(WindowHost::Status(part))) << part;
        }
        auto* port = window.findChild<QLabel*>(QStringLiteral("statusPart3"));
        EXPECT_TRUE(port->text().endsWith(opens ? QStringLiteral(": открыт") : QStringLiteral(": не открыт")))
            << port->text().toStdString();
        EXPECT_TRUE(port->text().startsWith(portText.left(portText.indexOf(QLatin1Char(' ')))))
            << "the port's number stays: " << port->text().toStdString();
        // Shortened from the front: the end of a device name is what tells adapters apart.
        const QString shown = port->text();
        const int cut = shown.indexOf(QChar(0x2026));
        const int close = shown.lastIndexOf(QLatin1Char(')'));
        ASSERT_GT(cut, 0) << shown.toStdString();
        const QString tail = shown.mid(cut + 1, close - cut - 1);
        EXPECT_FALSE(tail.isEmpty()) << shown.toStdString();
        EXPECT_TRUE(QString::fromStdString(path).endsWith(tail)) << shown.toStdString();
        auto* bar = window.findChild<StatusBar*>();
        EXPECT_LE(bar->geometry().bottom(), window.rect().bottom());
        EXPECT_GE(bar->height(), bar->sizeHint().height());
        window.close();
    }
}

// In both languages and in service mode, at the size the window opens with, every part of a working
// window says its whole text: nothing to guess from "v.1.0...." or "433 - 447 ...".
TEST(StatusBarStateTest, EveryPartIsWholeInBothLanguagesAndInServiceMode) {
    for (const bool english : {false, true}) {
        SCOPED_TRACE(english ? "English" : "Russian");
        if (english)
            ASSERT_TRUE(LoadLanguage(UiLanguage::English));
        WindowHarness h;
        h.environment.serviceMode = true;
        CTavik_SetupDlg& window = h.Create();
        window.Initialise();
        ASSERT_TRUE(h.WaitForStartup());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QCoreApplication::processEvents();
        for (int part = 0; part < StatusBar::kParts; ++part) {
            auto* label = window.findChild<QLabel*>(QStringLiteral("statusPart%1").arg(part));
            ASSERT_NE(label, nullptr);
            EXPECT_FALSE(label->text().isEmpty()) << part;
            EXPECT_EQ(label->text(), window.StatusText(WindowHost::Status(part)))
                << part << " at width " << window.width();
        }

        window.close();
        if (english)
            UnloadLanguage();
    }
}

}  // namespace
}  // namespace tavik::gui::test

namespace tavik::gui {
namespace {

// The status bar's parts share the window's width; they must never make the window grow by themselves.
TEST(StatusBarTest, PartsShareTheWidthWithoutGrowingTheWindow) {
    QWidget window;
    auto* bar = new StatusBar(&window);
    bar->SetPart(WindowHost::Status::Link, QString(200, QLatin1Char('x')));
    window.resize(700, 40);
    bar->setGeometry(0, 0, 700, 20);
    window.show();
    for (int i = 0; i < 20; ++i)
        QApplication::processEvents();
    EXPECT_EQ(window.width(), 700);
    EXPECT_LE(bar->minimumSizeHint().width(), 700);
    auto* link = bar->findChild<QLabel*>(QStringLiteral("statusPart0"));
    auto* version = bar->findChild<QLabel*>(QStringLiteral("statusPart1"));
    ASSERT_NE(link, nullptr);
    ASSERT_NE(version, nullptr);
    EXPECT_GT(link->width(), 3 * version->width()) << "38 % against 8 %";
    EXPECT_TRUE(bar->findChild<QLabel*>(QStringLiteral("statusPart4"))->isVisible()) << "the profile's part";
}

// "?" → "Руководство оператора" and F1 open the guide of the interface's language, the first folder's
// HTML before its Markdown; no guide, or no viewer, is said, never silently nothing.
TEST(OperatorGuideTest, HelpMenuAndF1OpenTheGuideOfTheInterfacesLanguage) {
    QTemporaryDir installed, source, empty;
    for (const QString& path :
         {installed.filePath(QStringLiteral("ru.md")), installed.filePath(QStringLiteral("ru.html")),
          source.filePath(QStringLiteral("ru.md")), source.filePath(QStringLiteral("en.md"))}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    }
    test::WindowHarness h;
    std::vector<QUrl> opened;
    bool viewer = true;
    h.environment.openGuide = [&](const QUrl& url) {
        opened.push_back(url);
        return viewer;
    };
    h.environment.guideFolders = {installed.path(), source.path()};
    h.Create().Initialise();
    ASSERT_TRUE(h.WaitForStartup());
    CTavik_SetupDlg& window = *h.window;
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    QAction* guide = window.Action(CTavik_SetupDlg::kGuideCommand);
    ASSERT_NE(guide, nullptr);
    EXPECT_EQ(guide->text(), QStringLiteral("Руководство оператора"));
    EXPECT_TRUE(guide->isEnabled()) << "the guide needs no modem";
    const QList<QAction*> menus = window.findChild<QMenuBar*>()->actions();
    ASSERT_FALSE(menus.isEmpty());
    EXPECT_EQ(menus.last()->text(), QStringLiteral("?"));
    EXPECT_TRUE(menus.last()->menu()->actions().contains(guide)) << "in the \"?\" menu";
    guide->trigger();
    QTest::keyClick(window.Tabs(), Qt::Key_F1);  // F1 from a page's widget, not only the window
    const QUrl russian = QUrl::fromLocalFile(installed.filePath(QStringLiteral("ru.html")));
    EXPECT_EQ(opened, (std::vector<QUrl>{russian, russian}));

    ASSERT_TRUE(LoadLanguage(UiLanguage::English));
    QTest::keyClick(&window, Qt::Key_F1);
    UnloadLanguage();
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_EQ(opened[2], QUrl::fromLocalFile(source.filePath(QStringLiteral("en.md"))))
        << "the installed folder has no English guide: the next folder's";
    EXPECT_TRUE(h.person.shown.empty());

    viewer = false;
    guide->trigger();
    ASSERT_EQ(h.person.shown.size(), 1u);
    EXPECT_NE(h.person.shown[0].text.find(installed.filePath(QStringLiteral("ru.html")).toStdString()),
              std::string::npos)
        << h.person.shown[0].text;

    test::WindowHarness none;
    none.environment.openGuide = h.environment.openGuide;
    none.environment.guideFolders = {empty.path()};
    opened.clear();
    none.Create().Action(CTavik_SetupDlg::kGuideCommand)->trigger();
    EXPECT_TRUE(opened.empty());
    ASSERT_EQ(none.person.shown.size(), 1u);
    EXPECT_NE(none.person.shown[0].text.find("Руководство оператора не найдено"), std::string::npos);
    EXPECT_NE(none.person.shown[0].text.find(empty.path().toStdString()), std::string::npos)
        << "where it was looked for";
}

}  // namespace
}  // namespace tavik::gui
