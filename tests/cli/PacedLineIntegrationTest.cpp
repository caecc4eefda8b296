// tavikctl against the simulator as the modem's serial line really behaves: answers paced at 57600 baud,
// handed over a few characters at a time and cut at random points, a frame's LF and CR apart included;
// what arrives while no program holds the port is kept by the adapter for the next one. Jobs that send
// requests back to back are where a reader that loses its step shows: a job fails, repeats records,
// or sends its requests again and again.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <sstream>
#include <thread>

#include "TavikctlOnPty.h"

namespace tavik {
namespace {

using test::JsonParser;
using test::MakeImage;
using test::Result;

class TavikctlOnPacedLine : public test::TavikctlOnPty {};

// A note that fills most of the four blocks of its group, different for each note.
std::string NoteText(int note) {
    std::string text = "Запись " + std::to_string(note) + ":";
    for (int i = 0; text.size() < 700; ++i)
        text += " замена кварца " + std::to_string(note * 100 + i) + ", мощность 1.50 Вт;";
    return text;
}

TEST_F(TavikctlOnPacedLine, NotesAndIdentificationReadWholeRunAfterRun) {
    // Written through a line that hands each answer over at once; the state file carries them over.
    StartSim({"--baud", "0", "--no-split"});
    std::vector<std::string> notes;
    for (int n = 1; n <= 7; ++n) {
        notes.push_back(NoteText(n));
        const Result r = Run({"notes", "write", std::to_string(n), notes.back()});
        ASSERT_EQ(r.code, 0) << "note " << n << ": " << r.err;
    }
    ASSERT_EQ(Run({"ident", "write", "ТЛ2-00417", "К-17", "03.11.2025"}).code, 0);
    sim.Stop(SIGTERM);

    StartSim({"--seed", "21"});
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        Result r = RunAtMost(30, {"--json", "notes", "read"});
        ASSERT_EQ(r.code, 0) << r.err;
        const auto read = JsonParser::Parse(r.out);
        ASSERT_TRUE(read) << r.out;
        ASSERT_EQ(read->items.size(), 7u) << r.out;
        for (std::size_t i = 0; i < 7; ++i)
            EXPECT_EQ((*read)[i]["text"].text, notes[i]) << "note " << i + 1;

        r = RunAtMost(30, {"--json", "ident", "read"});
        ASSERT_EQ(r.code, 0) << r.err;
        const auto ident = JsonParser::Parse(r.out);
        ASSERT_TRUE(ident) << r.out;
        EXPECT_EQ((*ident)["serial"].text, "ТЛ2-00417");
        EXPECT_EQ((*ident)["tunerCode"].text, "К-17");
        EXPECT_EQ((*ident)["date"].text, "03.11.2025");
    }
}

// Seconds of the day of a journal row's time, HH:MM:SS.
int SecondOfDay(const std::string& time) {
    int h = -1, m = -1, s = -1;
    if (std::sscanf(time.c_str(), "%d:%d:%d", &h, &m, &s) != 3)
        return -1;
    return h * 3600 + m * 60 + s;
}

// The modem starts with 300 records one second apart in a ring of 255, so it holds the newest 254 and its
// oldest one is not at the ring's start: the reading wraps round. Each record read once, in order, none
// left out, shows as 254 rows exactly one second apart.
TEST_F(TavikctlOnPacedLine, JournalReadOfAFullRingGivesEveryRecordOnce) {
    StartSim({"--journal-fill", "300", "--seed", "22"});
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        const Result r = RunAtMost(30, {"--json", "journal", "read"});
        ASSERT_EQ(r.code, 0) << r.err;
        const auto rows = JsonParser::Parse(r.out);
        ASSERT_TRUE(rows) << r.out;
        std::string odd;  // the first rows that do not follow the one before by one second
        int steps = 0, shown = 0;
        for (std::size_t i = 1; i < rows->items.size(); ++i) {
            const std::string& before = (*rows)[i - 1]["time"].text;
            const std::string& now = (*rows)[i]["time"].text;
            ASSERT_GE(SecondOfDay(before), 0) << before;
            if ((SecondOfDay(now) - SecondOfDay(before) + 86400) % 86400 == 1)
                ++steps;
            else if (shown++ < 5)
                odd += " row " + std::to_string(i) + ": " + before + " then " + now + ";";
        }
        EXPECT_EQ(rows->items.size(), 254u) << odd;
        EXPECT_EQ(steps, 253) << odd;
    }
}

