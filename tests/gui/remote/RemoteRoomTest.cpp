// The remote room alone on a fake host: connecting through its dialog to a simulated remote modem puts
// the host in remote mode, a read brings the remote modem's profile onto the host's pages, a wrong
// password leaves the host local, and "Отключить" hands the local modem back.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>

#include "core/access/ControllerList.h"
#include "core/data/TempFolder.h"
#include "gui/controls/ControlTag.h"
#include "gui/link/FakeWindowHost.h"
#include "gui/remote/CRemoteConfigNewDlg.h"
#include "gui/remote/ControllerCommands.h"
#include "gui/remote/RemoteCommands.h"

namespace tavik::gui::test {
namespace {

// ID of the simulated remote modem; Connect types it into the dialog as "0203", so the two must
// agree.
constexpr uint16_t kNear = 0x0203;
constexpr char kNearPassword[] = "far-pass";

// Members are built in declaration order: the list needs the folder, the controller commands need
// the host and the list, and the room needs the host and the controllers, so reordering them
// breaks construction.
class RemoteRoom : public ::testing::Test {
  protected:
    // Adds the remote modem with PacLen 77 before the port opens, so the read at connection
    // already finds 77 and the pages can be told apart from the local modem's.
    RemoteRoom() {
        host.folder = folder.Path();
        sim::ModemSetup near;
        near.id = kNear;
        near.password = kNearPassword;
        near.seed = 7;
        host.rig.line.Locked([&](sim::AirNetwork& air) {
            air.AddRemote(near);
            air.Remote(kNear)->profile.PacLen = 77;
        });
        EXPECT_TRUE(host.rig.OpenPort());
        // Records each mode change in order, so a test can check for exactly one true on connect
        // and one false on disconnect.
        QObject::connect(&room, &RemoteCommands::modeChanged, [this](bool on) { modes.push_back(on); });
        QObject::connect(&room, &RemoteCommands::localReadWanted, [this] { ++localReads; });
    }

    // Types the ID and the password into the room's dialog and presses "Подключить"; true once the
    // attempt is over.
    bool Connect(const QString& password) {
        if (!room.OpenConnection())
            return false;
        CRemoteConfigNewDlg* d = room.ConnectDialog();
        if (!d)
            return false;
        int ends = 0;
        QObject::connect(d, &CRemoteConfigNewDlg::jobEnded, [&] { ++ends; });
        // The dialog first shows the last session.
        QTest::qWaitFor([&] { return ends >= 1 || !room.ConnectDialog(); }, kWaitMs);
        if (!room.ConnectDialog())
            return false;
        auto* id = FindControlAs<QLineEdit>(d, CRemoteConfigNewDlg::kIdEditId);
        id->clear();
        QTest::keyClicks(id, QStringLiteral("0203"));
        auto* none = FindControlAs<QCheckBox>(d, CRemoteConfigNewDlg::kNoPasswordId);
        // Clicking toggles the box, so it is clicked only when checked, which leaves the password
        // field in use.
        if (none->isChecked())
            QTest::mouseClick(none, Qt::LeftButton);
        auto* edit = FindControlAs<QLineEdit>(d, CRemoteConfigNewDlg::kPasswordEditId);
        edit->clear();
        QTest::keyClicks(edit, password);
        // Counting from here means only the end of this connection attempt ends the wait, not the
        // earlier one.
        const int before = ends;
        QTest::mouseClick(FindControlAs<QPushButton>(d, CRemoteConfigNewDlg::kConnectId), Qt::LeftButton);
        // True when the attempt is over either way, success or failure; a wrong password also
        // returns true.
        return QTest::qWaitFor([&] { return ends > before || !room.ConnectDialog(); }, kWaitMs * 2);
    }

    tavik::testing::TempFolder folder;
    FakeWindowHost host;
    ControllerList list{folder.File("idList.ini")};
    ControllerCommands controllers{host, list};
    RemoteCommands room{host, controllers};
    std::vector<bool> modes;
    int localReads = 0;
};

TEST_F(RemoteRoom, ConnectsReadsAndHandsTheLocalModemBack) {
    ASSERT_EQ(host.menu.actions().size(), 2) << "the room's command and the controller list's";
    ASSERT_TRUE(Connect(QString::fromLatin1(kNearPassword)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return room.Active(); }, kWaitMs));
    EXPECT_EQ(room.Target().id, kNear);
    EXPECT_EQ(modes, std::vector<bool>{true});
    EXPECT_EQ(host.profile.PacLen, 77) << "the remote modem's profile stands on the pages";

    std::optional<ProfileRead> read;
    ASSERT_TRUE(room.Read([&](const ProfileRead& r) { read = r; }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return read.has_value(); }, kWaitMs * 2));
    ASSERT_TRUE(read->profile.has_value());
    EXPECT_EQ(read->profile->PacLen, 77);
    // Changing the remote value between reads shows that the second read goes over the air rather
    // than reusing the first answer.
    host.rig.line.Locked([](sim::AirNetwork& air) { air.Remote(kNear)->profile.PacLen = 78; });
    read.reset();
    ASSERT_TRUE(room.Read([&](const ProfileRead& r) { read = r; }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return read.has_value(); }, kWaitMs * 2));
    EXPECT_EQ(host.profile.PacLen, 78) << "each read asks the remote modem again";

    room.Disconnect();
    EXPECT_FALSE(room.Active());
    EXPECT_EQ(modes, (std::vector<bool>{true, false}));
    // Disconnect asks the host for exactly one read of the local modem.
    EXPECT_EQ(localReads, 1);
}

TEST_F(RemoteRoom, AWrongPasswordLeavesTheHostLocal) {
    ASSERT_TRUE(Connect(QStringLiteral("wrong")));
    // Lets queued signals arrive before the room's state is checked.
    QCoreApplication::processEvents();
    EXPECT_FALSE(room.Active());
    EXPECT_TRUE(modes.empty());
    EXPECT_FALSE(host.RemoteMode());
    // A failed attempt may leave the dialog open; rejecting it closes it before the fixture is
    // torn down.
    if (room.ConnectDialog())
        room.ConnectDialog()->reject();
}

}  // namespace
}  // namespace tavik::gui::test
