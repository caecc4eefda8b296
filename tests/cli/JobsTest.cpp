// Long and remote jobs of tavikctl: Ctrl-C and SIGTERM, a firmware transfer that is already complete, a
// local modem that is busy with another remote session, and remote settings outside their range.
#include <csignal>

#include "TavikctlFixture.h"

namespace tavik::cli {
namespace {

using namespace test_support;

struct StopCase {
    const char* what;
    std::vector<std::string> args;
    long atWrite;  // the request as which the signal arrives
    bool silentLocal = false;
};

class StopTest : public Tavikctl, public ::testing::WithParamInterface<StopCase> {};

// Each case adds reachable remote 0002 and remote 0003 with the false flag, which the busy test
// below shows is refused. It then expects the Interrupted exit code, a signal that actually fired,
// and an end within 500 ms of the simulated clock after it. The last "tavikctl:" line must be
// exactly "interrupted", so nothing is printed after it. A wait cut short must not end with the
// not-responding message.
TEST_P(StopTest, EndsWithinHalfASecondWith130) {
    const StopCase& c = GetParam();
    AddRemote(0x0002, "");
    AddRemote(0x0003, "", false);
    // Every case writes the image, even commands that never read it, so that the cases differ only
    // in their parameters.
    testing::WriteBytes(dir.File("new.prg"), MakeImage(100, {1, 7, 1, 0}));
    // silentLocal sets the line's silentAfter fault to 0 before the run, which the
    // SilentLocalModem case uses with a plain local info.
    if (c.silentLocal) {
        sim::LineFaults silent;
        silent.silentAfter = 0;
        line.SetFaults(silent);
    }
    std::vector<std::string> args = c.args;
    // "IMAGE" in a case's arguments is a placeholder for the written file's path, since the path
    // depends on the fixture's directory.
    for (auto& a : args)
        if (a == "IMAGE")
            a = dir.File("new.prg");
    // atWrite counts requests, so the signal comes at the same point of the exchange on every run.
    interrupter.InterruptAt(c.atWrite);
    EXPECT_EQ(Run(args), exit_code::Interrupted) << err.str();
    ASSERT_GE(interrupter.firedMs, 0) << "the signal never came";
    EXPECT_LE(clock.NowMs() - interrupter.firedMs, 500) << "on the modem's time";
    EXPECT_EQ(err.str().substr(err.str().rfind("tavikctl:")), "tavikctl: interrupted\n") << err.str();
    EXPECT_TRUE(person.shown.empty() ||
                person.shown.back().text.rfind("The radio modem is not responding.", 0) != 0)
        << "a given-up wait is no silent modem";
}

INSTANTIATE_TEST_SUITE_P(
    Commands, StopTest,
    ::testing::Values(StopCase{"InfoOfAnAbsentRemote", {"info", "--remote", "3"}, 2},
                      StopCase{"NotesOfARemote", {"notes", "read", "--remote", "2"}, 4},
                      StopCase{"RemoteFirmwareUpdate", {"firmware", "update", "IMAGE", "--remote", "2"}, 8},
                      StopCase{"LocalFirmwareUpdate", {"firmware", "update", "IMAGE"}, 5},
                      StopCase{"JournalOfARemote", {"journal", "read", "--remote", "2"}, 3},
                      StopCase{"SilentLocalModem", {"info"}, 1, true}),
    [](const auto& info) { return std::string(info.param.what); });

// SIGTERM must end with Terminated, not Interrupted. After 10 s of simulated time the same command
// finishes the transfer, and the remote then reports the image's version.
TEST_F(Tavikctl, SigtermEndsWith143AndTheTransferResumes) {
    AddRemote(0x0002, "");
    const std::string image = dir.File("new.prg");
    testing::WriteBytes(image, MakeImage(12, {1, 8, 1, 0}));
    signal = SIGTERM;
    interrupter.InterruptAt(5);
    EXPECT_EQ(Run({"firmware", "update", image, "--remote", "2"}), exit_code::Terminated) << err.str();
    // The interrupter and the interrupted flag are reset so the second run is not cut; UpdateCut
    // does the same.
    interrupter.InterruptAt(0);
    interrupted = false;
    clock.Advance(10000);  // the local modem's abandoned session ends
    ASSERT_EQ(Run({"firmware", "update", image, "--remote", "2"}), exit_code::Done) << err.str();
    EXPECT_EQ(line.Locked([](sim::AirNetwork& net) { return net.Remote(2)->version; }),
              (std::array<uint8_t, 4>{1, 8, 1, 0}));
}

// Every request of a local update is a safe place to stop: stopped right after any of them, the same
// command run again installs the image. The requests of a 21-block image, in order.
struct CutCase {
    // Name of the request, used as the test's name suffix.
    const char* request;
    // Count of requests after which the cut comes, passed to InterruptAt.
    long write;
};

// Lets gtest print a case as its request count and name in failure messages.
void PrintTo(const CutCase& c, std::ostream* os) {
    *os << "stopped after request " << c.write << ", " << c.request;
}

// The 21-block image of Image() goes out in the three block writes 7, 8 and 9, as 8, 8 and 5
// blocks. TheTableHoldsEveryRequestOfTheUpdate checks that the entries match the writes of an
// uncut run.
const CutCase kUpdateRequests[] = {
    {"ProbeBeforeTheLogin", 1},
    {"LoginReply", 2},
    {"ProbeAfterTheLogin", 3},
    {"VersionAndResetsBeforeTheUpdate", 4},
    {"UpdateContext", 5},
    {"ProfileForTheBackup", 6},
    {"Blocks0To7", 7},
    {"Blocks8To15", 8},
    {"Blocks16To20TheLast", 9},
    {"LoginReplyAfterTheRestart", 10},
    {"VersionAfterTheRestart", 11},
};
// Write of the last block request. Cuts at 10 and 11 come after the modem has already restarted
// with the new image.
constexpr long kLastBlockWrite = 9;

class UpdateCut : public Tavikctl, public ::testing::WithParamInterface<CutCase> {
  protected:
    static constexpr std::array<uint8_t, 4> kNew{1, 7, 1, 0};
    // Writes the file again on each call; MakeImage(20, …) gives 21 blocks, as MakeImage(10, …)
    // gives the 11 blocks of the test below.
    std::string Image() {
        const std::string file = dir.File("new.prg");
        testing::WriteBytes(file, MakeImage(20, kNew));
        return file;
    }
    std::array<uint8_t, 4> ModemVersion() {
        return Local([](sim::Modem& m) { return m.version; });
    }
};

// An uncut update must succeed and make exactly as many writes as the table has entries. A request
// added to or removed from the update therefore fails here before the parameterised cuts go wrong.
TEST_F(UpdateCut, TheTableHoldsEveryRequestOfTheUpdate) {
    interrupter.InterruptAt(-1);  // counts, never fires
    ASSERT_EQ(Run({"firmware", "update", Image()}), exit_code::Done) << err.str();
    EXPECT_EQ(interrupter.Writes(), long(std::size(kUpdateRequests)));
    EXPECT_EQ(ModemVersion(), kNew);
}

// The first run is cut after the given request; the second must install the image whatever state
// the cut left.
TEST_P(UpdateCut, TheSameCommandThenInstallsTheImage) {
    const std::string file = Image();
    interrupter.InterruptAt(GetParam().write);
    const int first = Run({"firmware", "update", file});
    ASSERT_GE(interrupter.firedMs, 0) << "the cut never came";
    EXPECT_EQ(first, exit_code::Interrupted) << err.str();

    interrupter.InterruptAt(0);
    interrupted = false;
    ASSERT_EQ(Run({"firmware", "update", file}), exit_code::Done) << err.str();
    EXPECT_EQ(ModemVersion(), kNew);
    // Cut after the last block, the modem restarted with the image: the run again sends it the version it
    // already runs, and can confirm only the transfer and the restart.
    const bool restartedBefore = GetParam().write > kLastBlockWrite;
    // Example: a cut at write 10 gives restartedBefore true, so only the already-had-the-version
    // message may show. A cut at write 9 gives false, so the success message shows.
    EXPECT_EQ(Shown("Firmware update completed successfully."), !restartedBefore) << err.str();
    EXPECT_EQ(
        Shown("The whole firmware image was transferred and the controller restarted, but the file carries "
              "the version the controller already had: the installation of a new version cannot be checked "
              "by its version."),
        restartedBefore)
        << err.str();
    // A plain info after the update must show the firmware version matching kNew, read from the
    // modem itself.
    EXPECT_EQ(Run({"info"}), exit_code::Done) << "the modem answers with its new firmware: " << err.str();
    EXPECT_NE(out.str().find("Firmware version: mcv01.07 prf01.00\n"), std::string::npos) << out.str();
}

INSTANTIATE_TEST_SUITE_P(EveryRequest, UpdateCut, ::testing::ValuesIn(kUpdateRequests),
                         [](const auto& info) { return std::string(info.param.request); });

// Puts the local modem in the state of a finished transfer: 8 blocks and then 3 blocks of 64
// bytes, 11 in all. The modem has a restart pending at now plus kInstallDelayMs. The run must then
// report 100% 11/11 blocks, wait for the restart, and show success without a no-answer message.
TEST_F(Tavikctl, AnImageAlreadyCompleteGoesStraightToTheRestartConfirmation) {
    // The last block was acknowledged, then the tool was stopped before the modem restarted.
    const auto image = MakeImage(10, {1, 7, 1, 0});
    const std::string file = dir.File("new.prg");
    testing::WriteBytes(file, image);
    const int64_t now = clock.NowMs();
    Local([&](sim::Modem& m) {
        std::array<uint8_t, 4> version = m.version;
        // The second write must return Installed, so the store has taken the whole image before
        // the tool starts.
        m.store.Write(0x87, 0, image.data(), 8 * 64, 8, version);
        ASSERT_EQ(m.store.Write(0x02, 8, image.data() + 8 * 64, 3 * 64, 8, version),
                  sim::FirmwareStore::Outcome::Installed);
        m.version = version;
        m.ScheduleRestart(now + sim::Modem::kInstallDelayMs, true);
    });
    ASSERT_EQ(Run({"firmware", "update", file}), exit_code::Done) << err.str();
    EXPECT_NE(err.str().find("100% 11/11 blocks\n"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("tavikctl: Firmware update in progress. Do not switch off the radio modem's "
                             "power. (waiting up to 15 s"),
              std::string::npos)
        << err.str();
    EXPECT_TRUE(Shown("Firmware update completed successfully."));
    EXPECT_FALSE(NoAnswerShown());
}

// A refused info to 0003 leaves the local modem retrying 0003 for 3 attempts of 1.0 s. Commands
// for 0002 during that window get their own Busy exit code. The Busy message names the session and
// the --wait-busy option.
TEST_F(Tavikctl, BusyHasItsOwnExitCodeAndCanBeWaitedFor) {
    AddRemote(0x0002, "");
    AddRemote(0x0003, "", false);
    EXPECT_EQ(Run({"info", "--remote", "3"}), exit_code::Refused);
    // The local modem goes on trying 0003 for 3 attempts of 1 s.
    EXPECT_EQ(Run({"info", "--remote", "2"}), exit_code::Busy);
    EXPECT_NE(
        err.str().find("busy with its remote session to 0003: up to 3.0 s (3 attempts of 1.0 s over the "
                       "air); --wait-busy waits for it"),
        std::string::npos)
        << err.str();
    EXPECT_EQ(Run({"notes", "read", "--remote", "2"}), exit_code::Busy) << err.str();

    // With --wait-busy the same command waits out the other session and succeeds.
    ASSERT_EQ(Run({"info", "--remote", "2", "--wait-busy"}), exit_code::Done) << err.str();
    EXPECT_NE(err.str().find("waiting"), std::string::npos) << err.str();
    EXPECT_NE(out.str().find("ID: 0002 (remote)"), std::string::npos);

    // The service jobs wait as well: each starts while the local modem still tries 0003.
    for (const std::vector<std::string> job :
         {std::vector<std::string>{"journal", "read"}, std::vector<std::string>{"notes", "read"},
          std::vector<std::string>{"ident", "read"}}) {
        SCOPED_TRACE(job[0]);
        // A fresh refused run before each job restarts the 0003 session, so each job starts while
        // the modem is busy.
        ASSERT_EQ(Run({"info", "--remote", "3"}), exit_code::Refused);
        std::vector<std::string> args = job;
        args.insert(args.end(), {"--remote", "2", "--wait-busy"});
        const int64_t started = clock.NowMs();
        EXPECT_EQ(Run(args), exit_code::Done) << err.str();
        EXPECT_NE(err.str().find("busy with its remote session to 0003"), std::string::npos) << err.str();
        // On the simulated clock the waiting job takes at least 1000 ms, one attempt of the other
        // session.
        EXPECT_GE(clock.NowMs() - started, 1000) << "it waited for the other session";
    }
}

// Out-of-range settings from tavik-setup.ini get a warning each and are brought into range. A
// typed --retries is refused as a usage error.
TEST_F(Tavikctl, RemoteSettingsOutsideTheirRangeAreWarnedAboutAndBroughtIn) {
    AddRemote(0x0002, "");
    AddRemote(0x0003, "", false);
    File("tavik-setup.ini", "[Settings]\nTxRetry=9\nTxTimeout=0\n");
    ASSERT_EQ(Run({"info", "--remote", "2"}), exit_code::Done) << err.str();
    EXPECT_NE(err.str().find("tavikctl: warning: TxRetry=9 in " + dir.File("tavik-setup.ini") +
                             " is outside 3 to 7; 7 is used\n"),
              std::string::npos)
        << err.str();
    EXPECT_NE(err.str().find("TxTimeout=0 in "), std::string::npos) << err.str();
    // What the local modem was given shows in its busy report.
    EXPECT_EQ(Run({"info", "--remote", "3"}), exit_code::Refused);
    EXPECT_EQ(Run({"info", "--remote", "2"}), exit_code::Busy);
    // The busy report shows what the modem was given: TxRetry 9 became 7, and TxTimeout 0 became
    // 5.0 s.
    EXPECT_NE(err.str().find("(7 attempts of 5.0 s over the air)"), std::string::npos) << err.str();

    // 60 s passes the busy window of 7 attempts of 5.0 s, 35 s, so the next run is not Busy.
    clock.Advance(60000);
    File("tavik-setup.ini", "[Settings]\nTxRetry=1\nTxTimeout=60\n");
    ASSERT_EQ(Run({"info", "--remote", "2"}), exit_code::Done) << err.str();
    // TxRetry=1 is raised to the lower bound 3. TxTimeout=60 reaches the relay as 1, per the
    // message in the relay's units.
    EXPECT_EQ(line.Locked([](sim::AirNetwork& net) { return net.Relay().Retry(); }), 3);
    EXPECT_EQ(line.Locked([](sim::AirNetwork& net) { return net.Relay().Timeout(); }), 1)
        << "above 5 s: 0.10 s";
    EXPECT_EQ(Run({"info", "--remote", "2", "--retries", "9"}), exit_code::Usage)
        << "a typed option is no setting";
}

// A reboot of an unreachable remote is refused, and the restart announcement string must not be
// shown.
TEST_F(Tavikctl, RebootOfAnUnreachableRemoteAnnouncesNoRestart) {
    AddRemote(0x0003, "", false);
    EXPECT_EQ(Run({"reboot", "--remote", "3"}), exit_code::Refused);
    EXPECT_FALSE(Shown("Внимание! Удаленный модем перезагрузится через 5 секунд."));
}

}  // namespace
}  // namespace tavik::cli
