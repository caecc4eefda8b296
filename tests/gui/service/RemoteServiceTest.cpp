// The service room alone on a fake host whose session talks to a remote modem: the identification and
// notes readings and the journal reading go through the host's remote-job runner, "Обновление ПО..."
// opens the update dialog's remote way, and following the journal is not offered.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include "core/session/StringCache.h"
#include "gui/controls/ControlTag.h"
#include "gui/link/FakeWindowHost.h"
#include "gui/service/CTab7_Ident.h"
#include "gui/service/ServiceCommands.h"

namespace tavik::gui::test {
namespace {

constexpr uint16_t kFarId = 0x0456;
// Remote exchanges over the simulated air take their time under the sanitizers.
constexpr int kRemoteWaitMs = 10000;

class RemoteServiceRoom : public ::testing::Test {
  protected:
    RemoteServiceRoom() {
        host.folder = dir.path().toStdString();
        sim::ModemSetup far;
        far.id = kFarId;
        far.password = "far";
        host.rig.line.Locked([&](sim::AirNetwork& air) {
            Store(air.AddRemote(far), 0, "FAR-1|5|01.02.2026|");
            Store(air.Local(), 0, "LOCAL|1|01.01.2020|");
            return 0;
        });
        EXPECT_TRUE(host.rig.OpenPort());
        // What the remote connection leaves behind: the target in the session, remote mode on.
        host.Worker().StopMonitor();
        bool set = false;
        host.Worker().Post(
            [](ModemSession& s) {
                s.SetTarget(RemoteTarget{kFarId, "far", 3, 10});
            },
            [&] { set = true; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return set; }, kRemoteWaitMs));
        host.remote = true;
    }
    static void Store(sim::Modem& m, int group, const std::string& text) {
        const std::string container = *FormatContainer(text);
        for (int b = 0; b < 4; ++b)
            m.SetString(uint8_t(group << 4 | b),
                        reinterpret_cast<const uint8_t*>(container.data()) + b * 128);
    }
    template <class Wd = QWidget>
    Wd* I(int id) {
        return FindControlAs<Wd>(room.IdentificationPage(), id);
    }
    QAction* Command(const char* name) { return host.menu.findChild<QAction*>(QLatin1String(name)); }
    bool Busy() { return host.Worker().Busy(); }

    QTemporaryDir dir;
    FakeWindowHost host;
    ServiceCommands room{host};
};

TEST_F(RemoteServiceRoom, IdentificationAndNotesOfTheRemoteModemThroughTheProgressWindow) {
    host.rig.line.Locked([](sim::AirNetwork& air) {
        for (int g = 1; g <= 7; ++g)
            Store(*air.Remote(kFarId), g, "far note " + std::to_string(g));
        return 0;
    });
    bool ident = false, notes = false;
    QObject::connect(&room, &ServiceCommands::identificationShown, [&] { ident = true; });
    QObject::connect(&room, &ServiceCommands::notesShown, [&] { notes = true; });
    ASSERT_TRUE(room.ReadIdentification());
    ASSERT_TRUE(QTest::qWaitFor([&] { return ident && !Busy(); }, kRemoteWaitMs));
    EXPECT_EQ(I<QLineEdit>(CTab7_Ident::kSerialId)->text(), "FAR-1");
    ASSERT_TRUE(room.ReadNotes());
    ASSERT_TRUE(QTest::qWaitFor([&] { return notes && !Busy(); }, kRemoteWaitMs));
    I<QComboBox>(CTab7_Ident::kNoteChoiceId)->setCurrentIndex(6);
    EXPECT_EQ(I<QPlainTextEdit>(CTab7_Ident::kNoteTextId)->toPlainText(), "far note 7");
    EXPECT_EQ(host.remoteOwners, (std::vector<QWidget*>{host.Window(), host.Window()}));
}

TEST_F(RemoteServiceRoom, FailedRemoteNotesReadingKeepsWhatTheCacheHeld) {
    // The remote modem is out of reach: the reading simply ends, nothing is shown or emptied.
    host.rig.line.Locked([](sim::AirNetwork& air) { return air.Remote(kFarId)->inRange = false; });
    bool notes = false;
    QObject::connect(&room, &ServiceCommands::notesShown, [&] { notes = true; });
    ASSERT_TRUE(room.ReadNotes());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Busy(); }, kRemoteWaitMs));
    EXPECT_FALSE(notes);
    EXPECT_FALSE(I(CTab7_Ident::kNoteChoiceId)->isEnabled());
    EXPECT_EQ(host.remoteOwners.size(), 1u);
}

TEST_F(RemoteServiceRoom, CommandsOpenTheRemoteWindows) {
    ASSERT_NE(Command("journalAction"), nullptr);
    Command("journalAction")->trigger();
    CHistoryDlg* journal = room.JournalDialog();
    ASSERT_NE(journal, nullptr);
    EXPECT_FALSE(FindControlAs<QCheckBox>(journal, CHistoryDlg::kFollowId)->isEnabled());
    journal->ReadAll();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !journal->Reading(); }, kRemoteWaitMs));
    EXPECT_EQ(host.remoteOwners, (std::vector<QWidget*>{journal}));
    journal->reject();
    ASSERT_TRUE(QTest::qWaitFor([&] { return room.JournalDialog() == nullptr; }, kRemoteWaitMs));

    Command("updateAction")->trigger();
    ASSERT_NE(room.UpdateDialog(), nullptr);
    EXPECT_EQ(room.UpdateDialog()->SendingWay(), CUpdatePODlg::Way::Remote);
    room.UpdateDialog()->reject();
    ASSERT_TRUE(QTest::qWaitFor([&] { return room.UpdateDialog() == nullptr; }, kRemoteWaitMs));
}

}  // namespace
}  // namespace tavik::gui::test
