// The service room's commands when the window works with a remote modem: the identification and notes
// readings and the journal reading go through the window's remote-job runner (its progress window),
// "Обновление ПО..." opens the remote dialog, and following the journal is not offered.

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "gui/service/CTab7_Ident.h"
#include "gui/service/ServiceWindow.h"

namespace tavik::gui::test {
namespace {

// The main window as it will be in remote mode, which the remote room switches on.
class RemoteWindow final : public CTavik_SetupDlg {
  public:
    using CTavik_SetupDlg::CTavik_SetupDlg;
    bool RemoteMode() const override { return remote; }
    bool remote = false;
};

constexpr uint16_t kFarId = 0x0456;

class RemoteService : public ::testing::Test {
  protected:
    RemoteService() {
        sim::ModemSetup far;
        far.id = kFarId;
        far.password = "far";
        h.line.Locked([&](sim::AirNetwork& air) {
            Store(air.AddRemote(far), 0, "FAR-1|5|01.02.2026|");
            Store(air.Local(), 0, "LOCAL|1|01.01.2020|");
            return 0;
        });
        auto* window = new RemoteWindow(h.environment);
        remote = window;
        h.window.reset(window);
        window->show();
        window->Initialise();
        EXPECT_TRUE(h.WaitForStartup());
        // What the remote connection leaves behind: the target in the session, remote mode on.
        window->Worker().StopMonitor();
        bool set = false;
        window->Worker().Post(
            [](ModemSession& s) {
                s.SetTarget(RemoteTarget{kFarId, "far", 3, 10});
            },
            [&] { set = true; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return set; }, kWaitMs));
        window->remote = true;
        window->Service().SetRemoteJobRunner([this](QWidget* owner, LinkWorker::Task task) {
            owners.push_back(owner);
            remote->Worker().PostTask(std::move(task));
        });
    }
    static void Store(sim::Modem& m, int group, const std::string& text) {
        const std::string container = *FormatContainer(text);
        for (int b = 0; b < 4; ++b)
            m.SetString(uint8_t(group << 4 | b),
                        reinterpret_cast<const uint8_t*>(container.data()) + b * 128);
    }
    ServiceCommands& S() { return remote->Service(); }
    template <class Wd = QWidget>
    Wd* I(int id) {
        return FindControlAs<Wd>(S().IdentificationPage(), id);
    }

    WindowHarness h;
    RemoteWindow* remote = nullptr;
    std::vector<QWidget*> owners;
};

TEST_F(RemoteService, IdentificationAndNotesOfTheRemoteModemThroughTheProgressWindow) {
    h.line.Locked([](sim::AirNetwork& air) {
        for (int g = 1; g <= 7; ++g)
            Store(*air.Remote(kFarId), g, "far note " + std::to_string(g));
        return 0;
    });
    bool ident = false, notes = false;
    QObject::connect(&S(), &ServiceCommands::identificationShown, [&] { ident = true; });
    QObject::connect(&S(), &ServiceCommands::notesShown, [&] { notes = true; });
    ASSERT_TRUE(S().ReadIdentification());
    ASSERT_TRUE(QTest::qWaitFor([&] { return ident && !remote->Busy(); }, kWaitMs));
    EXPECT_EQ(I<QLineEdit>(CTab7_Ident::kSerialId)->text(), "FAR-1");
    ASSERT_TRUE(S().ReadNotes());
    ASSERT_TRUE(QTest::qWaitFor([&] { return notes && !remote->Busy(); }, kWaitMs));
    I<QComboBox>(CTab7_Ident::kNoteChoiceId)->setCurrentIndex(6);
    EXPECT_EQ(I<QPlainTextEdit>(CTab7_Ident::kNoteTextId)->toPlainText(), "far note 7");
    EXPECT_EQ(owners, (std::vector<QWidget*>{remote, remote}));
}

TEST_F(RemoteService, FailedRemoteNotesReadingKeepsWhatTheCacheHeld) {
    // The remote modem is out of reach: the reading simply ends, nothing is shown or emptied.
    h.line.Locked([](sim::AirNetwork& air) { return air.Remote(kFarId)->inRange = false; });
    bool notes = false;
    QObject::connect(&S(), &ServiceCommands::notesShown, [&] { notes = true; });
    ASSERT_TRUE(S().ReadNotes());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !remote->Busy(); }, kWaitMs));
    EXPECT_FALSE(notes);
    EXPECT_FALSE(I(CTab7_Ident::kNoteChoiceId)->isEnabled());
    EXPECT_EQ(owners.size(), 1u);
}

TEST_F(RemoteService, CommandsOpenTheRemoteWindows) {
    remote->Action(CTavik_SetupDlg::kJournalCommand)->trigger();
    CHistoryDlg* journal = S().JournalDialog();
    ASSERT_NE(journal, nullptr);
    EXPECT_FALSE(FindControlAs<QCheckBox>(journal, CHistoryDlg::kFollowId)->isEnabled());
    journal->ReadAll();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !journal->Reading(); }, kWaitMs));
    EXPECT_EQ(owners, (std::vector<QWidget*>{journal}));
    journal->reject();
    ASSERT_TRUE(QTest::qWaitFor([&] { return S().JournalDialog() == nullptr; }, kWaitMs));

    remote->Action(CTavik_SetupDlg::kUpdateCommand)->trigger();
    EXPECT_EQ(S().UpdateDialog(), nullptr);
    ASSERT_NE(S().RemoteUpdateDialog(), nullptr);
    S().RemoteUpdateDialog()->reject();
    ASSERT_TRUE(QTest::qWaitFor([&] { return S().RemoteUpdateDialog() == nullptr; }, kWaitMs));
}

}  // namespace
}  // namespace tavik::gui::test
