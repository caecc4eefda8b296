#pragma once
// The main window over a simulated local modem with three remote modems on the air: one in range with a
// password, one in range without, one out of range. The operator answers questions from a queue and
// every message shown is recorded.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "core/access/ControllerList.h"
#include "core/data/ProgramFolder.h"
#include "core/protocol/Cp1251.h"
#include "core/transport/Recorders.h"
#include "gui/app/WindowHarness.h"
#include "gui/controls/ControlTag.h"
#include "gui/remote/CRemoteConfigNewDlg.h"
#include "gui/remote/CRemoteInfoDlg.h"
#include "gui/remote/ControllerCommands.h"
#include "gui/remote/RemoteCommands.h"

namespace tavik::gui::test {

inline constexpr uint16_t kLocalId = 0x0001;
inline constexpr uint16_t kNear = 0x0203;  // in range, password "far-pass"
inline constexpr uint16_t kOpen = 0x0204;  // in range, no password
inline constexpr uint16_t kAway = 0x0300;  // out of range
inline constexpr char kNearPassword[] = "far-pass";
inline constexpr std::array<uint8_t, 4> kRemoteVersion{2, 7, 1, 0};

class AnsweringOperator final : public Operator {
  public:
    std::deque<bool> answers;                          // yes/no questions, in order; none left: no
    std::deque<std::optional<std::string>> passwords;  // nullopt and none left: Cancel
    std::vector<tavik::test::ShownMessage> shown;
    std::vector<std::string> questions;

    void ShowMessage(std::string_view text, std::string_view caption, MessageIcon icon,
                     MessageOwner owner) override {
        shown.push_back({std::string(text), std::string(caption), icon, owner});
    }
    std::optional<std::string> AskPassword(std::string_view) override {
        if (passwords.empty())
            return std::nullopt;
        auto answer = passwords.front();
        passwords.pop_front();
        return answer;
    }
    bool AskYesNo(std::string_view text, std::string_view, MessageIcon) override {
        questions.emplace_back(text);
        if (answers.empty())
            return false;
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
    bool Showed(const std::string& text) const {
        for (const auto& m : shown) {
            if (m.text == text)
                return true;
        }
        return false;
    }
};

class RemoteWindowTest : public ::testing::Test {
  protected:
    RemoteWindowTest() {
        h.environment.person = &person;
        h.line.Locked([](sim::AirNetwork& air) {
            sim::ModemSetup near;
            near.id = kNear;
            near.password = kNearPassword;
            near.version = kRemoteVersion;
            near.seed = 7;
            air.AddRemote(near);
            sim::ModemSetup open;
            open.id = kOpen;
            open.seed = 8;
            air.AddRemote(open);
            sim::ModemSetup away;
            away.id = kAway;
            away.inRange = false;
            air.AddRemote(away);
        });
    }

    void Start() {
        h.Create().Initialise();
        ASSERT_TRUE(h.WaitForStartup());
        QCoreApplication::processEvents();
    }
    CTavik_SetupDlg& W() { return *h.window; }
    std::string ListPath() const { return h.dir.path().toStdString() + "/" + kControllerListFileName; }

    // "Удаленное конфигурирование..." up to the dialog showing the last session; null when it closed.
    CRemoteConfigNewDlg* OpenDialog() {
        ends_ = 0;
        if (!Room<RemoteCommands>(W()).OpenConnection())
            return nullptr;
        CRemoteConfigNewDlg* d = Room<RemoteCommands>(W()).ConnectDialog();
        if (!d)
            return nullptr;
        QObject::connect(d, &CRemoteConfigNewDlg::jobEnded, [this] { ++ends_; });
        if (!QTest::qWaitFor([&] { return ends_ >= 1 || !Room<RemoteCommands>(W()).ConnectDialog(); }, 5000))
            return nullptr;
        return Room<RemoteCommands>(W()).ConnectDialog();
    }
    template <class W>
    W* Get(QWidget* root, int id) {
        return FindControlAs<W>(root, id);
    }
    // Types an ID and a password (empty: "Отсутствует") the way an operator does.
    void Type(CRemoteConfigNewDlg* d, const QString& id, const QString& password) {
        auto* idEdit = Get<QLineEdit>(d, CRemoteConfigNewDlg::kIdEditId);
        idEdit->clear();
        QTest::keyClicks(idEdit, id);
        auto* none = Get<QCheckBox>(d, CRemoteConfigNewDlg::kNoPasswordId);
        if (none->isChecked() != password.isEmpty())
            QTest::mouseClick(none, Qt::LeftButton);
        auto* edit = Get<QLineEdit>(d, CRemoteConfigNewDlg::kPasswordEditId);
        edit->clear();
        if (!password.isEmpty())
            QTest::keyClicks(edit, password);
    }
    // "Подключить", then waits until the attempt is over (the dialog closed or unlocked again).
    bool ClickConnect(CRemoteConfigNewDlg* d) {
        const int before = ends_;
        QTest::mouseClick(Get<QPushButton>(d, CRemoteConfigNewDlg::kConnectId), Qt::LeftButton);
        return QTest::qWaitFor([&] { return ends_ > before || !Room<RemoteCommands>(W()).ConnectDialog(); },
                               10000) &&
               h.Idle();
    }
    // A whole connection to a remote modem: true when the window is in remote mode.
    bool Connect(uint16_t id, const QString& password) {
        CRemoteConfigNewDlg* d = OpenDialog();
        if (!d)
            return false;
        Type(d, QStringLiteral("%1").arg(id, 4, 16, QLatin1Char('0')), password);
        return ClickConnect(d) && QTest::qWaitFor([&] { return W().RemoteMode(); }, 2000);
    }
    sim::Modem& Remote(uint16_t id) {
        return *h.line.Locked([id](sim::AirNetwork& air) { return air.Remote(id); });
    }
    Profile RemoteProfile(uint16_t id) {
        return h.line.Locked([id](sim::AirNetwork& air) { return air.Remote(id)->profile; });
    }
    // A controller list file with the given entries, before the window starts.
    void WriteList(const std::vector<std::tuple<std::string, std::string, uint16_t>>& entries,
                   const std::string& listPassword = "") {
        ControllerList list(ListPath());
        list.Load();
        // The file holds the modem's character set.
        for (const auto& [name, password, id] : entries)
            ASSERT_TRUE(list.Add(*Utf8ToCp1251(name), *Utf8ToCp1251(password), id));
        list.SetListPassword(*Utf8ToCp1251(listPassword));
        ASSERT_TRUE(list.Save().ok());
    }
    CRemoteInfoDlg* ProgressWindow() { return W().findChild<CRemoteInfoDlg*>(); }

    AnsweringOperator person;
    WindowHarness h;
    int ends_ = 0;
};

}  // namespace tavik::gui::test
