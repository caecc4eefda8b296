// The backup room alone on a fake host: the backups of the modem the host talks to are offered, and the
// chosen one is written over the simulated modem's profile once the operator says yes.
#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest/QTest>

#include "core/data/ProfileBackups.h"
#include "core/data/TempFolder.h"
#include "gui/app/BackupCommands.h"
#include "gui/app/CRestoreBackupDlg.h"
#include "gui/link/FakeWindowHost.h"

namespace tavik::gui::test {
namespace {

// Saves one backup that differs from the simulated modem's profile only in PacLen 33, then runs
// Restore twice: first with the confirmation refused, then with every question answered yes.
TEST(BackupRoomAlone, RestoresTheChosenBackupOverTheModemsProfile) {
    tavik::testing::TempFolder folder;
    FakeWindowHost host;
    host.folder = folder.Path();
    ASSERT_TRUE(host.rig.OpenPort());
    // The profile is read under the line's lock, so held is the modem's profile before any
    // restore.
    const Profile held = host.rig.line.Locked([](sim::AirNetwork& air) { return air.Local().profile; });
    Profile older = held;
    older.PacLen = 33;
    ProfileBackups backups(folder.Path());
    ASSERT_TRUE(backups.Save(older, ChangeKind::Write, {"PacLen"}));

    BackupCommands room(host, backups);
    // The room adds exactly one action to the host's menu, and it is the room's own action.
    ASSERT_EQ(host.menu.actions().size(), 1);
    EXPECT_EQ(host.menu.actions()[0], room.Action());

    int offered = -1;
    // Stands in for showing the dialog: counts the rows offered, cancels when there are none, and
    // otherwise picks the first row (the single saved backup) and accepts.
    room.SetDialogRunner([&](CRestoreBackupDlg& dialog) {
        auto* list = dialog.findChild<QTreeWidget*>(QStringLiteral("backupList"));
        offered = list->topLevelItemCount();
        if (offered < 1)
            return int(QDialog::Rejected);
        list->setCurrentItem(list->topLevelItem(0));
        return int(QDialog::Accepted);
    });
    std::optional<bool> written;
    // restoreFinished carries whether a profile was written; written stays empty until it fires,
    // and the waits below poll for that.
    QObject::connect(&room, &BackupCommands::restoreFinished, [&](bool w) { written = w; });

    // Said No: the modem keeps its profile.
    host.rig.person.script.answers = {false};
    ASSERT_TRUE(room.Restore());
    ASSERT_TRUE(QTest::qWaitFor([&] { return written.has_value(); }, kWaitMs));
    // Refused at the question: the signal reports false, and the modem's PacLen is still the one
    // it held.
    EXPECT_FALSE(*written);
    EXPECT_EQ(offered, 1);
    EXPECT_EQ(host.rig.line.Locked([](sim::AirNetwork& air) { return air.Local().profile.PacLen; }),
              held.PacLen);

    // Cleared so that the next wait sees only the second run's signal.
    written.reset();
    // Up to three questions are each answered yes.
    host.rig.person.script.answers = {true, true, true};
    // Waits until the rig's worker is idle, so the second restore does not start while work from
    // the first run is still going on.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !host.rig.worker->Busy(); }, kWaitMs));
    ASSERT_TRUE(room.Restore());
    ASSERT_TRUE(QTest::qWaitFor([&] { return written.has_value(); }, kWaitMs * 2));
    EXPECT_TRUE(*written);
    EXPECT_EQ(host.rig.line.Locked([](sim::AirNetwork& air) { return air.Local().profile.PacLen; }), 33);
    // The host's own profile copy also shows 33, not only the simulated modem.
    EXPECT_EQ(host.profile.PacLen, 33) << "what was written stands on the pages";
}

}  // namespace
}  // namespace tavik::gui::test
