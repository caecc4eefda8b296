// The built tavikctl against the built tavik-modem-sim on a pseudo-terminal: exit codes, what is printed,
// and what a second run finds on the modem.
#include <gtest/gtest.h>
#include <poll.h>
#include <pthread.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <optional>
#include <thread>

#include "TavikctlOnPty.h"

namespace tavik {
namespace {

using test::MakeImage;
using test::Result;
using test::SimProcess;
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
    EXPECT_EQ(r.err, "tavikctl: The selected COM port was not found or is busy. (" +
                         dir.File("no-such-port") + ")\n" + dir.File("no-such-port") +
                         " does not exist: the adapter is not plugged in, or the system gave it another name "
                         "(tavikctl scan lists the ports found).\n");
    r = Run({"info", "--bogus"});
    EXPECT_EQ(r.code, 2);

    sim.Stop(SIGTERM);
    StartSim({"--silent-after", "0"});
    r = Run({"info"});
    EXPECT_EQ(r.code, 1);
    // The port tried, how it was chosen, and what to try next.
    EXPECT_EQ(r.err,
              "tavikctl: Link error: The radio modem is not responding.\ntavikctl: the port tried: " +
                  sim.SlavePath() +
                  ", given with --port\nIs the modem on and its cable in? tavikctl scan lists the ports "
                  "where a modem answers; --trace shows what was sent and what came back.\n");

    // The settings' port, by its COM number; in Russian, which the C locale speaks.
    testing::WriteText(dir.File("data/tavik-setup.ini"),
                       "[Settings]\nCOM=3\n[Ports]\nCOM3=" + sim.SlavePath() + "\n");
    locale = "C";
    r = Run({"info"}, false);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err,
              "tavikctl: Ошибка связи: Радиомодем не отвечает.\ntavikctl: опрошен порт COM3 (" +
                  sim.SlavePath() + ") из настроек (" + dir.File("data/tavik-setup.ini") +
                  ")\nВключен ли радиомодем и подключен ли кабель? tavikctl scan покажет порты, на которых "
                  "отвечает радиомодем; --trace покажет, что было отправлено и что пришло в ответ.\n");
    // --lang outweighs the locale.
    r = Run({"--lang", "en", "info"}, false);
    EXPECT_EQ(
        r.err.rfind(
            "tavikctl: Link error: The radio modem is not responding.\ntavikctl: the port tried: COM3 (", 0),
        0u)
        << r.err;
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
    // One line: nobody could have typed the password, which is no refused password.
    EXPECT_EQ(
        r.err,
        "tavikctl: the modem asks for its password, and there is no terminal to type it on: give it with "
        "--password-file\n");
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
    EXPECT_NE(r.err.find("Firmware update completed successfully."), std::string::npos) << r.err;
    r = Run({"--json", "info"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ((*test::JsonParser::Parse(r.out))["version"].text, "mcv01.09 prf01.00");

    auto broken = MakeImage(20, {1, 9, 1, 0});
    broken.resize(broken.size() - 64);
    testing::WriteBytes(image, broken);
    r = Run({"firmware", "update", image});
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.err, "tavikctl: " + image + ": File error\n");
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
    EXPECT_EQ(r.err, "tavikctl: remote modem 0002: Password error\n");
    r = Run({"info", "--remote", "3", "--retries", "3", "--air-timeout", "0.2"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "tavikctl: remote modem 0003: No link\n");

    // A damaged address book is not taken for an empty one.
    Write("data/idList.ini", std::string(80, '\x11'));
    r = Run({"info", "--controller", "Склад"});
    EXPECT_EQ(r.code, 4);
    EXPECT_NE(r.err.find("--list-password-file"), std::string::npos) << r.err;
}

// How a job that was sent a signal ended.
struct Stop {
    bool ended = false;  // within the guard's time; else it was killed
    int code = -1;       // its exit status (-1: ended by a signal)
    std::chrono::milliseconds took{0};
};

// Ctrl-C and SIGTERM at several moments of a job: while tavikctl starts (before its first request), in
// the middle of a local job, of a remote one, of a wait for a busy local modem and of a fleet run. Each
// job would otherwise run on for ten seconds or more (or for ever); each must end at once with the
// signal's code. The bound on the time is only there to tell "at once" from "ran on": nominally a job
// ends within about 50 ms.
class TavikctlStops : public TavikctlOnPty {
  protected:
    // Waits until the file holds text (the job has come that far).
    bool WaitFor(const std::string& path, const std::string& text) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (testing::ReadText(path).find(text) == std::string::npos) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            ::usleep(10 * 1000);
        }
        return true;
    }
    // Waits for pid to end, from sent on; a job still running after the guard is killed.
    Stop WaitEnd(pid_t pid, std::chrono::steady_clock::time_point sent) {
        Stop stop;
        const auto guard = sent + std::chrono::seconds(30);
        int status = 0;
        while (::waitpid(pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > guard) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, &status, 0);
                stop.took = std::chrono::duration_cast<std::chrono::milliseconds>(
                    std::chrono::steady_clock::now() - sent);
                return stop;
            }
            ::usleep(2 * 1000);
        }
        stop.ended = true;
        stop.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        stop.took =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - sent);
        return stop;
    }
    // Starts args, and sends signal once the file (errPath or outPath) holds marker.
    Stop SignalWhen(const std::vector<std::string>& args, const std::string& file, const std::string& marker,
                    int signal) {
        // The last job's output must not pass for this one's.
        testing::WriteText(outPath, "");
        testing::WriteText(errPath, "");
        const pid_t pid = Spawn(args);
        if (!WaitFor(file, marker)) {
            ADD_FAILURE() << "the job never showed \"" << marker << "\": " << testing::ReadText(errPath);
        }
        const auto sent = std::chrono::steady_clock::now();
        ::kill(pid, signal);
        return WaitEnd(pid, sent);
    }
    void ExpectStopped(const Stop& stop, int signal) {
        const std::string err = testing::ReadText(errPath);
        ASSERT_TRUE(stop.ended) << "still running " << stop.took.count() << " ms after the signal: " << err;
        EXPECT_EQ(stop.code, signal == SIGTERM ? 143 : 130) << err;
        EXPECT_LT(stop.took, std::chrono::seconds(5)) << err;
        EXPECT_NE(err.find("tavikctl: interrupted\n"), std::string::npos) << err;
        std::printf("[ stopped  ] %s after %lld ms\n",
                    ::testing::UnitTest::GetInstance()->current_test_info()->name(),
                    (long long)stop.took.count());
    }
};

