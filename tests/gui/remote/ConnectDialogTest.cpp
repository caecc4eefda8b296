// The connection dialog "Параметры подключения" against the simulated air: connecting by typed ID and by
// name, a wrong password, a modem out of range, the controller list's names and passwords, the time-out
// field's range and the dialog's ways out.

#include <cstdio>

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QTableWidget>

#include "core/data/TempFolder.h"
#include "core/protocol/Auth.h"
#include "gui/pages/SpinButton.h"
#include "gui/remote/RemoteFixture.h"

namespace tavik::gui::test {
namespace {

using D = CRemoteConfigNewDlg;

QString StateText(D* d) {
    return FindControlAs<QLabel>(d, D::kStateValueId)->text();
}
bool FieldsUnlocked(D* d) {
    for (int id : {int(D::kIdEditId), int(D::kNoPasswordId), int(D::kRetriesId), int(D::kTimeoutEditId),
                   int(D::kConnectId), int(D::kExitId)}) {
        if (!FindControl(d, id)->isEnabled())
            return false;
    }
    return true;
}

TEST(ConnectTimeoutTest, ValuesOutOfRangeComeRoundAtTheOtherEnd) {
    struct Case {
        int tenths;
        const char* shown;
    };
    for (const Case& c : {Case{0, "5.00"}, Case{60, "0.10"}, Case{1, "0.10"}, Case{50, "5.00"},
                          Case{10, "1.00"}, Case{51, "0.10"}, Case{-3, "5.00"}}) {
        EXPECT_EQ(D::TimeoutText(c.tenths), QString::fromLatin1(c.shown)) << c.tenths;
    }
    // Read back as typed: rounded to the tenth, not cut (2.30 s is 23 tenths, not 22).
    EXPECT_EQ(D::TimeoutTenths(QStringLiteral("2.30")), 23);
    EXPECT_EQ(D::TimeoutTenths(QStringLiteral("0.7")), 7);
    EXPECT_EQ(D::TimeoutTenths(QStringLiteral("7")), 1);
    EXPECT_EQ(D::TimeoutTenths(QStringLiteral("abc")), 50);
}

TEST_F(RemoteWindowTest, DialogShowsTheSettingsAndTheLastSession) {
    Start();
    W().WindowSettings().txTimeout = 0;  // a settings file that says 0
    W().WindowSettings().txRetry = 5;
    W().WindowSettings().remoteId = 0x1A;
    D* d = OpenDialog();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(Get<QLineEdit>(d, D::kTimeoutEditId)->text(), QStringLiteral("5.00"));
    EXPECT_EQ(Get<QComboBox>(d, D::kRetriesId)->currentText(), QStringLiteral("5"));
    EXPECT_EQ(Get<QLineEdit>(d, D::kIdEditId)->text(), QStringLiteral("001A"));
    EXPECT_TRUE(Get<QCheckBox>(d, D::kNoPasswordId)->isChecked());
    EXPECT_FALSE(Get<QLineEdit>(d, D::kPasswordEditId)->isEnabled());
    // The local modem has had no remote session yet.
    EXPECT_TRUE(Get<QLabel>(d, D::kNoSessionId)->isVisibleTo(d));
    EXPECT_FALSE(Get<QLabel>(d, D::kStateValueId)->isVisibleTo(d));
    // No controller list: no names.
    EXPECT_FALSE(Get<QComboBox>(d, D::kNameComboId)->isVisibleTo(d));
    // The spin comes round: up from 5.00 is 0.10, down again 5.00.
    auto* spin = Get<SpinButton>(d, D::kTimeoutSpinId);
    emit spin->stepped(1);
    EXPECT_EQ(Get<QLineEdit>(d, D::kTimeoutEditId)->text(), QStringLiteral("0.10"));
    emit spin->stepped(-1);
    EXPECT_EQ(Get<QLineEdit>(d, D::kTimeoutEditId)->text(), QStringLiteral("5.00"));
    // Enter connects.
    EXPECT_TRUE(Get<QPushButton>(d, D::kConnectId)->isDefault());
}

TEST_F(RemoteWindowTest, TypedIdAndPasswordConnectAndTheSettingsKeepAllButThePassword) {
    Start();
    D* d = OpenDialog();
    ASSERT_NE(d, nullptr);
    Type(d, QStringLiteral("203"), QString::fromLatin1(kNearPassword));
    Get<QComboBox>(d, D::kRetriesId)->setCurrentIndex(1);
    // Enter in the password field presses "Подключить".
    const int before = ends_;
    QTest::keyClick(Get<QLineEdit>(d, D::kPasswordEditId), Qt::Key_Return);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return ends_ > before || !Room<RemoteCommands>(W()).ConnectDialog(); }, 10000));
    ASSERT_TRUE(h.Idle());
    ASSERT_TRUE(QTest::qWaitFor([&] { return W().RemoteMode(); }, 2000));
    EXPECT_EQ(Room<RemoteCommands>(W()).Target().id, kNear);
    EXPECT_EQ(Room<RemoteCommands>(W()).Target().password, kNearPassword);
    EXPECT_EQ(Room<RemoteCommands>(W()).Target().retries, 4u);
    EXPECT_EQ(W().CurrentSettings().remoteId, kNear);
    EXPECT_EQ(W().CurrentSettings().txRetry, 4);
    QFile ini(h.dir.filePath(QStringLiteral("tavik-setup.ini")));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QByteArray text = ini.readAll();
    EXPECT_TRUE(text.contains("RemoteID=515")) << text.toStdString();
    EXPECT_FALSE(text.contains(kNearPassword));
    EXPECT_TRUE(person.shown.empty());
}

