// profile write, set and import: what reaches the modem, and what is refused before it is asked anything.
#include <random>

#include "TavikctlFixture.h"
#include "core/data/NotAFile.h"

namespace tavik::cli {
namespace {

using namespace test_support;

// Fixture for the file-to-modem commands. Before each test it seeds the simulated modem with
// distinctive values, and it offers helpers that read the modem's record back and write a record
// into a temporary .tvk file.
class ProfileWrite : public Tavikctl {
  protected:
    // PowerCal, Phase, Gain and MYID get values that differ from the defaults. A write that
    // cleared the end of the record would then make Modem() differ from the expected profile.
    ProfileWrite() {
        // Values no page shows, so that a zeroed tail is seen.
        Local([](sim::Modem& m) {
            // Each PowerCal entry gets its own byte, 0x40 to 0x47, so a shifted or shortened copy
            // changes at least one of them.
            for (std::size_t i = 0; i < 8; ++i)
                m.profile.PowerCal[i] = uint8_t(0x40 + i);
            m.profile.Phase = 0x21;
            m.profile.Gain = 0x13;
            m.profile.MYID = 0x0123;
        });
    }
    // A copy of the simulated modem's current record. Tests compare it before and after a command
    // to show whether anything was written.
    Profile Modem() {
        return Local([](sim::Modem& m) { return m.profile; });
    }
    // Lays p out in host form, then writes only its first bytes bytes to dir. bytes defaults to a
    // whole record and must not exceed kProfileHostSize, the length of host. The same name is
    // overwritten on each call.
    std::string TvkFile(const std::string& name, const Profile& p, std::size_t bytes = kProfileHostSize) {
        std::array<uint8_t, kProfileHostSize> host{};
        ProfileToHost(p, host.data());
        testing::WriteBytes(dir.File(name), std::vector<uint8_t>(host.begin(), host.begin() + long(bytes)));
        return dir.File(name);
    }
};

// The file holds only the first 50 of the 104 record bytes, and TXID lies within them, because the
// expected change line moves it from FFFF to 0042. Every later byte must keep the modem's value,
// so the result equals wanted exactly.
TEST_F(ProfileWrite, AShortFileReplacesOnlyItsOwnBytes) {
    const Profile before = Modem();
    Profile wanted = before;
    wanted.TXID = 0x0042;
    ASSERT_EQ(Run({"profile", "write", TvkFile("short.tvk", wanted, 50)}), exit_code::Done) << err.str();
    EXPECT_EQ(Modem(), wanted) << "bytes 50 to 103 keep the modem's values";
    EXPECT_EQ(out.str(), "TXID: FFFF -> 0042\n");
    // The short length is reported on err, while out carries nothing but the list of changed
    // fields.
    EXPECT_NE(err.str().find("holds 50 of 104 bytes"), std::string::npos) << err.str();
}

// The text that profile export writes used to be read as a record: MYID 6620 (the bytes "# ") and
// dozens of fields of nonsense, shown and even written. It is no record: show, diff and write refuse it
// before the modem is asked, --force included, and name the import that makes a record of it.
TEST_F(ProfileWrite, TheTextFormIsNoRecordAndNamesTheImport) {
    // Kept so the end of the test can show that none of the ten refused runs changed the modem.
    const Profile before = Modem();
    ASSERT_EQ(Run({"profile", "export", "modem", "-o", dir.File("office.txt")}), exit_code::Done)
        << err.str();
    const std::string text = dir.File("office.txt");
    // Export writes a valid subset as well: a desired text of two lines is the text form too.
    const std::string partial = File("partial.tvk", "PacLen = 128\nTXID = 0042\n");
    // Each text file is paired with the -o path the refusal must suggest. office.txt suggests
    // office.tvk. partial.tvk, whose name already ends in .tvk, suggests partial.imported.tvk.
    const std::vector<std::pair<std::string, std::string>> files = {
        {text, dir.File("office.tvk")}, {partial, dir.File("partial.imported.tvk")}};
    for (const auto& [file, suggested] : files) {
        const std::vector<std::vector<std::string>> commands = {{"profile", "show", file},
                                                                {"profile", "diff", file, "modem"},
                                                                {"profile", "diff", "modem", file},
                                                                {"profile", "write", file},
                                                                {"profile", "write", "--force", file}};
        for (const auto& command : commands) {
            const long requests = line.RequestCount();
            // All five forms exit with Usage, including write --force, and print nothing on out.
            EXPECT_EQ(Run(command), exit_code::Usage) << command[1] << " " << file;
            EXPECT_EQ(out.str(), "") << "no value of the text read as bytes: " << command[1];
            EXPECT_NE(err.str().find("tavikctl profile import " + file + " -o " + suggested),
                      std::string::npos)
                << err.str();
            // For "diff modem file" the third word is modem, and the modem may be read before the
            // file. The request count is therefore checked only when the file is named first.
            if (command[2] != "modem")
                EXPECT_EQ(line.RequestCount(), requests)
                    << "refused before the modem is asked: " << command[1];
        }
    }
    EXPECT_EQ(Modem(), before);
    // The import it names does make the record.
    ASSERT_EQ(Run({"profile", "import", text, "-o", dir.File("office.tvk")}), exit_code::Done) << err.str();
    ASSERT_EQ(Run({"profile", "show", dir.File("office.tvk")}), exit_code::Done) << err.str();
    // show indents each name by two spaces and pads it to column 20: "  MYID" is 6 characters,
    // plus 14 spaces. The 0123 seeded by the fixture survives export and import.
    EXPECT_NE(out.str().find("  MYID" + std::string(14, ' ') + "0123\n"), std::string::npos) << out.str();
}

// A file that is not a whole record is said to be one before any of its values, whatever the command.
TEST_F(ProfileWrite, AFileOfAnotherLengthIsAnnouncedBeforeItsValues) {
    Profile p = Modem();
    p.TXID = 0x0042;
    struct Case {
        std::size_t bytes;
        const char* says;
    };
    std::array<uint8_t, kProfileHostSize> host{};
    ProfileToHost(p, host.data());
    // A whole record followed by 46 bytes of 0x55, giving a 150-byte file.
    std::vector<uint8_t> longer(host.begin(), host.end());
    longer.resize(150, 0x55);
    testing::WriteBytes(dir.File("long.tvk"), longer);
    const std::vector<std::pair<std::string, std::string>> files = {
        {TvkFile("short.tvk", p, 50), "holds 50 of 104 bytes"},
        {dir.File("long.tvk"), "holds 150 of 104 bytes"},
    };
    for (const auto& [file, says] : files) {
        for (const std::vector<std::string>& command :
             std::vector<std::vector<std::string>>{{"profile", "show", file},
                                                   {"profile", "diff", file, "modem"},
                                                   {"profile", "write", "--dry-run", file}}) {
            // A length mismatch is announced but not refused, so show, diff and a dry-run write
            // still exit with Done.
            EXPECT_EQ(Run(command), exit_code::Done) << command[1] << ": " << err.str();
            // rfind with position 0 matches only at the start of err, so the notice must come
            // before anything else the command prints.
            EXPECT_EQ(err.str().rfind("tavikctl: " + file + " " + says, 0), 0u)
                << command[1] << ": " << err.str();
        }
    }
    ASSERT_EQ(Run({"profile", "show", TvkFile("whole.tvk", p)}), exit_code::Done);
    EXPECT_EQ(err.str(), "") << "a whole record is not announced";
}

TEST_F(ProfileWrite, AnEmptyFileIsRefusedWithoutAskingTheModem) {
    const Profile before = Modem();
    const long requests = line.RequestCount();
    // An empty file exits with Usage and leaves the request count where it was.
    EXPECT_EQ(Run({"profile", "write", File("empty.tvk", "")}), exit_code::Usage);
    EXPECT_EQ(line.RequestCount(), requests);
    EXPECT_EQ(Modem(), before);
    EXPECT_EQ(Run({"profile", "write", dir.File("missing.tvk")}), exit_code::Usage);
    EXPECT_EQ(line.RequestCount(), requests);
}

TEST_F(ProfileWrite, RandomBytesAreRefusedWithTheFieldsNamedUnlessForced) {
    const Profile before = Modem();
    // The fixed seed makes the 200 bytes the same on every run, so the fields named in the refusal
    // stay the same. 200 bytes is also longer than one record.
    std::mt19937 random(12);
    std::string bytes(200, '\0');
    for (char& b : bytes)
        b = char(random());
    const std::string file = File("random.tvk", bytes);
    EXPECT_EQ(Run({"profile", "write", file}), exit_code::Usage);
    EXPECT_EQ(Modem(), before) << "nothing written";
    // The refusal names each failing field, WorkFreq with its band message and TxFreq, and then
    // the --force hint.
    EXPECT_NE(err.str().find("tavikctl: WorkFreq: "), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("lies in no band"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("TxFreq: "), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("--force writes it as it stands"), std::string::npos) << err.str();

    ASSERT_EQ(Run({"profile", "write", "--force", file}), exit_code::Done) << err.str();
    // The modem must end up equal to the file as LoadProfileFile reads it onto the starting
    // record.
    Profile forced = before;
    ASSERT_TRUE(LoadProfileFile(file, forced));
    EXPECT_EQ(Modem(), forced);
}

// Each case breaks exactly one rule starting from the modem's valid record. write must exit with
// Usage, give the message that names the field, and leave the modem untouched.
TEST_F(ProfileWrite, EachRuleOfThePagesNamesItsField) {
    struct Case {
        const char* what;
        std::function<void(Profile&)> change;
        const char* message;
    };
    // The first case moves both frequencies so that only the band rule fails. The second moves
    // TxFreq alone, leaving WorkFreq in its band.
    const std::vector<Case> cases = {
        {"working frequency in no band", [](Profile& p) { p.WorkFreq = p.TxFreq = KhzToFreqCode(300000); },
         "WorkFreq: 300000 kHz lies in no band"},
        {"transmit frequency apart from the working one",
         [](Profile& p) { p.TxFreq = KhzToFreqCode(450000); }, "TxFreq: 450000 kHz does not follow WorkFreq"},
        {"broadcast MYID", [](Profile& p) { p.MYID = 0x12FF; }, "MYID: 12FF is a broadcast address"},
        {"a threshold beyond the slider", [](Profile& p) { p.RssiThr = 255; },
         "RssiThr: code:255 is out of range"},
    };
    const Profile before = Modem();
    for (const auto& c : cases) {
        Profile p = before;
        c.change(p);
        EXPECT_EQ(Run({"profile", "write", TvkFile("case.tvk", p)}), exit_code::Usage) << c.what;
        EXPECT_NE(err.str().find(c.message), std::string::npos) << c.what << ": " << err.str();
        EXPECT_EQ(Modem(), before) << c.what;
    }
}

// A file with a working frequency of another band used to be written like any other change.
TEST_F(ProfileWrite, AnotherBandIsWrittenOnlyWithForce) {
    const Profile before = Modem();
    // The modem starts at 433920 kHz, in band 433000-447000. 420000 kHz lies in another band,
    // 412000-427000.
    ASSERT_EQ(FreqCodeToKhz(before.WorkFreq), 433920);
    Profile p = before;
    p.WorkFreq = p.TxFreq = KhzToFreqCode(420000);
    const std::string file = TvkFile("band.tvk", p);
    EXPECT_EQ(Run({"profile", "write", file}), exit_code::Usage);
    EXPECT_NE(
        err.str().find("tavikctl: WorkFreq: 420000 kHz lies in band 412000-427000, the modem works in band "
                       "433000-447000"),
        std::string::npos)
        << err.str();
    EXPECT_EQ(Modem(), before);
    ASSERT_EQ(Run({"profile", "write", "--force", file}), exit_code::Done) << err.str();
    EXPECT_EQ(Modem(), p);
    // Within the band nothing is asked.
    p.WorkFreq = p.TxFreq = KhzToFreqCode(425000);
    EXPECT_EQ(Run({"profile", "write", TvkFile("same.tvk", p)}), exit_code::Done) << err.str();
    EXPECT_EQ(Modem(), p);
}

TEST_F(ProfileWrite, DryRunShowsTheChangesAndWritesNothing) {
    const Profile before = Modem();
    Profile p = before;
    p.PacLen = 100;
    // Fec.Set returns RadioCfg with only the Fec bits replaced by code 6.
    p.RadioCfg = Fec.Set(p.RadioCfg, 6);
    ASSERT_EQ(Run({"profile", "write", "--dry-run", TvkFile("p.tvk", p)}), exit_code::Done) << err.str();
    EXPECT_EQ(Modem(), before);
    // The change list shows the old value 256 and the new 100, both with the unit text that show
    // uses.
    EXPECT_NE(out.str().find("PacLen: 256 байт -> 100 байт\n"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find(" (Отключено)\n"), std::string::npos)
        << "labels as show prints them: " << out.str();
    // The same p.tvk, written without --dry-run, now reaches the modem.
    ASSERT_EQ(Run({"profile", "write", dir.File("p.tvk")}), exit_code::Done) << err.str();
    EXPECT_EQ(Modem(), p);
}

// Every command that reads a file the operator names refuses a named pipe, a folder or a device at once,
// naming the path and what it is, before the modem is asked anything. A named pipe used to hold every one
// of them until it was killed.
TEST_F(Tavikctl, AFileThatIsNoFileIsRefusedAtOnceForWhatItIs) {
    // NotAFiles yields paths that are not regular files. Each comes with a name for the trace and
    // the refusal it should draw.
    for (const auto& bad : testing::NotAFiles(dir)) {
        const std::vector<std::vector<std::string>> commands = {
            {"profile", "show", bad.path},
            {"profile", "write", bad.path},
            {"profile", "diff", bad.path, "modem"},
            {"profile", "export", bad.path},
            {"profile", "import", bad.path, "-o", dir.File("out.tvk")},
            {"profile", "restore", bad.path, "--yes"},
            {"apply", bad.path, "--yes"},
            {"fleet", "apply", bad.path, "--yes", "--ids", "2"},
            {"firmware", "update", bad.path},
        };
        for (const auto& command : commands) {
            SCOPED_TRACE(std::string(bad.name) + ": " + command[0] + " " + command[1]);
            const long requests = line.RequestCount();
            // UnlessItBlocks runs the command while guarding against it waiting on the path. A
            // false returned means the run blocked there.
            const auto [returned, code] = testing::UnlessItBlocks(bad.path, [&] { return Run(command); });
            ASSERT_TRUE(returned) << "the command waited on the path";
            EXPECT_EQ(code, exit_code::Usage) << err.str();
            EXPECT_EQ(line.RequestCount(), requests) << "the modem was asked";
            // firmware update reports "File not found" for every kind of path. The profile and
            // apply commands give FileRefusalText for the kind.
            const std::string what =
                command[0] == "firmware" ? "File not found" : FileRefusalText(bad.refusal);
            EXPECT_NE(err.str().find(bad.path + ": " + what), std::string::npos) << err.str();
        }
    }
}

TEST_F(Tavikctl, ProfileSetJudgesTheValuesBeforeTheModemIsAsked) {
    const long requests = line.RequestCount();
    // The cases cover out-of-range, no band, broadcast MYID, a threshold beyond range, an unknown
    // name, and a missing "=".
    for (const char* bad :
         {"PacLen=300", "WorkFreq=300000", "MYID=00FF", "RssiThr=-20", "Nope=1", "PacLen"}) {
        EXPECT_EQ(Run({"profile", "set", bad}), exit_code::Usage) << bad;
        EXPECT_EQ(line.RequestCount(), requests) << bad << ": no login, no GetProfile";
    }
    // With the port refusing to open, PacLen=300 still exits with Usage, which shows the value is
    // judged before the port is opened. The valid PacLen=30 gets as far as the port and exits with
    // PortFailed.
    device.RefuseOpen(true);
    EXPECT_EQ(Run({"profile", "set", "PacLen=300"}), exit_code::Usage)
        << "the value is wrong whatever the port";
    EXPECT_EQ(Run({"profile", "set", "PacLen=30"}), exit_code::PortFailed);
}

TEST_F(Tavikctl, ProfileImportAppliesTheRulesOfSet) {
    const std::string base = dir.File("base.tvk");
    // The modem's current record, saved as the --base for the imports below.
    ASSERT_EQ(Run({"profile", "read", "-o", base}), exit_code::Done) << err.str();
    const std::string tvk = dir.File("out.tvk");

    // Import errors carry the line of the text they came from.
    EXPECT_EQ(Run({"profile", "import", File("t1", "WorkFreq = 300000\n"), "--base", base, "-o", tvk}),
              exit_code::Usage);
    EXPECT_NE(err.str().find("line 1: WorkFreq: 300000 kHz lies in no band"), std::string::npos) << err.str();
    // MYID FFFF is refused as well; only the exit code is checked here.
    EXPECT_EQ(Run({"profile", "import", File("t2", "MYID = FFFF\n"), "--base", base, "-o", tvk}),
              exit_code::Usage);

    // The text begins with the three bytes of a UTF-8 byte-order mark. Import must skip them so
    // that the first name read is WorkFreq.
    ASSERT_EQ(
        Run({"profile", "import", File("t3", "\xEF\xBB\xBFWorkFreq = 450000\n"), "--base", base, "-o", tvk}),
        exit_code::Done)
        << "a byte-order mark is no part of the first name: " << err.str();
    Profile p;
    ASSERT_TRUE(LoadProfileFile(tvk, p));
    EXPECT_EQ(p.WorkFreq, KhzToFreqCode(450000));
    // TxFreq is absent from the text, so it takes WorkFreq's value.
    EXPECT_EQ(p.TxFreq, KhzToFreqCode(450000)) << "TxFreq moves with WorkFreq";

    // When both frequencies are given, the explicit TxFreq is kept rather than copied from
    // WorkFreq.
    ASSERT_EQ(Run({"profile", "import", File("t4", "WorkFreq = 450000\nTxFreq = 451000\n"), "--base", base,
                   "-o", tvk}),
              exit_code::Done);
    ASSERT_TRUE(LoadProfileFile(tvk, p));
    EXPECT_EQ(p.TxFreq, KhzToFreqCode(451000)) << "a TxFreq of its own still counts";
}

}  // namespace
}  // namespace tavik::cli
