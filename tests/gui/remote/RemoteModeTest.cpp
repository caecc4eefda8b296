// Remote mode in the main window against the simulated air: what the window shows once connected, and
// the remote read, write (with the link check and the read-back), password change, reboot and
// "Отключить", each checked on the simulated modems' own state.

#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QLineEdit>

#include "core/profile/ProfileUnits.h"
#include "core/protocol/Cp1251.h"
#include "core/protocol/TestImage.h"
#include "core/session/StringCache.h"
#include "gui/app/LinkCommands.h"
#include "gui/app/StatusBar.h"
#include "gui/pages/CTab1_Main.h"
#include "gui/pages/CTab2_Com.h"
#include "gui/pages/ProfilePage.h"
#include "gui/remote/RemoteFixture.h"
#include "gui/service/CTab5_Adv.h"
#include "gui/service/CTab7_Ident.h"
#include "gui/service/CUpdatePODlg.h"
#include "gui/service/CalibrationCommands.h"
#include "gui/service/ServiceCommands.h"

namespace tavik::gui::test {
namespace {

class RemoteModeTest : public RemoteWindowTest {
  protected:
    void SetUp() override {
        Start();
        ASSERT_TRUE(Connect(kNear, QString::fromLatin1(kNearPassword)));
        person.shown.clear();
    }
    // The window's own controls by name: page controls share some of the numbers.
    QWidget* Control(const char* name) { return W().findChild<QWidget*>(QLatin1String(name)); }
    QComboBox* Baud() { return FindControlAs<QComboBox>(W().PortPage(), CTab2_Com::kBaudId); }
    QLineEdit* MyId() { return FindControlAs<QLineEdit>(W().ModemPage(), CTab1_Main::kMyIdId); }
    // "Записать профиль" to the end of its read-back: whether the read-back matched (nullopt: none ran).
    std::optional<bool> WriteAndCheck() {
        std::optional<bool> matched;
        auto c = QObject::connect(&Room<RemoteCommands>(W()), &RemoteCommands::writeChecked,
                                  [&](bool m) { matched = m; });
        const auto outcome = h.WriteProfile();
        QObject::disconnect(c);
        lastWrite = outcome;
        return matched;
    }
    std::optional<ProfileWrite::Outcome> lastWrite;
};

TEST_F(RemoteModeTest, WindowShowsTheRemoteModemAndDoesNotPollTheLocalOne) {
    EXPECT_TRUE(W().RemoteMode());
    for (const char* name : {"disconnectButton", "rebootButton", "remoteLabel"})
        EXPECT_TRUE(Control(name)->isVisible()) << name;
    EXPECT_EQ(W().CurrentProfile(), RemoteProfile(kNear));
    EXPECT_EQ(W().StatusText(WindowHost::Status::Link),
              QStringLiteral("\"Тавик-Л2\". Версия ПО: mcv02.07 prf01.00"));
    EXPECT_EQ(W().PasswordText(), QString::fromLatin1(kNearPassword));
    // The monitor rests: no poll reaches the local modem.
    const int polls = h.trace.Requests("GetHwInfo");
    ASSERT_TRUE(h.NextPoll());
    ASSERT_TRUE(h.NextPoll());
    EXPECT_EQ(h.trace.Requests("GetHwInfo"), polls);
}

TEST_F(RemoteModeTest, ReadShowsTheRemoteProfileWithTheProgressWindowAround) {
    h.line.Locked([](sim::AirNetwork& air) { air.Remote(kNear)->profile.PacLen = 77; });
    bool progressShown = false;
    auto c = QObject::connect(&h.window->Worker(), &LinkWorker::remoteProgress, [&] {
        progressShown = ProgressWindow() != nullptr && ProgressWindow()->isVisible();
    });
    ASSERT_TRUE(h.ReadProfile());
    QObject::disconnect(c);
    EXPECT_TRUE(progressShown);
    EXPECT_EQ(W().CurrentProfile().PacLen, 77);
    EXPECT_EQ(W().CurrentProfile(), RemoteProfile(kNear));
    EXPECT_NE(h.ModemProfile().PacLen, 77);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ProgressWindow() == nullptr; }, 2000));
    EXPECT_TRUE(person.shown.empty());
}