TEST_F(RemoteWindowTest, ModemWithoutPasswordConnectsWithAbsentChecked) {
    Start();
    ASSERT_TRUE(Connect(kOpen, QString()));
    EXPECT_EQ(Room<RemoteCommands>(W()).Target().password, "");
    EXPECT_EQ(W().CurrentProfile(), RemoteProfile(kOpen));
}

// A wrong password and a modem out of range end the attempt with the state shown and the dialog ready
// for another try; the modem out of range is given up after about one air time-out, not the 30 s.
TEST_F(RemoteWindowTest, FailedAttemptsLeaveTheDialogOpenWithTheStateShown) {
    struct Case {
        uint16_t id;
        const char* password;
        const char* state;
    };
    Start();
    for (const Case& c : {Case{kNear, "wrong", "Ошибка пароля"}, Case{kAway, "", "Нет связи"}}) {
        SCOPED_TRACE(c.state);
        D* d = Room<RemoteCommands>(W()).ConnectDialog() ? Room<RemoteCommands>(W()).ConnectDialog()
                                                         : OpenDialog();
        ASSERT_NE(d, nullptr);
        Type(d, QStringLiteral("%1").arg(c.id, 4, 16, QLatin1Char('0')), QString::fromUtf8(c.password));
        const int64_t started = h.clock.NowMs();
        ASSERT_TRUE(ClickConnect(d));
        ASSERT_EQ(Room<RemoteCommands>(W()).ConnectDialog(), d);
        EXPECT_EQ(StateText(d), QString::fromUtf8(c.state));
        EXPECT_EQ(d->LastResult()->status, LinkStatus::RemoteFailed);
        EXPECT_LT(h.clock.NowMs() - started, 4000);
        EXPECT_TRUE(FieldsUnlocked(d));
        EXPECT_EQ(Get<QLineEdit>(d, D::kPasswordEditId)->isEnabled(), *c.password != 0);
        EXPECT_EQ(Get<QGroupBox>(d, D::kSessionGroupId)->title(), QStringLiteral("Последнее подключение"));
        EXPECT_FALSE(W().RemoteMode());
    }
    // "Выход" closes it; the window stays local and its monitor polls again.
    QTest::mouseClick(Get<QPushButton>(Room<RemoteCommands>(W()).ConnectDialog(), D::kExitId),
                      Qt::LeftButton);
    EXPECT_EQ(Room<RemoteCommands>(W()).ConnectDialog(), nullptr);
    EXPECT_TRUE(W().MonitorRunning());
}