// The signal is there before tavikctl has run a line of its own (blocked by the parent, as some
// supervisors do): the program takes it once its handler is in place, and asks the modem nothing. Left
// blocked, it used to be lost: the job ran to its end and exited 0.
TEST_F(TavikctlStops, BeforeTheFirstRequest) {
    StartSim({"--remote", "0003", "--baud", "57600"});
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        for (const auto& args : std::vector<std::vector<std::string>>{
                 {"notes", "read", "--trace"}, {"notes", "read", "--remote", "3", "--trace"}}) {
            const auto sent = std::chrono::steady_clock::now();
            const Stop stop = WaitEnd(Spawn(args, true, signal), sent);
            ExpectStopped(stop, signal);
            EXPECT_EQ(testing::ReadText(errPath).find("CreateCmd"), std::string::npos)
                << "a request went out: " << testing::ReadText(errPath);
        }
    }
}

TEST_F(TavikctlStops, InTheMiddleOfALocalJob) {
    StartSim({"--baud", "57600", "--journal-rate", "20"});
    ExpectStopped(SignalWhen({"journal", "follow"}, outPath, "Dir ", SIGINT), SIGINT);
    const std::string image = dir.File("large.prg");
    testing::WriteBytes(image, MakeImage(250));
    ExpectStopped(SignalWhen({"firmware", "update", image}, errPath, " blocks\n", SIGTERM), SIGTERM);
    EXPECT_NE(testing::ReadText(errPath).find("the same command resumes the transfer"), std::string::npos);
}

TEST_F(TavikctlStops, InTheMiddleOfARemoteJob) {
    StartSim({"--remote", "0003", "--baud", "57600"});
    // Once the local modem has taken the remote request and is being polled for the answer.
    ExpectStopped(
        SignalWhen({"notes", "read", "--remote", "3", "--trace"}, errPath, "p:RemCfgAccept", SIGINT), SIGINT);
    ExpectStopped(SignalWhen({"--json", "info", "--remote", "3", "--wait-busy", "--trace"}, errPath,
                             "p:RemCfgAccept", SIGTERM),
                  SIGTERM);
}

// The local modem is busy with the session of an interrupted job to a modem out of reach (for three
// attempts of five seconds): the next job waits for it, and Ctrl-C ends the wait.
TEST_F(TavikctlStops, WhileWaitingForABusyModemAndInAFleetRun) {
    StartSim({"--remote", "0003::away", "--remote", "0004::away"});
    ExpectStopped(SignalWhen({"info", "--remote", "3", "--air-timeout", "5", "--trace"}, errPath,
                             "p:RemCfgAccept", SIGINT),
                  SIGINT);
    ExpectStopped(SignalWhen({"notes", "read", "--remote", "4", "--wait-busy"}, errPath, "; waiting", SIGINT),
                  SIGINT);
    ExpectStopped(SignalWhen({"fleet", "info", "--ids", "3,4"}, errPath, "[1/2]", SIGTERM), SIGTERM);
}

// Ctrl-C at a question on the terminal (the remote modem's password, asked before the first request):
// the question ends, the terminal echoes again, and nothing typed so far is taken for the password.
TEST_F(TavikctlStops, AtAPasswordQuestionOnTheTerminal) {
    StartSim({"--remote", "0003"});
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    terminal = ::ptsname(master);
    const int watcher = ::open(terminal.c_str(), O_RDWR | O_NOCTTY);  // to look at its echo afterwards
    ASSERT_GE(watcher, 0);

    const pid_t pid = Spawn({"info", "--remote", "3", "--trace"});
    std::string shown;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (shown.find("Пароль:") == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        pollfd p{master, POLLIN, 0};
        char chunk[256];
        if (::poll(&p, 1, 50) > 0)
            if (const ssize_t n = ::read(master, chunk, sizeof chunk); n > 0)
                shown.append(chunk, std::size_t(n));
    }
    EXPECT_NE(shown.find("Connection parameters (ID 0003). Password:"), std::string::npos) << shown;
    ASSERT_EQ(::write(master, "abc", 3), 3);
    const auto sent = std::chrono::steady_clock::now();
    ::kill(pid, SIGINT);
    ExpectStopped(WaitEnd(pid, sent), SIGINT);
    termios t{};
    ASSERT_EQ(::tcgetattr(watcher, &t), 0);
    EXPECT_NE(t.c_lflag & ECHO, 0u) << "the terminal was left without echo";
    EXPECT_EQ(testing::ReadText(errPath).find("CreateCmd"), std::string::npos)
        << "a request went out: " << testing::ReadText(errPath);
    ::close(watcher);
    ::close(master);
}

}  // namespace
}  // namespace tavik