// A session that fails still closes the progress window, and the operator is told what the local
// modem reported.
TEST_F(RemoteModeTest, FailedReadClosesTheProgressWindowAndSaysWhy) {
    h.line.Locked([](sim::AirNetwork& air) { air.Remote(kNear)->inRange = false; });
    const Profile shown = W().CurrentProfile();
    EXPECT_FALSE(h.ReadProfile());
    ASSERT_TRUE(QTest::qWaitFor([&] { return ProgressWindow() == nullptr; }, 2000));
    EXPECT_TRUE(person.Showed("Нет связи"));
    EXPECT_EQ(W().CurrentProfile(), shown);
    EXPECT_TRUE(W().RemoteMode());
}

TEST_F(RemoteModeTest, WriteGoesToTheRemoteModemAndIsReadBack) {
    const Profile local = h.ModemProfile();
    // Code 6 of Fec, which the Air page stores as it is: the write changes no field of the link.
    h.line.Locked([](sim::AirNetwork& air) {
        air.Remote(kNear)->profile.Gain = 0x5A;
        air.Remote(kNear)->profile.RadioCfg = Fec.Set(air.Remote(kNear)->profile.RadioCfg, 6);
    });
    Baud()->setCurrentIndex(7);
    EXPECT_EQ(WriteAndCheck(), true);
    EXPECT_EQ(lastWrite, ProfileWrite::Outcome::Written);
    const Profile stored = RemoteProfile(kNear);
    EXPECT_EQ(BaudCode.Get(stored.PortCfg), 7u);
    EXPECT_EQ(stored.Gain, 0x5A);  // a field no page shows keeps the remote modem's value
    EXPECT_EQ(h.ModemProfile(), local);
    EXPECT_TRUE(person.questions.empty());
    EXPECT_TRUE(person.shown.empty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return ProgressWindow() == nullptr; }, 2000));
}

// A new MYID would make the remote modem answer to another ID: the operator is asked first; No sends
// nothing, Yes writes and the read-back finds the modem under its new ID, which the window keeps.
TEST_F(RemoteModeTest, WriteThatMayCutTheLinkAsksAndFollowsTheNewId) {
    MyId()->setText(QStringLiteral("0205"));
    person.answers = {false};
    EXPECT_EQ(WriteAndCheck(), std::nullopt);
    EXPECT_EQ(lastWrite, ProfileWrite::Outcome::Invalid);
    ASSERT_EQ(person.questions.size(), 1u);
    EXPECT_NE(person.questions[0].find("MYID: 0203 -> 0205"), std::string::npos) << person.questions[0];
    EXPECT_TRUE(person.shown.empty());  // no "Профиль заполнен неверно!" for a write the operator declined
    EXPECT_EQ(RemoteProfile(kNear).MYID, kNear);

    person.answers = {true};
    EXPECT_EQ(WriteAndCheck(), true);
    EXPECT_EQ(h.line.Locked([](sim::AirNetwork& air) { return air.Remote(0x0205) != nullptr; }), true);
    EXPECT_EQ(Room<RemoteCommands>(W()).Target().id, 0x0205);
    EXPECT_EQ(W().CurrentSettings().remoteId, 0x0205);
    // And the next read reaches it.
    ASSERT_TRUE(h.ReadProfile());
    EXPECT_EQ(W().CurrentProfile().MYID, 0x0205);
}

// A page that holds a wrong value keeps the write from the remote modem, as it does locally.
TEST_F(RemoteModeTest, WriteWithAnInvalidPageSendsNothingAndSaysSo) {
    class InvalidPage : public ProfilePage {
      public:
        void LoadProfile(const Profile&) override {}
        bool StoreProfile(Profile& profile) override {
            profile.PacLen = 99;  // must never reach the modem
            return false;
        }
    };
    W().AddPage(WindowHost::Tab::Modem, new InvalidPage);
    const Profile before = RemoteProfile(kNear);
    EXPECT_EQ(WriteAndCheck(), std::nullopt);
    EXPECT_EQ(lastWrite, ProfileWrite::Outcome::Invalid);
    ASSERT_EQ(person.shown.size(), 1u);
    EXPECT_EQ(person.shown[0].text, "Профиль заполнен неверно!");
    EXPECT_EQ(RemoteProfile(kNear), before);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ProgressWindow() == nullptr; }, 2000));
}

TEST_F(RemoteModeTest, WriteOfFieldsTheLinkDoesNotNeedAsksNothing) {
    h.line.Locked([](sim::AirNetwork& air) {
        air.Remote(kNear)->profile.RadioCfg = Fec.Set(air.Remote(kNear)->profile.RadioCfg, 6);
    });
    Baud()->setCurrentIndex(3);
    person.answers = {false};
    EXPECT_EQ(WriteAndCheck(), true);
    EXPECT_TRUE(person.questions.empty());
}

