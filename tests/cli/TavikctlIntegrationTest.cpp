// The built tavikctl against the built tavik-modem-sim on a pseudo-terminal: exit codes, what is printed,
// and what a second run finds on the modem.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>

#include "TavikctlOnPty.h"

namespace tavik {
namespace {

using test::MakeImage;
using test::Result;
using test::TavikctlOnPty;

TEST_F(TavikctlOnPty, InfoAndItsFailures) {
    StartSim({"--id", "00A5"});
    Result r = Run({"--json", "info"});
    ASSERT_EQ(r.code, 0) << r.err;
    const auto json = test::JsonParser::Parse(r.out);
    ASSERT_TRUE(json) << r.out;
    EXPECT_EQ((*json)["id"].text, "00A5");
    EXPECT_EQ((*json)["version"].text, "mcv01.06 prf01.00");

    r = Run({"info", "--port", dir.File("no-such-port")}, false);
    EXPECT_EQ(r.code, 3);
    EXPECT_EQ(r.err, "tavikctl: Выбранный COM-порт не найден или занят. (" + dir.File("no-such-port") + ")\n" +
                         dir.File("no-such-port") +
                         " does not exist: the adapter is not plugged in, or the system gave it another name "
                         "(tavikctl scan lists the ports found).\n");
    r = Run({"info", "--bogus"});
    EXPECT_EQ(r.code, 2);

    sim.Stop(SIGTERM);
    StartSim({"--silent-after", "0"});
    r = Run({"info"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "tavikctl: Ошибка связи: Радиомодем не отвечает.\n");
}

// The real tool against a modem whose answers reach it with their ID damaged half of the time (no
// checksum covers it): every run ends well and shows the modem's own ID.
TEST_F(TavikctlOnPty, InfoNeverShowsADamagedId) {
    StartSim({"--id", "2A17", "--corrupt-id", "0.5"});
    for (int run = 0; run < 12; ++run) {
        const Result r = Run({"--json", "info"});
        ASSERT_EQ(r.code, 0) << "run " << run << ": " << r.err;
        const auto json = test::JsonParser::Parse(r.out);
        ASSERT_TRUE(json) << r.out;
        EXPECT_EQ((*json)["id"].text, "2A17") << "run " << run;
    }
}

// A line that damages one character in a thousand both ways, paced as a real line at 57600 baud: every
// write, read and info of a row gets through with the default resends, and every value read back is the
// one written. A usage error for a count out of range.
TEST_F(TavikctlOnPty, NoisyLineJobsGetThroughWithResends) {
    StartSim({"--line-noise", "0.001", "--baud", "57600", "--pace-requests"});
    Result r = Run({"profile", "read", "-o", dir.File("start.tvk")});
    ASSERT_EQ(r.code, 0) << r.err;
    r = Run({"profile", "export", dir.File("start.tvk"), "-o", dir.File("start.txt")}, false);
    ASSERT_EQ(r.code, 0) << r.err;
    const std::string text = testing::ReadText(dir.File("start.txt"));
    const auto at = text.find("PacLen = ");
    ASSERT_NE(at, std::string::npos) << text;
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        std::string edited = text;
        edited.replace(at, text.find('\n', at) - at, "PacLen = " + std::to_string(100 + i));
        Write("edited.txt", edited);
        const std::string tvk = dir.File("edited.tvk");
        ASSERT_EQ(Run({"profile", "import", dir.File("edited.txt"), "-o", tvk}, false).code, 0);
        r = Run({"profile", "write", tvk});
        EXPECT_EQ(r.code, 0) << r.err;
        r = Run({"profile", "read", "-o", dir.File("back.tvk")});
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(testing::ReadBytes(dir.File("back.tvk")), testing::ReadBytes(tvk));
        r = Run({"--json", "info"});
        ASSERT_EQ(r.code, 0) << r.err;
        const auto json = test::JsonParser::Parse(r.out);
        ASSERT_TRUE(json) << r.out;
        EXPECT_EQ((*json)["version"].text, "mcv01.06 prf01.00");
    }
    r = Run({"--resends", "21", "info"});
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.err, "tavikctl: --resends takes 0 to 20\n");
}

// Ctrl-C as a user presses it: the real signal to the real process, during a remote wait that would
// otherwise last seconds.
TEST_F(TavikctlOnPty, CtrlCStopsARemoteWaitAndExitsWith130) {
    StartSim({"--remote", "0003::away"});
    const pid_t pid = Spawn({"notes", "read", "--remote", "3", "--air-timeout", "5"});
    ::usleep(700 * 1000);  // the remote session is under way
    const auto sent = std::chrono::steady_clock::now();
    ::kill(pid, SIGINT);
    int status = 0;
    ::waitpid(pid, &status, 0);
    const auto took = std::chrono::steady_clock::now() - sent;
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 130) << testing::ReadText(errPath);
    EXPECT_LT(took, std::chrono::seconds(3)) << "nominally about 0.1 s";
    EXPECT_NE(testing::ReadText(errPath).find("tavikctl: interrupted\n"), std::string::npos);
}