// tavik-setup --remote ID: the dialog comes up with that ID once the start-up read is over.
TEST_F(RemoteWindowTest, CommandLineIdOpensTheDialogAfterTheStartupRead) {
    h.environment.remoteId = kOpen;
    CRemoteConfigNewDlg* opened = nullptr;
    h.Create();
    QObject::connect(&Room<RemoteCommands>(W()), &RemoteCommands::connectDialogOpened,
                     [&](CRemoteConfigNewDlg* d) { opened = d; });
    W().Initialise();
    // The monitor's first poll never comes: the dialog stops it first.
    ASSERT_TRUE(QTest::qWaitFor([&] { return opened != nullptr; }, 5000));
    EXPECT_FALSE(W().StartupRunning());
    // After the read of the local modem, not beside it.
    EXPECT_GE(h.trace.Answers("GetProfile"), 1);
    EXPECT_EQ(Get<QLineEdit>(opened, D::kIdEditId)->text(), QStringLiteral("0204"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !W().Busy(); }, 5000));
    QTest::keyClick(Get<QLineEdit>(opened, D::kIdEditId), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return W().RemoteMode(); }, 5000));
    EXPECT_EQ(Room<RemoteCommands>(W()).Target().id, kOpen);
}

TEST_F(RemoteWindowTest, SilentLocalModemClosesTheDialogAtOnce) {
    Start();
    h.device.off = true;
    EXPECT_EQ(OpenDialog(), nullptr);
    EXPECT_FALSE(W().RemoteMode());
    EXPECT_TRUE(W().MonitorRunning());
}

TEST_F(RemoteWindowTest, ListNamesFillIdAndPasswordAndTypedIdsFindTheirName) {
    WriteList({{"Мачта", kNearPassword, kNear}, {"Склад", "", kOpen}});
    Start();
    D* d = OpenDialog();
    ASSERT_NE(d, nullptr);
    auto* names = Get<QComboBox>(d, D::kNameComboId);
    auto* id = Get<QLineEdit>(d, D::kIdEditId);
    auto* password = Get<QLineEdit>(d, D::kPasswordEditId);
    auto* none = Get<QCheckBox>(d, D::kNoPasswordId);
    ASSERT_TRUE(names->isVisibleTo(d));
    ASSERT_EQ(names->count(), 2);
    EXPECT_EQ(names->itemText(0), QStringLiteral("Мачта"));

    // Picking a name.
    names->setCurrentIndex(0);
    emit names->activated(0);
    EXPECT_EQ(id->text(), QStringLiteral("0203"));
    EXPECT_EQ(password->text(), QString::fromLatin1(kNearPassword));
    EXPECT_FALSE(none->isChecked());
    EXPECT_TRUE(password->isEnabled());

    // Typing the other entry's ID selects it; its empty password sets "Отсутствует".
    id->clear();
    QTest::keyClicks(id, QStringLiteral("204"));
    EXPECT_EQ(names->currentIndex(), 1);
    EXPECT_TRUE(none->isChecked());
    EXPECT_FALSE(password->isEnabled());

    // An ID that no entry has clears the name and leaves the password field as it is.
    QTest::mouseClick(none, Qt::LeftButton);
    QTest::keyClicks(password, QStringLiteral("typed"));
    id->clear();
    QTest::keyClicks(id, QStringLiteral("777"));
    EXPECT_EQ(names->currentIndex(), -1);
    EXPECT_EQ(password->text(), QStringLiteral("typed"));

    // Connecting by name.
    names->setCurrentIndex(0);
    emit names->activated(0);
    ASSERT_TRUE(ClickConnect(d));
    ASSERT_TRUE(QTest::qWaitFor([&] { return W().RemoteMode(); }, 2000));
    EXPECT_EQ(Room<RemoteCommands>(W()).Target().id, kNear);
    EXPECT_TRUE(person.questions.empty());
}