// The Air page stores Fec's code 7 as 6 (both switch the code off). A write of BcastPause alone used to
// change the air format that way without a word; the change is listed like any other of the link's.
TEST_F(RemoteModeTest, AFieldThePagesRuleChangesIsListedToo) {
    ASSERT_EQ(Fec.Get(RemoteProfile(kNear).RadioCfg), 7u);
    const Profile before = RemoteProfile(kNear);
    auto* pause = FindControlAs<QLineEdit>(W().ModemPage(), CTab1_Main::kBcastPauseId);
    pause->setText(QString::number(CountCodeToNumber(before.BcastPause) == 1 ? 2 : 1));
    person.answers = {false};
    EXPECT_EQ(WriteAndCheck(), std::nullopt);
    ASSERT_EQ(person.questions.size(), 1u);
    EXPECT_NE(person.questions[0].find("\n\nFec: "), std::string::npos) << person.questions[0];
    EXPECT_EQ(person.questions[0].find("BcastPause"), std::string::npos) << "not a field of the link";
    EXPECT_EQ(RemoteProfile(kNear), before);
}

// The new password reaches the remote modem; the window keeps it exactly as typed (a trailing padding
// character included), the list's entry for the modem follows, and the next job opens with it.
TEST_F(RemoteWindowTest, PasswordChangeReachesTheRemoteModemAndTheList) {
    WriteList({{"Мачта", kNearPassword, kNear}});
    Start();
    ASSERT_TRUE(Connect(kNear, QString::fromLatin1(kNearPassword)));
    const QString typed = QStringLiteral("ключ#");
    ASSERT_TRUE(Room<ProfileCommands>(W()).RequestPasswordChange(typed));
    ASSERT_TRUE(h.Idle());
    EXPECT_EQ(Remote(kNear).session.PasswordKey(), sim::PasswordKey(*Utf8ToCp1251("ключ#")));
    EXPECT_EQ(W().PasswordText(), typed);
    EXPECT_EQ(Room<RemoteCommands>(W()).Target().password, typed.toStdString());
    ControllerList saved(ListPath());
    ASSERT_EQ(saved.Load(), ControllerList::LoadResult::Opened);
    EXPECT_EQ(saved.Password(0), *Utf8ToCp1251("ключ#"));
    // The local modem's key is untouched.
    EXPECT_EQ(h.line.Locked([](sim::AirNetwork& air) { return air.Local().session.PasswordKey(); }),
              kNullKey);
    ASSERT_TRUE(h.ReadProfile());
}

// Saving the settings (here by opening a profile file) does not forget the remote password: the next
// job on the protected remote modem still opens.
TEST_F(RemoteModeTest, RemotePasswordOutlivesASettingsSave) {
    const QString file = h.dir.filePath(QStringLiteral("p.tvk"));
    ASSERT_TRUE(W().SaveProfileFile(file));
    ASSERT_TRUE(W().OpenProfileFile(file));
    ASSERT_TRUE(h.ReadProfile());
    EXPECT_TRUE(person.shown.empty());
}

TEST_F(RemoteModeTest, RebootWarnsOnlyWhenTheModemTookIt) {
    std::optional<bool> taken;
    ASSERT_TRUE(Room<RemoteCommands>(W()).Reboot([&](bool t) { taken = t; }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return taken.has_value(); }, 5000));
    EXPECT_TRUE(*taken);
    ASSERT_EQ(person.shown.size(), 1u);
    EXPECT_EQ(person.shown[0].text, "Внимание! Удаленный модем перезагрузится через 5 секунд.");
    EXPECT_EQ(person.shown[0].icon, MessageIcon::Warning);
    EXPECT_TRUE(Remote(kNear).Booting(h.clock.NowMs()));

    // A local modem that has gone silent: the transport's message alone.
    ASSERT_TRUE(h.Idle());
    person.shown.clear();
    taken.reset();
    h.device.off = true;
    ASSERT_TRUE(Room<RemoteCommands>(W()).Reboot([&](bool t) { taken = t; }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return taken.has_value(); }, 5000));
    EXPECT_FALSE(*taken);
    ASSERT_EQ(person.shown.size(), 1u);
    EXPECT_EQ(person.shown[0].text, "Радиомодем не отвечает.");
    ASSERT_TRUE(QTest::qWaitFor([&] { return ProgressWindow() == nullptr; }, 2000));
}

