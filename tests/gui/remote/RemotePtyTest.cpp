// Remote configuration end to end: the real tavik-modem-sim on a pseudo-terminal with a remote modem on
// its air, and the window over the system's serial device on that terminal, in real time. The window
// connects through the local modem, reads the remote modem's profile in remote mode and goes back to the
// local one. The real tavik-setup takes --remote ID only for an ID a remote modem can have.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "core/transport/PosixSerialDevice.h"
#include "core/transport/SimProcess.h"
#include "gui/app/CTavik_SetupDlg.h"
#include "gui/controls/ControlTag.h"
#include "gui/remote/CRemoteConfigNewDlg.h"
#include "gui/remote/RemoteCommands.h"
#include "gui/remote/RemoteFixture.h"

namespace tavik::gui::test {
namespace {

TEST(RemoteOnPty, WindowReadsARemoteModemThroughTheSimulatorAndComesBack) {
    tavik::test::SimProcess sim;
    ASSERT_TRUE(sim.Start(TAVIK_MODEM_SIM_BINARY, {"--id", "0011", "--remote", "0203:far-pass"}));
    QTemporaryDir dir;
    PosixSerialDevice device;
    AnsweringOperator person;
    SetupEnvironment environment;
    environment.device = &device;
    environment.person = &person;
    environment.programFolder = dir.path().toStdString();
    environment.devicePath = sim.SlavePath();
    environment.findAdapters = false;
    CTavik_SetupDlg window(environment);
    bool started = false;
    QObject::connect(&window, &CTavik_SetupDlg::startupFinished, [&] { started = true; });
    window.Initialise();
    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return started; }, 10000));
    ASSERT_EQ(window.CurrentProfile().MYID, 0x0011);

    ASSERT_TRUE(Room<RemoteCommands>(window).OpenConnection(0x0203));
    CRemoteConfigNewDlg* d = Room<RemoteCommands>(window).ConnectDialog();
    ASSERT_NE(d, nullptr);
    int ends = 0;
    QObject::connect(d, &CRemoteConfigNewDlg::jobEnded, [&] { ++ends; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return ends == 1; }, 5000));
    QTest::mouseClick(FindControlAs<QCheckBox>(d, CRemoteConfigNewDlg::kNoPasswordId), Qt::LeftButton);
    QTest::keyClicks(FindControlAs<QLineEdit>(d, CRemoteConfigNewDlg::kPasswordEditId),
                     QStringLiteral("far-pass"));
    QTest::keyClick(FindControlAs<QLineEdit>(d, CRemoteConfigNewDlg::kPasswordEditId), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.RemoteMode(); }, 20000));
    EXPECT_EQ(window.CurrentProfile().MYID, 0x0203);

    std::optional<ProfileRead> read;
    ASSERT_TRUE(Room<ProfileCommands>(window).Read([&](const ProfileRead& r) { read = r; }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return read.has_value(); }, 20000));
    ASSERT_TRUE(read->profile.has_value()) << LinkStatusName(read->result.status);
    EXPECT_EQ(read->profile->MYID, 0x0203);
    EXPECT_TRUE(person.shown.empty());

    Room<RemoteCommands>(window).Disconnect();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !window.Busy() && window.CurrentProfile().MYID == 0x0011; }, 10000));
    EXPECT_FALSE(window.RemoteMode());
    window.done(QDialog::Accepted);
}

TEST(RemoteOnPty, SetupRefusesAnIdNoRemoteModemCanHave) {
    for (const char* id : {"FF00", "1FF", "0", "12345", "xyz"}) {
        QProcess setup;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        setup.setProcessEnvironment(env);
        setup.start(QStringLiteral(TAVIK_SETUP_BINARY),
                    {QStringLiteral("--remote"), QString::fromLatin1(id)});
        ASSERT_TRUE(setup.waitForFinished(10000)) << id;
        EXPECT_EQ(setup.exitCode(), 2) << id;
        EXPECT_TRUE(setup.readAllStandardError().contains("--remote")) << id;
    }
}

}  // namespace
}  // namespace tavik::gui::test