// The password that opened the modem differs from the list's: the operator is asked, and Yes stores it.
TEST_F(RemoteWindowTest, KeyThatDiffersFromTheListsIsOfferedForTheList) {
    WriteList({{"Мачта", "old", kNear}});
    Start();
    person.answers = {true};
    D* d = OpenDialog();
    ASSERT_NE(d, nullptr);
    auto* names = Get<QComboBox>(d, D::kNameComboId);
    names->setCurrentIndex(0);
    emit names->activated(0);
    auto* password = Get<QLineEdit>(d, D::kPasswordEditId);
    password->clear();
    QTest::keyClicks(password, QString::fromLatin1(kNearPassword));
    ASSERT_TRUE(ClickConnect(d));
    ASSERT_TRUE(QTest::qWaitFor([&] { return W().RemoteMode(); }, 2000));
    ASSERT_EQ(person.questions.size(), 1u);
    EXPECT_EQ(
        person.questions[0],
        "Текущий ключ удаленного контроллера не совпадает с ключом в списке контроллеров. Заменить ключ "
        "в списке контроллеров?");
    ControllerList saved(ListPath());
    ASSERT_EQ(saved.Load(), ControllerList::LoadResult::Opened);
    EXPECT_EQ(saved.Password(0), kNearPassword);
}

// A protected list: its password opens the names; a wrong one is refused and the dialog opens without.
TEST_F(RemoteWindowTest, ProtectedListIsUnlockedBeforeTheDialogOrLeftOut) {
    WriteList({{"Мачта", kNearPassword, kNear}}, "список");
    Start();
    person.passwords = {std::string("не тот")};
    D* d = OpenDialog();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(person.Showed("Неверный пароль!\nЕсли пароль верен, файл списка контроллеров " + ListPath() +
                              " поврежден."));
    EXPECT_FALSE(Get<QComboBox>(d, D::kNameComboId)->isVisibleTo(d));
    QTest::mouseClick(Get<QPushButton>(d, D::kExitId), Qt::LeftButton);

    person.passwords = {std::string("список")};
    d = OpenDialog();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(Get<QComboBox>(d, D::kNameComboId)->isVisibleTo(d));
    EXPECT_EQ(Get<QComboBox>(d, D::kNameComboId)->itemText(0), QStringLiteral("Мачта"));
}

// "Список контроллеров..." over a protected list: Cancel ends it quietly, a wrong password is refused,
// the right one opens the list.
TEST_F(RemoteWindowTest, ControllerListCommandUnlocksAProtectedList) {
    WriteList({{"Мачта", kNearPassword, kNear}}, "список");
    Start();
    ControllerCommands& command = Room<ControllerCommands>(W());
    QAction* item = W().Action(ControllerCommands::kControllersCommand);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), QStringLiteral("Список контроллеров..."));

    item->trigger();  // no password given: Cancel
    EXPECT_EQ(command.ListDialog(), nullptr);
    EXPECT_TRUE(person.shown.empty());

    person.passwords = {std::string("не тот")};
    item->trigger();
    EXPECT_EQ(command.ListDialog(), nullptr);
    ASSERT_EQ(person.shown.size(), 1u);
    EXPECT_EQ(person.shown[0].text,
              "Неверный пароль!\nЕсли пароль верен, файл списка контроллеров " + ListPath() + " поврежден.");
    EXPECT_EQ(person.shown[0].icon, MessageIcon::Error);

    person.passwords = {std::string("список")};
    item->trigger();
    ASSERT_NE(command.ListDialog(), nullptr);
    EXPECT_EQ(command.ListDialog()->List()->rowCount(), 1);
    EXPECT_EQ(command.ListDialog()->List()->item(0, 1)->text(), QStringLiteral("Мачта"));
    // Open now: the next time nobody is asked.
    command.ListDialog()->accept();
    ASSERT_TRUE(QTest::qWaitFor([&] { return command.ListDialog() == nullptr; }, 2000));
    item->trigger();
    EXPECT_NE(command.ListDialog(), nullptr);
}