TEST_F(RemoteModeTest, DisconnectReturnsToTheLocalModemAndReadsIt) {
    bool changed = true;
    W().WatchRemoteMode(&W(), [&](bool remote) { changed = remote; });
    const int reads = h.trace.Answers("GetProfile");
    QTest::mouseClick(static_cast<QPushButton*>(Control("disconnectButton")), Qt::LeftButton);
    ASSERT_TRUE(h.Idle());
    EXPECT_FALSE(W().RemoteMode());
    EXPECT_FALSE(changed);
    for (const char* name : {"disconnectButton", "rebootButton", "remoteLabel"})
        EXPECT_FALSE(Control(name)->isVisible()) << name;
    EXPECT_EQ(h.trace.Answers("GetProfile"), reads + 1);
    EXPECT_EQ(W().CurrentProfile(), h.ModemProfile());
    EXPECT_EQ(W().PasswordText(), QString());
    EXPECT_EQ(W().StatusText(WindowHost::Status::Link),
              QStringLiteral("\"Тавик-Л2\". Версия ПО: mcv01.06 prf01.00"));
    // The monitor polls the local modem again.
    const int polls = h.trace.Requests("GetHwInfo");
    ASSERT_TRUE(h.NextPoll());
    EXPECT_GT(h.trace.Requests("GetHwInfo"), polls);
    // The remote password went with the remote session; the ID stays for the next connection.
    CRemoteConfigNewDlg* d = OpenDialog();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(Get<QCheckBox>(d, CRemoteConfigNewDlg::kNoPasswordId)->isChecked());
    EXPECT_TRUE(Get<QLineEdit>(d, CRemoteConfigNewDlg::kPasswordEditId)->text().isEmpty());
    EXPECT_EQ(Get<QLineEdit>(d, CRemoteConfigNewDlg::kIdEditId)->text(), QStringLiteral("0203"));
}

}  // namespace
}  // namespace tavik::gui::test

namespace tavik::gui::test {
namespace {

// The service room's readings in remote mode: the remote modem's identification comes with the progress
// window around it, and none of it stays on the page once the window is back on the local modem.
TEST_F(RemoteModeTest, IdentificationOfTheRemoteModemComesWithTheProgressWindowAndGoesWithRemoteMode) {
    h.line.Locked([](sim::AirNetwork& air) {
        const std::string container = *FormatContainer("MAST-7|5|01.02.2026|");
        for (int b = 0; b < 4; ++b)
            air.Remote(kNear)->SetString(uint8_t(b),
                                         reinterpret_cast<const uint8_t*>(container.data()) + b * 128);
    });
    auto* serial =
        FindControlAs<QLineEdit>(Room<ServiceCommands>(W()).IdentificationPage(), CTab7_Ident::kSerialId);
    ASSERT_NE(serial, nullptr);
    bool progressShown = false, shown = false;
    auto c = QObject::connect(&h.window->Worker(), &LinkWorker::remoteProgress, [&] {
        progressShown = progressShown || (ProgressWindow() != nullptr && ProgressWindow()->isVisible());
    });
    QObject::connect(&Room<ServiceCommands>(W()), &ServiceCommands::identificationShown,
                     [&] { shown = true; });
    ASSERT_TRUE(Room<ServiceCommands>(W()).ReadIdentification());
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown && !W().Busy(); }, 5000));
    QObject::disconnect(c);
    EXPECT_TRUE(progressShown);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ProgressWindow() == nullptr; }, 2000));
    EXPECT_EQ(serial->text(), "MAST-7");

    QTest::mouseClick(static_cast<QPushButton*>(Control("disconnectButton")), Qt::LeftButton);
    ASSERT_TRUE(h.Idle());
    EXPECT_FALSE(W().RemoteMode());
    EXPECT_EQ(serial->text(), "");
}

}  // namespace
}  // namespace tavik::gui::test