// A whole local update: 200 blocks go as 25 requests of 8. On a clean line no answer is missing, so
// none needs to be asked for again; two more are allowed for a stall of the loaded machine that outlasts
// an early attempt's wait.
TEST_F(TavikctlOnPacedLine, FirmwareUpdateAsksForEachBlockRequestOnce) {
    StartSim({"--seed", "23"}, true);
    const std::string image = dir.File("new.prg");
    testing::WriteBytes(image, MakeImage(199, {1, 9, 1, 0}));
    Result r = RunAtMost(30, {"firmware", "update", image});
    const long blockRequests = Requests("SetUpdBlk"), requests = Requests();
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.err.find("100% 200/200 blocks"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Firmware update completed successfully."), std::string::npos) << r.err;
    EXPECT_GE(blockRequests, 25);
    EXPECT_LE(blockRequests, 25 + 2);
    // The rest: the backup's profile read, the version and the store's state, the logins.
    EXPECT_LE(requests, blockRequests + 10);
    r = Run({"--json", "info"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ((*JsonParser::Parse(r.out))["version"].text, "mcv01.09 prf01.00");
}

// Blocks done so far by the progress lines of a running update ("  26% 64/240 blocks"), 0 before the
// first.
unsigned BlocksShown(const std::string& err) {
    const std::size_t end = err.rfind("/240 blocks");
    if (end == std::string::npos)
        return 0;
    const std::size_t start = err.rfind(' ', end);
    return unsigned(std::stoul(err.substr(start + 1, end - start - 1)));
}

// Killed outright (SIGKILL: no tidying up) while its request is still on the wire (requests paced too):
// the modem answers it to nobody, the adapter keeps that answer, and the next run meets it at its start.
// The rerun goes on from where the transfer stands, sends each remaining block request once (two more
// allowed, as above) and installs the image.
TEST_F(TavikctlOnPacedLine, AnUpdateKilledMidwayFinishesWhenRunAgain) {
    StartSim({"--pace-requests", "--seed", "24"}, true);
    const std::string image = dir.File("new.prg");
    testing::WriteBytes(image, MakeImage(239, {1, 9, 1, 0}));
    const pid_t pid = Spawn({"firmware", "update", image});
    // A progress line comes as an answer has been read; the next request leaves at once.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int status = 0;
    bool ended = false;
    while (BlocksShown(testing::ReadText(errPath)) < 64 && std::chrono::steady_clock::now() < giveUp) {
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            ended = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (!ended) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
    }
    const std::string firstErr = testing::ReadText(errPath);
    ASSERT_FALSE(ended) << "the first run ended by itself: " << firstErr;
    const unsigned killedAt = BlocksShown(firstErr);
    ASSERT_GE(killedAt, 64u) << firstErr;
    ASSERT_LT(killedAt, 240u) << firstErr;

    const long before = Requests("SetUpdBlk");
    Result r = RunAtMost(30, {"firmware", "update", image});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.err.find("Firmware update completed successfully."), std::string::npos) << r.err;
    // Resumed: its first progress line is past the blocks the modem held when the first run died.
    const std::size_t first = r.err.find("/240 blocks");
    ASSERT_NE(first, std::string::npos) << r.err;
    EXPECT_GE(BlocksShown(r.err.substr(0, first + 11)), killedAt) << r.err;
    const long left = long(240 - killedAt + 7) / 8;
    EXPECT_LE(Requests("SetUpdBlk") - before, left + 2) << "block requests of the rerun";
    r = Run({"--json", "info"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ((*JsonParser::Parse(r.out))["version"].text, "mcv01.09 prf01.00");
}

// Remote jobs are many short local exchanges back to back: the acceptance, then the polls until the
// remote answer rides in with one of them.
TEST_F(TavikctlOnPacedLine, FleetApplyAndInfoOverTwoRemoteModems) {
    StartSim({"--remote", "0002", "--remote", "0003", "--seed", "25"});
    const std::string desired = Write("desired.txt", "PacLen = 100\nAckTimeout = 2.5\n");
    Result r = RunAtMost(30, {"--json", "fleet", "apply", desired, "--ids", "2,3", "--yes"});
    ASSERT_EQ(r.code, 0) << r.err;
    auto rows = JsonParser::Parse(r.out);
    ASSERT_TRUE(rows) << r.out;
    ASSERT_EQ(rows->items.size(), 2u) << r.out;
    for (std::size_t i = 0; i < 2; ++i)
        EXPECT_EQ((*rows)[i]["result"].text, "ok") << r.out;

    r = RunAtMost(30, {"--json", "fleet", "info", "--ids", "2,3"});
    ASSERT_EQ(r.code, 0) << r.err;
    rows = JsonParser::Parse(r.out);
    ASSERT_TRUE(rows) << r.out;
    ASSERT_EQ(rows->items.size(), 2u) << r.out;
    EXPECT_EQ((*rows)[0]["id"].text, "0002");
    EXPECT_EQ((*rows)[1]["id"].text, "0003");
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ((*rows)[i]["result"].text, "ok") << r.out;
        EXPECT_EQ((*rows)[i]["version"].text, "mcv01.06 prf01.00") << r.out;
    }

    for (const char* id : {"2", "3"}) {
        r = RunAtMost(30, {"--json", "profile", "show", "--remote", id});
        ASSERT_EQ(r.code, 0) << id << ": " << r.err;
        const auto profile = JsonParser::Parse(r.out);
        ASSERT_TRUE(profile) << r.out;
        EXPECT_EQ((*profile)["PacLen"]["value"].text, "100") << id;
        EXPECT_EQ((*profile)["AckTimeout"]["value"].text, "2.5") << id;
    }
}

}  // namespace
}  // namespace tavik