TEST_F(TavikctlOnPty, CtrlCDuringATestTransmissionSwitchesTheTransmitterOff) {
    StartSim({});
    const pid_t pid = Spawn({"test-tx", "--power", "1.50", "--seconds", "600"});
    // Keyed once it says so (the profile is read first).
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (testing::ReadText(errPath).find("transmitter on") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline)
        ::usleep(20 * 1000);
    ::usleep(300 * 1000);
    const auto sent = std::chrono::steady_clock::now();
    ::kill(pid, SIGINT);
    int status = 0;
    ::waitpid(pid, &status, 0);
    const auto took = std::chrono::steady_clock::now() - sent;
    const std::string err = testing::ReadText(errPath);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 130) << err;
    EXPECT_LT(took, std::chrono::seconds(3));
    EXPECT_NE(err.find("tavikctl: transmitter off after"), std::string::npos) << err;
    const Result r = Run({"--json", "info"});
    ASSERT_EQ(r.code, 0) << r.err;
    const auto json = test::JsonParser::Parse(r.out);
    ASSERT_TRUE(json) << r.out;
    EXPECT_FALSE((*json)["transmitting"].boolean) << r.out;
    EXPECT_EQ((*json)["transmitting"].kind, test::JsonValue::Kind::Bool);
}

TEST_F(TavikctlOnPty, ProfileRoundTripExportImportWriteRead) {
    StartSim({});
    const std::string text = dir.File("profile.txt");
    ASSERT_EQ(Run({"profile", "export", "modem", "-o", text}).code, 0);
    std::string edited = testing::ReadText(text);
    const auto at = edited.find("PacLen = 256");
    ASSERT_NE(at, std::string::npos) << edited;
    edited.replace(at, 12, "PacLen = 200");
    Write("edited.txt", edited);
    const std::string tvk = dir.File("edited.tvk");
    Result r = Run({"profile", "import", dir.File("edited.txt"), "-o", tvk}, false);
    ASSERT_EQ(r.code, 0) << r.err;
    r = Run({"profile", "write", tvk});
    ASSERT_EQ(r.code, 0) << r.err;
    r = Run({"profile", "read", "-o", dir.File("back.tvk")});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(testing::ReadBytes(dir.File("back.tvk")), testing::ReadBytes(tvk));
    r = Run({"--json", "profile", "show"});
    ASSERT_EQ(r.code, 0);
    const auto json = test::JsonParser::Parse(r.out);
    ASSERT_TRUE(json) << r.out;
    EXPECT_EQ((*json)["PacLen"]["value"].text, "200");
}

TEST_F(TavikctlOnPty, PasswordSetThenLoginWithIt) {
    StartSim({});
    const std::string newPassword = Write("new", "Тайна7\n");
    Result r = Run({"password", "set", "--new-password-file", newPassword});
    ASSERT_EQ(r.code, 0) << r.err;
    r = Run({"info"});
    EXPECT_EQ(r.code, 4) << "no terminal to ask on: " << r.err;
    EXPECT_NE(r.err.find("no terminal"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("--password-file"), std::string::npos) << r.err;
    EXPECT_EQ(Run({"info", "--password-file", newPassword}).code, 0);
    EXPECT_EQ(Run({"info", "--password-file", Write("wrong", "тайна7")}).code, 4);
}

TEST_F(TavikctlOnPty, FirmwareUpdateOfASmallImage) {
    StartSim({});
    const std::string image = dir.File("small.prg");
    testing::WriteBytes(image, MakeImage(20, {1, 9, 1, 0}));
    Result r = Run({"firmware", "update", image});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.err.find("100% 21/21 blocks"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Обновление ПО выполнено успешно."), std::string::npos) << r.err;
    r = Run({"--json", "info"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ((*test::JsonParser::Parse(r.out))["version"].text, "mcv01.09 prf01.00");

    auto broken = MakeImage(20, {1, 9, 1, 0});
    broken.resize(broken.size() - 64);
    testing::WriteBytes(image, broken);
    r = Run({"firmware", "update", image});
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.err, "tavikctl: " + image + ": Ошибка файла\n");
}

TEST_F(TavikctlOnPty, RemoteCommands) {
    StartSim({"--remote", "0002:ключ", "--remote", "0003::away"});
    const std::string key = Write("key", "ключ\n");
    Result r = Run({"profile", "set", "TXID=0001", "--remote", "2", "--remote-password-file", key});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "TXID: FFFF -> 0001\n");
    r = Run({"--json", "info", "--remote", "0002", "--remote-password-file", key});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ((*test::JsonParser::Parse(r.out))["id"].text, "0002");

    r = Run({"info", "--remote", "2"});
    EXPECT_EQ(r.code, 4);
    EXPECT_EQ(r.err, "tavikctl: remote modem 0002: Ошибка пароля\n");
    r = Run({"info", "--remote", "3", "--retries", "3", "--air-timeout", "0.2"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "tavikctl: remote modem 0003: Нет связи\n");

    // A damaged address book is not taken for an empty one.
    Write("data/idList.ini", std::string(80, '\x11'));
    r = Run({"info", "--controller", "Склад"});
    EXPECT_EQ(r.code, 4);
    EXPECT_NE(r.err.find("--list-password-file"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace tavik