namespace tavik::gui::test {
namespace {

void StoreString(sim::Modem& m, int group, const std::string& text) {
    const std::string container = *FormatContainer(*Utf8ToCp1251(text));
    for (int b = 0; b < 4; ++b)
        m.SetString(uint8_t(group << 4 | b), reinterpret_cast<const uint8_t*>(container.data()) + b * 128);
}

QString CalibrationText(CTavik_SetupDlg& w, int id) {
    QWidget* c = FindControl(&Room<CalibrationCommands>(w).Page(), id);
    if (auto* line = qobject_cast<QLineEdit*>(c))
        return line->text();
    return static_cast<QPlainTextEdit*>(c)->toPlainText();
}

QString IdentificationText(CTavik_SetupDlg& w, int id) {
    QWidget* c = FindControl(Room<ServiceCommands>(w).IdentificationPage(), id);
    if (auto* line = qobject_cast<QLineEdit*>(c))
        return line->text();
    return static_cast<QPlainTextEdit*>(c)->toPlainText();
}

// The remote readings of the identification and of the notes (four and 28 exchanges over the air) keep
// "Передача" up to their end, whichever page asked; both pages show what was read, read-only.
TEST_F(RemoteModeTest, RemoteStringReadingsKeepTheProgressWindowAndRefreshBothPages) {
    h.line.Locked([](sim::AirNetwork& air) {
        StoreString(*air.Remote(kNear), 0, "MAST-7|5|01.02.2026|");
        for (int g = 1; g <= 7; ++g)
            StoreString(*air.Remote(kNear), g, "far note " + std::to_string(g));
    });
    int okReports = 0;
    bool closedEarly = false, done = false;
    // The local modem may report "OK" for a block while further blocks are still to come: the window
    // shows it and stays.
    auto watch = QObject::connect(&W().Worker(), &LinkWorker::remoteProgress, [&](quint16 peer, quint8 count, quint8) {
        CRemoteInfoDlg* info = ProgressWindow();
        if (done || !info || !info->isVisible())
            return;
        info->ShowProgress(peer, count, 2);
        ++okReports;
        closedEarly = closedEarly || !info->isVisible();
    });
    const auto run = [&](const char* what, auto read, auto signal) {
        done = false;
        okReports = 0;
        closedEarly = false;
        auto c = QObject::connect(&Room<ServiceCommands>(W()), signal, [&] { done = true; });
        read();
        ASSERT_TRUE(QTest::qWaitFor([&] { return done && !W().Busy(); }, 10000)) << what;
        QObject::disconnect(c);
        EXPECT_GT(okReports, 1) << what;
        EXPECT_FALSE(closedEarly) << what << ": the window closed at an \"OK\" before the reading's end";
        EXPECT_TRUE(QTest::qWaitFor([&] { return ProgressWindow() == nullptr; }, 2000)) << what;
    };
    // The Calibration page's "Считать" of the identification, the Identification page's of the notes.
    auto* identRead =
        FindControlAs<QPushButton>(&Room<CalibrationCommands>(W()).Page(), CTab5_Adv::kIdentReadId);
    run("identification", [&] { identRead->click(); }, &ServiceCommands::identificationShown);
    run(
        "notes", [&] { ASSERT_TRUE(Room<ServiceCommands>(W()).ReadNotes()); }, &ServiceCommands::notesShown);
    QObject::disconnect(watch);

    EXPECT_EQ(CalibrationText(W(), CTab5_Adv::kSerialId), "MAST-7");
    EXPECT_EQ(CalibrationText(W(), CTab5_Adv::kTunerCodeId), "5");
    EXPECT_EQ(IdentificationText(W(), CTab7_Ident::kSerialId), "MAST-7");
    EXPECT_EQ(CalibrationText(W(), CTab5_Adv::kNoteTextId), "far note 1");
    EXPECT_EQ(IdentificationText(W(), CTab7_Ident::kNoteTextId), "far note 1");
    EXPECT_FALSE(FindControl(&Room<CalibrationCommands>(W()).Page(), CTab5_Adv::kSerialId)->isEnabled())
        << "a remote modem's identification is not edited";

    QTest::mouseClick(static_cast<QPushButton*>(Control("disconnectButton")), Qt::LeftButton);
    ASSERT_TRUE(h.Idle());
    for (int id : {int(CTab5_Adv::kSerialId), int(CTab5_Adv::kTunerCodeId), int(CTab5_Adv::kNoteTextId)})
        EXPECT_EQ(CalibrationText(W(), id), "") << id << ": the remote modem's strings went with remote mode";
}

// "Установки..." in remote mode reads the remote modem again, with its progress window; the Modem page
// keeps the remote password.
TEST_F(RemoteModeTest, PortChosenAgainReadsTheRemoteModemAndKeepsItsPassword) {
    h.line.Locked([](sim::AirNetwork& air) { air.Remote(kNear)->profile.PacLen = 77; });
    bool progressShown = false;
    auto c = QObject::connect(&W().Worker(), &LinkWorker::remoteProgress, [&] {
        progressShown = progressShown || (ProgressWindow() && ProgressWindow()->isVisible());
    });
    Room<LinkCommands>(W()).ChoosePort(Room<LinkCommands>(W()).CurrentPort());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return W().CurrentProfile().PacLen == 77 && !W().Busy() && ProgressWindow() == nullptr; }, 10000));
    QObject::disconnect(c);
    EXPECT_TRUE(progressShown);
    EXPECT_EQ(W().CurrentProfile().PacLen, 77) << "the remote modem's profile";
    EXPECT_EQ(W().PasswordText(), QString::fromLatin1(kNearPassword));
}