// A list file of a length no sealed list has is damaged whatever the password: "Список контроллеров..."
// and the connection say so with its path and ask for no password; the file stays as it is, and once it
// has been put right the command opens it.
TEST_F(RemoteWindowTest, ADamagedListIsSaidSoInsteadOfAskingItsPassword) {
    const std::string damaged(40, '\x5A');
    testing::WriteText(ListPath(), damaged);
    Start();
    person.passwords = {std::string("список")};
    QAction* item = W().Action(ControllerCommands::kControllersCommand);
    ASSERT_NE(item, nullptr);
    item->trigger();
    EXPECT_EQ(Room<ControllerCommands>(W()).ListDialog(), nullptr);
    ASSERT_EQ(person.shown.size(), 1u);
    EXPECT_EQ(person.shown[0].text, "Файл списка контроллеров " + ListPath() +
                                        " поврежден, и открыть его нельзя. Файл оставлен без изменений.");
    EXPECT_EQ(person.shown[0].icon, MessageIcon::Error);
    EXPECT_EQ(person.passwords.size(), 1u) << "a password was asked for";

    D* d = OpenDialog();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(person.shown.size(), 2u);
    EXPECT_EQ(person.passwords.size(), 1u) << "a password was asked for";
    EXPECT_FALSE(Get<QComboBox>(d, D::kNameComboId)->isVisibleTo(d));
    QTest::mouseClick(Get<QPushButton>(d, D::kExitId), Qt::LeftButton);
    EXPECT_EQ(testing::ReadText(ListPath()), damaged);

    std::remove(ListPath().c_str());
    WriteList({{"Мачта", kNearPassword, kNear}});
    item->trigger();
    ASSERT_NE(Room<ControllerCommands>(W()).ListDialog(), nullptr);
    EXPECT_EQ(Room<ControllerCommands>(W()).ListDialog()->List()->rowCount(), 1);
}

// Escape or "Выход" while connecting gives the attempt up; the dialog goes once the job has ended.
TEST_F(RemoteWindowTest, EscapeWhileConnectingCancelsAndCloses) {
  for (const bool byButton : {false, true}) {
    SCOPED_TRACE(byButton ? "Выход" : "Escape");
    if (!byButton)
        Start();
    D* d = OpenDialog();
    ASSERT_NE(d, nullptr);
    Type(d, QStringLiteral("0300"), QString());
    // Out of range with many long attempts: the session would run far beyond the test.
    Get<QComboBox>(d, D::kRetriesId)->setCurrentIndex(4);
    Get<QLineEdit>(d, D::kTimeoutEditId)->setText(QStringLiteral("5.00"));
    h.device.Hold(true);
    QTest::mouseClick(Get<QPushButton>(d, D::kConnectId), Qt::LeftButton);
    ASSERT_TRUE(h.device.WaitUntilHeld());
    EXPECT_TRUE(d->Connecting());
    EXPECT_FALSE(FieldsUnlocked(d));
    EXPECT_EQ(Get<QGroupBox>(d, D::kSessionGroupId)->title(), QStringLiteral("Текущее подключение"));
    if (byButton) {
        ASSERT_TRUE(Get<QPushButton>(d, D::kExitId)->isEnabled()) << "the way out stays open while connecting";
        QTest::mouseClick(Get<QPushButton>(d, D::kExitId), Qt::LeftButton);
    } else {
        QTest::keyClick(d, Qt::Key_Escape);
    }
    EXPECT_EQ(Room<RemoteCommands>(W()).ConnectDialog(), d);  // still there while the job runs
    h.device.Release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Room<RemoteCommands>(W()).ConnectDialog(); }, 5000));
    ASSERT_TRUE(h.Idle());
    EXPECT_FALSE(W().RemoteMode());
    EXPECT_TRUE(W().MonitorRunning());
  }
}

}  // namespace
}  // namespace tavik::gui::test
