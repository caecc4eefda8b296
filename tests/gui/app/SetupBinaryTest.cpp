// The real tavik-setup against tavik-modem-sim on a pseudo-terminal, offscreen: it must read the
// modem's profile, as its frame trace on standard error shows (the same trace an operator can ask for
// with --trace).

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

class Processes : public ::testing::Test {
  protected:
    ~Processes() override {
        for (QProcess* p : {&setup, &modem}) {
            if (p->state() != QProcess::NotRunning) {
                p->terminate();
                if (!p->waitForFinished(3000))
                    p->kill();
                p->waitForFinished(3000);
            }
        }
    }
    QProcess modem;
    QProcess setup;
    QTemporaryDir dir;
};

TEST_F(Processes, SetupReadsTheProfileOfTheSimulatedModem) {
    modem.start(QStringLiteral(TAVIK_MODEM_SIM_BINARY), {QStringLiteral("--id"), QStringLiteral("0A0B")});
    ASSERT_TRUE(modem.waitForStarted(5000));
    ASSERT_TRUE(modem.waitForReadyRead(5000));
    const QString slave = QString::fromLocal8Bit(modem.readLine()).trimmed();
    ASSERT_TRUE(slave.startsWith(QStringLiteral("/dev/"))) << slave.toStdString();

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    setup.setProcessEnvironment(env);
    setup.start(QStringLiteral(TAVIK_SETUP_BINARY),
                {QStringLiteral("--port"), slave, QStringLiteral("--data-dir"), dir.path(),
                 QStringLiteral("--trace"), QStringLiteral("--lang"), QStringLiteral("ru")});
    setup.setReadChannel(QProcess::StandardError);
    ASSERT_TRUE(setup.waitForStarted(5000));

    QByteArray trace;
    // The parsed answer to the profile request, then the monitor's first poll after it.
    while (!(trace.contains("p:GetProfile") &&
             trace.indexOf("c:GetHwInfo", trace.indexOf("p:GetProfile")) >= 0)) {
        if (!setup.waitForReadyRead(10000))
            break;
        trace += setup.readAllStandardError();
    }
    EXPECT_TRUE(trace.contains("p:GetProfile")) << trace.toStdString();
    EXPECT_TRUE(trace.contains("c:GetHwInfo")) << trace.toStdString();
    EXPECT_EQ(setup.state(), QProcess::Running);
    // The port it was given is not a numbered one, so the settings keep COM1 and say nothing else.
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("tavik-setup.ini"))));
}

}  // namespace