// After a remote update the status bar shows the version the remote modem reports now.
TEST_F(RemoteModeTest, RemoteUpdateShowsTheNewVersionInTheStatusBar) {
    const std::vector<uint8_t> image = tavik::test::MakeImage(9, {2, 8, 1, 0});
    const QString path = h.dir.path() + QStringLiteral("/far.prg");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(reinterpret_cast<const char*>(image.data()), qint64(image.size()));
    }
    W().WindowSettings().updateFile = path.toStdString();
    Room<ServiceCommands>(W()).OpenUpdate();
    CUpdatePODlg* dialog = Room<ServiceCommands>(W()).UpdateDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->SendingWay(), CUpdatePODlg::Way::Remote);
    auto* update = FindControlAs<QPushButton>(dialog, CUpdatePODlg::kUpdateId);
    ASSERT_TRUE(QTest::qWaitFor([&] { return update->isEnabled(); }, 5000));
    QTest::mouseClick(update, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Room<ServiceCommands>(W()).UpdateDialog() == nullptr; }, 20000));
    ASSERT_EQ(h.line.Locked([](sim::AirNetwork& air) { return air.Remote(kNear)->version[1]; }), 8);
    EXPECT_EQ(W().StatusText(WindowHost::Status::Link),
              QStringLiteral("\"Тавик-Л2\". Версия ПО: mcv02.08 prf01.00"));
}

// In local mode too the two pages show one cache: a note written on the Calibration page is the
// Identification page's, and the local identification leaves the Calibration page with remote mode.
TEST_F(RemoteWindowTest, OneStringCacheForBothPages) {
    h.line.Locked([](sim::AirNetwork& air) { StoreString(air.Local(), 0, "LOCAL-1|9|01.01.2020|"); });
    Start();
    bool shown = false;
    QObject::connect(&Room<ServiceCommands>(W()), &ServiceCommands::identificationShown,
                     [&] { shown = true; });
    ASSERT_TRUE(Room<ServiceCommands>(W()).ReadIdentification());
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown && !W().Busy(); }, 5000));
    EXPECT_EQ(CalibrationText(W(), CTab5_Adv::kSerialId), "LOCAL-1");

    bool notes = false;
    QObject::connect(&Room<ServiceCommands>(W()), &ServiceCommands::notesShown, [&] { notes = true; });
    FindControlAs<QPushButton>(&Room<CalibrationCommands>(W()).Page(), CTab5_Adv::kNoteReadId)->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return notes && !W().Busy(); }, 5000));
    auto* noteText =
        FindControlAs<QPlainTextEdit>(&Room<CalibrationCommands>(W()).Page(), CTab5_Adv::kNoteTextId);
    ASSERT_TRUE(noteText->isEnabled()) << "local notes are edited";
    noteText->setPlainText(QStringLiteral("замена антенны"));
    FindControlAs<QPushButton>(&Room<CalibrationCommands>(W()).Page(), CTab5_Adv::kNoteWriteId)->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return IdentificationText(W(), CTab7_Ident::kNoteTextId) != ""; }, 5000));
    EXPECT_EQ(IdentificationText(W(), CTab7_Ident::kNoteTextId), QStringLiteral("замена антенны"));
    const std::string held = h.line.Locked([](sim::AirNetwork& air) {
        std::string joined;
        for (int b = 0; b < 4; ++b) {
            const auto block = air.Local().String(uint8_t(1 << 4 | b));
            joined.append(block.begin(), block.end());
        }
        return joined;
    });
    EXPECT_EQ(DecodeContainer(held), *Utf8ToCp1251("замена антенны"));

    ASSERT_TRUE(Connect(kNear, QString::fromLatin1(kNearPassword)));
    EXPECT_EQ(CalibrationText(W(), CTab5_Adv::kSerialId), "") << "the local modem's serial in remote mode";
    EXPECT_EQ(CalibrationText(W(), CTab5_Adv::kNoteTextId), "");
}

}  // namespace
}  // namespace tavik::gui::test
