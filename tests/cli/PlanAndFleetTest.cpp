// Backups before every change, plan-then-apply and the fleet commands, against the simulated modems.
#include <array>

#include "TavikctlFixture.h"
#include "core/data/ProfileBackups.h"
#include "sim/FirmwareStore.h"

namespace tavik::cli {
namespace {

using test_support::JsonParser;
using test_support::MakeImage;
using test_support::Tavikctl;

// On bad text this records a failure but still returns a Null value. Lookups on that value give
// Null and items stays empty, so the assertions that follow fail instead of crashing the test.
test::JsonValue ParseJson(const std::string& text) {
    const auto value = JsonParser::Parse(text);
    EXPECT_TRUE(value.has_value()) << "not one JSON value: " << text;
    return value ? *value : test::JsonValue{};
}

// Serializes the profile to the host byte image, the same form the backup files hold, so a profile
// and a backup can be compared byte for byte.
std::array<uint8_t, kProfileHostSize> Bytes(const Profile& p) {
    std::array<uint8_t, kProfileHostSize> host{};
    ProfileToHost(p, host.data());
    return host;
}

// A size mismatch is reported, but the comparison still runs: a shorter file is padded with zeros
// and a longer one is cut to kProfileHostSize.
std::array<uint8_t, kProfileHostSize> FileBytes(const std::string& path) {
    const std::string text = testing::ReadText(path);
    std::array<uint8_t, kProfileHostSize> host{};
    EXPECT_EQ(text.size(), host.size()) << path;
    std::copy_n(text.begin(), std::min(text.size(), host.size()), host.begin());
    return host;
}

// The helpers read the simulated modems' profiles straight from the simulator, without going
// through tavikctl; remote modems are reached under line.Locked.
class Plans : public Tavikctl {
  protected:
    Profile RemoteProfile(uint16_t id) {
        return line.Locked([&](sim::AirNetwork& net) { return net.Remote(id)->profile; });
    }
    Profile LocalProfile() {
        return Local([](sim::Modem& m) { return m.profile; });
    }
    // The tests read index 0 as the newest backup: for modem 0002 the last change, a write, comes
    // first and the password change comes last.
    std::vector<ProfileBackup> BackupsOf(uint16_t id) { return ProfileBackups(dir.Path()).List(id); }
    // Said searches standard error and Printed searches standard output, both for substrings.
    bool Said(const std::string& text) const { return err.str().find(text) != std::string::npos; }
    bool Printed(const std::string& text) const { return out.str().find(text) != std::string::npos; }
};

TEST_F(Plans, EveryKindOfChangeIsPrecededByABackupThatRestoresByteForByte) {
    AddRemote(0x0002, "");
    const Profile local = LocalProfile();
    const Profile remote = RemoteProfile(2);

    // The first change on the local modem leaves one backup, holding the bytes from before the
    // change, tagged Write and naming only the changed field.
    ASSERT_EQ(Run({"profile", "set", "PacLen=64"}), exit_code::Done) << err.str();
    auto localBackups = BackupsOf(1);
    ASSERT_EQ(localBackups.size(), 1u);
    EXPECT_EQ(FileBytes(localBackups[0].path), Bytes(local));
    EXPECT_EQ(localBackups[0].kind, ChangeKind::Write);
    EXPECT_EQ(localBackups[0].fields, std::vector<std::string>{"PacLen"});

    // The remote modem: a password change, a firmware update, then a write, each over the air.
    const std::string secret = File("secret", "тайна\n");
    // From here on the secret is modem 0002's password, so every later remote command passes it
    // through --remote-password-file.
    ASSERT_EQ(Run({"password", "set", "--remote", "2", "--new-password-file", secret}), exit_code::Done)
        << err.str();
    const std::string image = File("new.prg", "");
    // A small image, so the transfer over the air stays short; the four version bytes come back
    // later as the modem's version.
    testing::WriteBytes(image, MakeImage(6, {1, 8, 1, 0}));
    ASSERT_EQ(Run({"firmware", "update", image, "--remote", "2", "--remote-password-file", secret}),
              exit_code::Done)
        << err.str();
    ASSERT_EQ(Run({"profile", "set", "TXID=0005", "--remote", "2", "--remote-password-file", secret}),
              exit_code::Done)
        << err.str();
    auto remoteBackups = BackupsOf(2);
    // One backup per change, newest first. The oldest, the password change, holds the profile
    // before any remote change, so it must match remote exactly.
    ASSERT_EQ(remoteBackups.size(), 3u);
    EXPECT_EQ(remoteBackups[0].kind, ChangeKind::Write);
    EXPECT_EQ(remoteBackups[0].fields, std::vector<std::string>{"TXID"});
    EXPECT_EQ(remoteBackups[1].kind, ChangeKind::Update);
    EXPECT_EQ(remoteBackups[2].kind, ChangeKind::Password);
    EXPECT_EQ(FileBytes(remoteBackups[2].path), Bytes(remote));

    ASSERT_EQ(Run({"profile", "backups", "--id", "2"}), exit_code::Done) << err.str();
    // Table layout: the modem id, then the time, the change kind padded to a column and the
    // changed fields, then the file path on its own indented line.
    EXPECT_NE(out.str().find("0002:\n  " + remoteBackups[0].when + "  write     TXID\n    " +
                             remoteBackups[0].path + "\n"),
              std::string::npos)
        << out.str();
    // Kinds that change no profile fields show "-" in place of a field list.
    EXPECT_TRUE(Printed("  update    -\n")) << out.str();
    EXPECT_TRUE(Printed("  password  -\n")) << out.str();
    ASSERT_EQ(Run({"profile", "backups", "--json"}), exit_code::Done) << err.str();
    const auto rows = ParseJson(out.str());
    // The JSON listing covers both modems: one local backup and three remote ones, with the local
    // modem's row first.
    ASSERT_EQ(rows.items.size(), 4u) << out.str();
    EXPECT_EQ(rows[0]["id"].text, "0001");
    EXPECT_EQ(rows[0]["change"].text, "write");
    EXPECT_EQ(rows[0]["fields"].items.at(0).text, "PacLen");
    EXPECT_EQ(rows[1]["id"].text, "0002");

    // Both come back as they were, and the restore itself is kept too.
    ASSERT_EQ(Run({"profile", "restore", remoteBackups[2].path, "--yes", "--remote", "2",
                   "--remote-password-file", secret}),
              exit_code::Done)
        << err.str();
    // The plan takes TXID back from 0005 to FFFF, the value from before the write. The restore
    // makes its own backup, which brings 0002's count to four.
    EXPECT_TRUE(Printed("Plan for remote modem 0002:\n  TXID: 0005 -> FFFF\n")) << out.str();
    EXPECT_EQ(Bytes(RemoteProfile(2)), Bytes(remote));
    EXPECT_EQ(BackupsOf(2).size(), 4u);
    // A local restore needs no remote password.
    ASSERT_EQ(Run({"profile", "restore", localBackups[0].path, "--yes"}), exit_code::Done) << err.str();
    EXPECT_EQ(Bytes(LocalProfile()), Bytes(local));
}

TEST_F(Plans, ARestoreIsPlannedAskedForAndOnlyForItsOwnModem) {
    AddRemote(0x0002, "");
    const Profile local = LocalProfile();
    ASSERT_EQ(Run({"profile", "set", "PacLen=64", "AckTimeout=2.5"}), exit_code::Done) << err.str();
    const std::string backup = BackupsOf(1).at(0).path;

    // With neither --yes nor a terminal, the plan is still printed, but the run ends in Usage and
    // PacLen stays 64.
    EXPECT_EQ(Run({"profile", "restore", backup}), exit_code::Usage) << "no --yes and nobody to ask";
    EXPECT_TRUE(Said("nothing was written: confirm the plan with --yes")) << err.str();
    EXPECT_TRUE(Printed("Plan for modem 0001:\n  PacLen: 64 байт -> 256 байт\n")) << out.str();
    EXPECT_EQ(LocalProfile().PacLen, 64);

    // A dry run succeeds and writes nothing.
    ASSERT_EQ(Run({"profile", "restore", backup, "--dry-run"}), exit_code::Done);
    EXPECT_EQ(LocalProfile().PacLen, 64);

    // With a terminal, the person is asked. The question counts the fields that differ, here
    // PacLen and AckTimeout, so 2. Declining ends in Usage and writes nothing.
    terminal = true;
    person.answers = {false};
    EXPECT_EQ(Run({"profile", "restore", backup}), exit_code::Usage);
    EXPECT_EQ(person.questions.back(), "write 2 changes to modem 0001?");
    EXPECT_EQ(LocalProfile().PacLen, 64);
    person.answers = {true};
    ASSERT_EQ(Run({"profile", "restore", backup}), exit_code::Done) << err.str();
    EXPECT_EQ(Bytes(LocalProfile()), Bytes(local));
    // Set back to false, so later runs in this test have nobody to ask.
    terminal = false;

    // Modem 0001's profile would give 0002 the local modem's address.
    const Profile remote = RemoteProfile(2);
    // The modem id recorded in the backup must match the target modem; here 0001 does not match
    // 0002, so the remote's bytes stay as they were.
    EXPECT_EQ(Run({"profile", "restore", backup, "--yes", "--remote", "2"}), exit_code::Usage);
    EXPECT_TRUE(Said("holds the profile of modem 0001, not of this modem (0002); nothing was written"))
        << err.str();
    EXPECT_EQ(Bytes(RemoteProfile(2)), Bytes(remote));

    // Half a record is no backup: the modem is not even asked.
    testing::WriteText(dir.File("half.tvk"), std::string(50, '\0'));
    interrupter.InterruptAt(-1);
    EXPECT_EQ(Run({"profile", "restore", dir.File("half.tvk"), "--yes"}), exit_code::Usage);
    // The 50-byte file fails as a backup record before any write reaches the line.
    EXPECT_EQ(interrupter.Writes(), 0);
}

TEST_F(Plans, NoChangeIsMadeWhenItsBackupCannotBeWritten) {
    AddRemote(0x0002, "");
    // A plain file named backups sits where the backup directory would go. Each change that needs
    // a backup is then refused with Refused, and its target is left unchanged.
    testing::WriteText(dir.File("backups"), "in the way");
    const Profile local = LocalProfile();
    EXPECT_EQ(Run({"profile", "set", "PacLen=64"}), exit_code::Refused);
    // The message names the per-modem folder, backups/0001, under the working directory.
    EXPECT_TRUE(Said("the backup could not be written to " + dir.Path() + "/backups/0001")) << err.str();
    EXPECT_TRUE(Said("; nothing was changed")) << err.str();
    EXPECT_EQ(Bytes(LocalProfile()), Bytes(local));

    const std::string image = File("new.prg", "");
    testing::WriteBytes(image, MakeImage(6, {1, 8, 1, 0}));
    EXPECT_EQ(Run({"firmware", "update", image, "--remote", "2"}), exit_code::Refused);
    EXPECT_TRUE(Said("firmware update: the backup could not be written")) << err.str();
    // A remote firmware update stops before its transfer: the remote store holds zero blocks.
    EXPECT_EQ(line.Locked([](sim::AirNetwork& net) { return net.Remote(2)->store.Held(); }), 0u)
        << "not one block was sent";
    EXPECT_EQ(Run({"password", "set", "--new-password-file", File("pw", "x\n")}), exit_code::Refused);
    // The file in the way is never replaced or changed.
    EXPECT_EQ(testing::ReadText(dir.File("backups")), "in the way");
}

TEST_F(Plans, ApplyPlansASubsetInPageUnitsAndWritesOnlyWhenConfirmed) {
    const std::string desired =
        File("desired.txt", "# a few fields\nPacLen = 100\nAckTimeout = 2.5\nMaxUnacked = 2\n");
    const Profile before = LocalProfile();

    ASSERT_EQ(Run({"apply", desired, "--dry-run"}), exit_code::Done) << err.str();
    // Only fields that differ are planned. The plan shows 256 байт although the field is written
    // as 100, so the shown value is converted from the stored code.
    EXPECT_EQ(out.str(),
              "Plan for modem 0001:\n  PacLen: 256 байт -> 100 байт\n  AckTimeout: 3.0 Сек. -> 2.5 Сек.\n")
        << "MaxUnacked is 2 already";
    EXPECT_EQ(Bytes(LocalProfile()), Bytes(before));
    EXPECT_EQ(Run({"apply", desired}), exit_code::Usage);
    EXPECT_EQ(Bytes(LocalProfile()), Bytes(before));

    ASSERT_EQ(Run({"apply", desired, "--yes"}), exit_code::Done) << err.str();
    EXPECT_TRUE(Printed("The modem holds the desired profile.\n"));
    EXPECT_EQ(LocalProfile().PacLen, 100);
    // AckTimeout is stored in tenths of a second, so 2.5 s becomes 25.
    EXPECT_EQ(LocalProfile().AckTimeout, 25);
    // One apply makes one backup, however many fields it changes.
    EXPECT_EQ(BackupsOf(1).size(), 1u);

    // Nothing left to do: nothing is written, and nothing is backed up.
    ASSERT_EQ(Run({"apply", desired, "--yes"}), exit_code::Done) << err.str();
    EXPECT_EQ(out.str(), "Plan for modem 0001: nothing to change\n");
    EXPECT_EQ(BackupsOf(1).size(), 1u);

    // A file that does not read is refused before the modem is asked anything.
    interrupter.InterruptAt(-1);
    EXPECT_EQ(Run({"apply", File("bad.txt", "PacLen = 100\nNoSuchField = 1\n"), "--yes"}), exit_code::Usage);
    EXPECT_TRUE(Said("bad.txt: line 2")) << err.str();
    EXPECT_EQ(interrupter.Writes(), 0);
}

TEST_F(Plans, ARemotePlanFlagsTheFieldsTheLinkRidesOn) {
    AddRemote(0x0002, "");
    const std::string desired = File("desired.txt", "PacLen = 100\nTxPower = 1.00\n");
    ASSERT_EQ(Run({"apply", desired, "--dry-run", "--remote", "2"}), exit_code::Done) << err.str();
    // For a remote modem, fields that could break the radio link are flagged; TxPower is flagged
    // and PacLen is not.
    EXPECT_TRUE(Printed("Plan for remote modem 0002:\n  PacLen: 256 байт -> 100 байт\n  TxPower: "))
        << out.str();
    EXPECT_TRUE(Printed("1.00 Вт  [may cut the link]\n")) << out.str();
    EXPECT_EQ(out.str().find("байт  [may cut"), std::string::npos) << "PacLen leaves the link alone";
    ASSERT_EQ(Run({"apply", desired, "--dry-run"}), exit_code::Done);
    EXPECT_EQ(out.str().find("[may cut the link]"), std::string::npos) << "the local modem is on its wire";
}

TEST_F(Plans, ApplyFailsWhenTheModemDoesNotKeepWhatWasWritten) {
    // Firmware that keeps its own packet length whatever it is sent.
    Local([](sim::Modem& m) {
        // The hook runs on every profile write and puts the old PacLen back. Apply then reads the
        // profile again, finds 1 field differing, and exits with Refused.
        m.profileWritten = [](Profile& written, const Profile& before) { written.PacLen = before.PacLen; };
        return 0;
    });
    const std::string desired = File("desired.txt", "PacLen = 100\nAckTimeout = 2.5\n");
    EXPECT_EQ(Run({"apply", desired, "--yes"}), exit_code::Refused);
    EXPECT_TRUE(Said("tavikctl: PacLen: the modem holds 256 байт, not 100 байт\n")) << err.str();
    EXPECT_TRUE(Said("does not hold the desired profile after the write (1 field differ")) << err.str();
    EXPECT_FALSE(Printed("The modem holds the desired profile."));
    EXPECT_EQ(LocalProfile().AckTimeout, 25) << "the rest was written";
}

TEST_F(Plans, ProfileWriteAndSetNeedNoConfirmation) {
    terminal = false;
    // The run goes: set 64, save a copy holding 64, set 65, then write the copy back, ending at
    // 64. No question is ever asked, though no --yes is given.
    ASSERT_EQ(Run({"profile", "set", "PacLen=64"}), exit_code::Done) << err.str();
    ASSERT_EQ(Run({"profile", "read", "-o", dir.File("p.tvk")}), exit_code::Done);
    ASSERT_EQ(Run({"profile", "set", "PacLen=65"}), exit_code::Done);
    ASSERT_EQ(Run({"profile", "write", dir.File("p.tvk")}), exit_code::Done) << err.str();
    EXPECT_EQ(LocalProfile().PacLen, 64);
    EXPECT_TRUE(person.questions.empty());
}

// --- Fleets

class Fleet : public Plans {
  protected:
    // Registers a controller by name and id. A non-empty password goes into a per-id file with a
    // trailing newline. An ASSERT here ends only this helper, not the calling test.
    void Book(const std::string& name, const std::string& id, const std::string& password = "") {
        std::vector<std::string> args{"controllers", "add", name, id};
        if (!password.empty())
            args.insert(args.end(), {"--entry-password-file", File("entry-" + id, password + "\n")});
        ASSERT_EQ(Run(args), exit_code::Done) << err.str();
    }
};

TEST_F(Fleet, InfoGoesOnPastAnUnreachableABusyAndAWronglyKeyedModem) {
    AddRemote(0x0002, "");
    // Added with false, 0003 answers with No link. 0005's password differs from the one booked
    // below, so it answers with Password error.
    AddRemote(0x0003, "", false);
    AddRemote(0x0004, "");
    AddRemote(0x0005, "верный");
    Book("Склад", "2");
    Book("Башня", "3");
    Book("Поле", "4");  // right after 0003, whose session the local modem still tries: busy
    Book("Мост", "5", "неверный");

    // Every controller is still tried, but one failure makes the whole run exit with Refused.
    EXPECT_EQ(Run({"fleet", "info"}), exit_code::Refused) << err.str();
    EXPECT_TRUE(Said("tavikctl: [1/4] Склад (0002): ok, mcv01.06 prf01.00, ")) << err.str();
    EXPECT_TRUE(Said("tavikctl: [2/4] Башня (0003): remote modem 0003: No link, ")) << err.str();
    EXPECT_TRUE(Said("busy with its remote session to 0003")) << err.str();
    EXPECT_TRUE(Said("tavikctl: [3/4] Поле (0004): ok, mcv01.06 prf01.00, ")) << err.str();
    EXPECT_TRUE(Said("tavikctl: [4/4] Мост (0005): remote modem 0005: Password error")) << err.str();
    std::istringstream table(out.str());
    std::string heading, row;
    std::getline(table, heading);
    EXPECT_EQ(heading, "modem  ID    result                             version            time");
    std::getline(table, row);
    // Each row is cut after its last double space, which drops the time column, since timings vary
    // from run to run.
    EXPECT_EQ(row.substr(0, row.rfind("  ") + 2),
              "Склад  0002  ok                                 mcv01.06 prf01.00  ")
        << out.str();
    std::getline(table, row);
    EXPECT_EQ(row.substr(0, row.rfind("  ") + 2),
              "Башня  0003  remote modem 0003: No link         -                  ")
        << out.str();

    // --controllers picks rows by name, in the order given.
    ASSERT_EQ(Run({"fleet", "info", "--json", "--controllers", "Склад,Башня"}), exit_code::Refused);
    const auto rows = ParseJson(out.str());
    ASSERT_EQ(rows.items.size(), 2u) << out.str();
    EXPECT_EQ(rows[0]["name"].text, "Склад");
    EXPECT_EQ(rows[0]["id"].text, "0002");
    EXPECT_EQ(rows[0]["result"].text, "ok");
    EXPECT_EQ(rows[0]["version"].text, "mcv01.06 prf01.00");
    EXPECT_GT(rows[0]["seconds"].number, 0);
    EXPECT_EQ(rows[1]["result"].text, "remote modem 0003: No link");
    // A failed row's version is an empty string in JSON, where the table shows "-".
    EXPECT_EQ(rows[1]["version"].text, "");

    // Only reachable ones: all succeed, and the exit code says so.
    clock.Advance(10000);
    ASSERT_EQ(Run({"fleet", "info", "--ids", "2,4"}), exit_code::Done) << err.str();
    // An unknown name, a --remote option, and --ids together with --controllers are all usage
    // errors.
    EXPECT_EQ(Run({"fleet", "info", "--controllers", "Нет такого"}), exit_code::Usage);
    EXPECT_EQ(Run({"fleet", "info", "--remote", "2"}), exit_code::Usage);
    EXPECT_EQ(Run({"fleet", "info", "--ids", "2", "--controllers", "Склад"}), exit_code::Usage);
}

TEST_F(Fleet, ApplyPlansAndVerifiesEveryModemAndRefusesOneAddressForAll) {
    AddRemote(0x0002, "");
    AddRemote(0x0003, "");
    Book("Склад", "2");
    Book("Башня", "3");
    line.Locked([](sim::AirNetwork& net) {
        // 0003 already holds PacLen 100, so its plan below lists only AckTimeout.
        net.Remote(3)->profile.PacLen = 100;
        return 0;
    });
    const std::string desired = File("desired.txt", "PacLen = 100\nAckTimeout = 2.5\n");
    ASSERT_EQ(Run({"fleet", "apply", desired, "--dry-run"}), exit_code::Done) << err.str();
    EXPECT_TRUE(Printed(
        "Plan for Склад (0002):\n  PacLen: 256 байт -> 100 байт\n  AckTimeout: 3.0 Сек. -> 2.5 Сек.\n"))
        << out.str();
    EXPECT_TRUE(Printed("Plan for Башня (0003):\n  AckTimeout: 3.0 Сек. -> 2.5 Сек.\n")) << out.str();
    EXPECT_EQ(RemoteProfile(2).PacLen, 0);
    EXPECT_EQ(Run({"fleet", "apply", desired}), exit_code::Usage) << "no --yes, no terminal";

    // With --json, the rows go to standard output and the plans to standard error.
    ASSERT_EQ(Run({"fleet", "apply", desired, "--yes", "--json"}), exit_code::Done) << err.str();
    const auto rows = ParseJson(out.str());
    ASSERT_EQ(rows.items.size(), 2u) << out.str();
    EXPECT_EQ(rows[0]["result"].text, "ok");
    EXPECT_TRUE(Said("Plan for Склад (0002):")) << "with --json the plans go to standard error";
    for (uint16_t id : {2, 3}) {
        EXPECT_EQ(RemoteProfile(id).PacLen, 100);
        EXPECT_EQ(RemoteProfile(id).AckTimeout, 25);
        EXPECT_EQ(BackupsOf(id).size(), 1u);
    }
    ASSERT_EQ(Run({"fleet", "apply", desired, "--yes"}), exit_code::Done) << err.str();
    // A second apply finds nothing to do and reports "no change".
    EXPECT_NE(out.str().find("no change"), std::string::npos) << out.str();

    // A fleet-wide desired file may not set MYID, since it would give every modem the same
    // address.
    EXPECT_EQ(Run({"fleet", "apply", File("id.txt", "MYID = 0007\n"), "--yes"}), exit_code::Usage);
    EXPECT_TRUE(Said("sets MYID")) << err.str();
}

// A plan that moves a modem to another band (another antenna and filter) is carried out only with
// --force, as profile write and set are: apply, restore and fleet apply alike.
TEST_F(Fleet, AnotherBandIsWrittenOnlyWithForce) {
    AddRemote(0x0002, "");
    Book("Склад", "2");
    // The modem's home frequency code, checked against 433920 kHz.
    const uint32_t home = LocalProfile().WorkFreq;
    ASSERT_EQ(FreqCodeToKhz(home), 433920);
    const std::string desired = File("band.txt", "WorkFreq = 420000\nTxFreq = 420000\n");
    // Move to 420000 and back, both forced, so the first backup holds the profile from before the
    // move, with the home frequency.
    ASSERT_EQ(Run({"profile", "set", "WorkFreq=420000", "TxFreq=420000", "--force"}), exit_code::Done)
        << err.str();
    const std::string backup = BackupsOf(1).at(0).path;  // the profile of band 433-447
    ASSERT_EQ(Run({"profile", "set", "WorkFreq=433920", "TxFreq=433920", "--force"}), exit_code::Done)
        << err.str();

    struct Case {
        const char* what;
        std::vector<std::string> args;
        // Read straight from the simulator, so a run's effect is seen without tavikctl.
        std::function<uint32_t()> freq;  // the WorkFreq the modem holds
        // The WorkFreq expected after the forced run.
        uint32_t moved;
    };
    const std::vector<Case> cases = {
        {"apply",
         {"apply", desired, "--yes"},
         [&] { return LocalProfile().WorkFreq; },
         KhzToFreqCode(420000)},
        {"fleet apply",
         {"fleet", "apply", desired, "--yes"},
         [&] { return RemoteProfile(2).WorkFreq; },
         KhzToFreqCode(420000)},
        {"restore", {"profile", "restore", backup, "--yes"}, [&] { return LocalProfile().WorkFreq; }, home},
    };
    for (const Case& c : cases) {
        // A restore only crosses bands when the modem sits in the other band, so it is moved there
        // first.
        if (std::string(c.what) == "restore")  // back in band 412-427 first
            ASSERT_EQ(Run({"profile", "set", "WorkFreq=420000", "TxFreq=420000", "--force"}),
                      exit_code::Done);
        const uint32_t before = c.freq();
        ASSERT_NE(before, c.moved) << c.what;
        // Fleet apply reports the refusal per modem and exits with Refused; apply and restore stop
        // with Usage.
        EXPECT_EQ(Run(c.args), std::string(c.what) == "fleet apply" ? exit_code::Refused : exit_code::Usage)
            << c.what;
        EXPECT_TRUE(Said("lies in band")) << c.what << ": " << err.str();
        EXPECT_EQ(c.freq(), before) << c.what << ": nothing written without --force";
        std::vector<std::string> forced = c.args;
        // The same command with --force must go through and move the modem.
        forced.push_back("--force");
        EXPECT_EQ(Run(forced), exit_code::Done) << c.what << ": " << err.str();
        EXPECT_EQ(c.freq(), c.moved) << c.what;
    }
}

TEST_F(Fleet, AnInterruptedFirmwareUpdateResumesEachModemWhereItStands) {
    for (uint16_t id : {2, 3, 4})
        AddRemote(id, "");
    Book("Склад", "2");
    Book("Башня", "3");
    Book("Поле", "4");
    const std::string image = File("new.prg", "");
    testing::WriteBytes(image, MakeImage(40, {1, 8, 1, 0}));
    // Blocks of the image that the remote's firmware store holds so far.
    const auto held = [&](uint16_t id) {
        return line.Locked([&](sim::AirNetwork& net) { return net.Remote(id)->store.Held(); });
    };
    const auto version = [&](uint16_t id) {
        return line.Locked([&](sim::AirNetwork& net) { return net.Remote(id)->version; });
    };
    // Stops the run once 0003 holds 12 blocks, so 0002 is done, 0003 is partway through its
    // transfer and 0004 is never started.
    interrupter.when = [&] { return held(3) >= 12; };
    EXPECT_EQ(Run({"fleet", "firmware", "update", image}), exit_code::Interrupted) << err.str();
    // Both are cleared, so the rerun below goes to the end.
    interrupter.when = {};
    interrupted = false;
    EXPECT_TRUE(Said("[1/3] Склад (0002): ok, mcv01.08 prf01.00")) << err.str();
    EXPECT_TRUE(Said("[2/3] Башня (0003): interrupted; the same command resumes the transfer")) << err.str();
    EXPECT_FALSE(Said("[3/3]")) << err.str();
    const uint32_t stoppedAt = held(3);
    EXPECT_GE(stoppedAt, 12u);
    // Fewer blocks than the whole image, so there is something left to resume.
    EXPECT_LT(stoppedAt, 41u);
    EXPECT_EQ(held(4), 0u);

    clock.Advance(10000);  // 0002 restarts on its new firmware; the abandoned session ends
    ASSERT_EQ(version(2), (std::array<uint8_t, 4>{1, 8, 1, 0}));
    // On the rerun, 0002 already runs the image's version: it is reported as current and gets no
    // new backup.
    ASSERT_EQ(Run({"fleet", "firmware", "update", image, "--json"}), exit_code::Done) << err.str();
    const auto rows = ParseJson(out.str());
    ASSERT_EQ(rows.items.size(), 3u) << out.str();
    EXPECT_EQ(rows[0]["result"].text, "current") << "already on the image's version: skipped";
    EXPECT_EQ(rows[0]["version"].text, "mcv01.08 prf01.00");
    EXPECT_EQ(rows[1]["result"].text, "ok");
    EXPECT_EQ(rows[2]["result"].text, "ok");
    // 0003 went on from where it stood: its first progress line is past the blocks it held.
    const std::size_t second = err.str().find("[2/3] Башня (0003)...");
    ASSERT_NE(second, std::string::npos) << err.str();
    // The number before the slash on 0003's first progress line; in "  35% 20/41 blocks" this
    // reads 20.
    const std::size_t firstLine = err.str().find(" blocks", second);
    const std::size_t slash = err.str().rfind('/', firstLine);
    const std::size_t space = err.str().rfind(' ', slash);
    EXPECT_GT(std::stoul(err.str().substr(space + 1, slash - space - 1)), stoppedAt) << err.str();
    // Time for the updated modems to restart on their new firmware, as for 0002 above.
    clock.Advance(10000);
    for (uint16_t id : {2, 3, 4})
        EXPECT_EQ(version(id), (std::array<uint8_t, 4>{1, 8, 1, 0})) << id;
    EXPECT_EQ(BackupsOf(2).size(), 1u) << "the skipped modem was left alone";
}

}  // namespace
}  // namespace tavik::cli
