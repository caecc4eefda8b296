/*
 * Tests for loading and saving the settings file. A missing file, a directory, an oversized file
 * or a non-text file gives DefaultSettings, and FileResult reports why. LoadSettingsForUpdate
 * moves an unreadable existing file aside under a ".unreadable-" name before SaveSettingsFile or
 * SaveRemoteSettings can overwrite it. Reading is lenient line by line, and table-driven cases
 * trace what each malformed line turns into. Writing gives CRLF lines in a fixed key order with
 * owner-only permissions, and it leaves out any path the reader could not give back unchanged.
 * Each test works inside its own TempFolder.
 */
#include "core/data/Settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "core/data/TempFolder.h"

namespace tavik {
namespace {

using testing::ReadText;
using testing::TempFolder;
using testing::WriteText;

// Passed to every load as the UpdateFile fallback, so it also shows up in each written file that
// kept the default.
const std::string kDefaultFirmware = "/folder/tvk.prg";

// With no file, the defaults are COM 1, RemoteID 1, TxRetry 3 and TxTimeout 10, and FileResult
// still carries ENOENT, so a caller can tell a first start from a good read.
TEST(Settings, FirstStartWithoutAFileGivesTheDefaults) {
    TempFolder folder;
    FileResult read;
    const Settings s = LoadSettingsFile(folder.File("tavik-setup.ini"), kDefaultFirmware, &read);
    EXPECT_EQ(read.error, ENOENT);
    EXPECT_EQ(s.comPort, 1);
    EXPECT_EQ(s.updateFile, kDefaultFirmware);
    EXPECT_EQ(s.lastProfile, "");
    EXPECT_EQ(s.remoteId, 1);
    EXPECT_EQ(s.txRetry, 3);
    EXPECT_EQ(s.txTimeout, 10);
    EXPECT_TRUE(s.ports.empty());
    EXPECT_EQ(s, DefaultSettings(kDefaultFirmware));
}

TEST(Settings, AFolderInPlaceOfTheFileGivesTheDefaults) {
    TempFolder folder;
    FileResult read;
    // The folder's own path stands where a file is expected, so opening it yields EISDIR.
    EXPECT_EQ(LoadSettingsFile(folder.Path(), kDefaultFirmware, &read), DefaultSettings(kDefaultFirmware));
    EXPECT_EQ(read.error, EISDIR);
}

// A file the program could not read is never replaced: it is set aside before anything is saved.
TEST(Settings, AnUnreadableFileIsSetAsideBeforeTheSettingsAreSaved) {
    TempFolder folder;
    const std::string path = folder.File("tavik-setup.ini");
    // 20 << 20 is 20,971,520 blanks after a valid head, which makes the file too large to read
    // (EFBIG) even though its first lines are good.
    const std::string original =
        "[Settings]\r\nCOM=5\r\n\r\n[Ports]\r\nCOM5=/dev/ttyUSB3\r\n" + std::string(20 << 20, ' ');
    WriteText(path, original);

    SettingsLoad load = LoadSettingsForUpdate(path, kDefaultFirmware);
    EXPECT_EQ(load.read.error, EFBIG);
    EXPECT_FALSE(load.readOnly);
    ASSERT_FALSE(load.setAside.empty());
    // rfind with position 0 tests only for a prefix, so the set-aside name must be the original
    // path followed by ".unreadable-".
    EXPECT_EQ(load.setAside.rfind(path + ".unreadable-", 0), 0u) << load.setAside;
    EXPECT_NE(load.notice.Text().find(load.setAside), std::string::npos);
    EXPECT_EQ(load.settings, DefaultSettings(kDefaultFirmware));

    // The program goes on with defaults and saves them; the operator's file is still there, whole.
    ASSERT_TRUE(SaveSettingsFile(path, load.settings));
    // The set-aside copy must still hold all 20 MB, so the save wrote a new file rather than
    // truncating the old one in place.
    EXPECT_EQ(ReadText(load.setAside), original);
    // The next start reads the new file and sets nothing aside.
    const SettingsLoad again = LoadSettingsForUpdate(path, kDefaultFirmware);
    EXPECT_TRUE(again.read.ok());
    EXPECT_TRUE(again.setAside.empty());
    EXPECT_TRUE(again.notice.empty());

    // The remote dialog's save goes through the same door.
    WriteText(path, original);
    // 0x22 is RemoteID 34. The unreadable file is restored first, so this save must set it aside a
    // second time under a name distinct from the first.
    ASSERT_TRUE(SaveRemoteSettings(path, 0x22, 4, 20));
    int setAside = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        setAside += entry.path().filename().string().find(".unreadable-") != std::string::npos;
    // Two names with ".unreadable-" are expected: one from the load-and-save above and one from
    // SaveRemoteSettings.
    EXPECT_EQ(setAside, 2);
}

TEST(Settings, AMissingFileIsNothingToSetAside) {
    TempFolder folder;
    const SettingsLoad load = LoadSettingsForUpdate(folder.File("tavik-setup.ini"), kDefaultFirmware);
    EXPECT_EQ(load.read.error, ENOENT);
    EXPECT_TRUE(load.setAside.empty());
    EXPECT_TRUE(load.notice.empty());
    // Absence is not unreadability, so readOnly stays false and no notice is raised.
    EXPECT_FALSE(load.readOnly);
}

TEST(Settings, WritesTheKeysInOrderInWindows1251OwnerOnly) {
    TempFolder folder;
    const std::string path = folder.File("tavik-setup.ini");
    Settings s = DefaultSettings(kDefaultFirmware);
    s.comPort = 12;
    // The profile path is UTF-8 here and is expected on disk in the single-byte encoding the test
    // name gives, one byte per letter.
    s.lastProfile = "/home/op/профиль.tvk";
    // 0x1A2B is written in decimal as 6699.
    s.remoteId = 0x1A2B;
    s.txRetry = 5;
    s.txTimeout = -7;
    // Ports are inserted as 3 then 1 but written as COM1 then COM3, so the written order follows
    // the port number, not insertion.
    s.ports[3] = "/dev/ttyUSB0";
    s.ports[1] = "/dev/ttyACM1";

    // With the umask cleared, the 0600 checked below is the mode the save asked for, not one the
    // process mask trimmed. The old mask is restored so later tests are unaffected.
    const mode_t oldMask = ::umask(0);
    ASSERT_TRUE(SaveSettingsFile(path, s));
    ::umask(oldMask);

    EXPECT_EQ(ReadText(path),
              "[Settings]\r\n"
              "COM=12\r\n"
              "UpdateFile=/folder/tvk.prg\r\n"
              "LastProfile=/home/op/\xEF\xF0\xEE\xF4\xE8\xEB\xFC.tvk\r\n"
              "RemoteID=6699\r\n"
              "TxRetry=5\r\n"
              "TxTimeout=-7\r\n"
              "\r\n"
              "[Ports]\r\n"
              "COM1=/dev/ttyACM1\r\n"
              "COM3=/dev/ttyUSB0\r\n");
    EXPECT_EQ(testing::PermissionsOf(path), 0600u);
    // Loading the written file must give back the exact struct, including the negative timeout and
    // both ports.
    EXPECT_EQ(LoadSettingsFile(path, kDefaultFirmware), s);
}

TEST(Settings, AnExistingReadableFileBecomesOwnerOnlyWhenSaved) {
    TempFolder folder;
    const std::string path = folder.File("tavik-setup.ini");
    // An LF-only file with mode 0644, as another tool might leave it. Saving must narrow it to
    // 0600.
    WriteText(path, "[Settings]\nCOM=2\n");
    ::chmod(path.c_str(), 0644);
    ASSERT_TRUE(SaveSettingsFile(path, LoadSettingsFile(path, kDefaultFirmware)));
    EXPECT_EQ(testing::PermissionsOf(path), 0600u);
}

struct ReadCase {
    const char* name;
    std::string file;
    Settings expected;
};

// gtest calls this to print a failing case, so a failure shows the case name instead of dumping
// the file text.
void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << "\"" << c.name << "\"";
}

// Builds an expected Settings from the defaults plus one edit. A lambda with no captures converts
// to this function pointer.
Settings With(void (*change)(Settings&)) {
    Settings s = DefaultSettings(kDefaultFirmware);
    change(s);
    return s;
}

std::vector<ReadCase> ReadCases() {
    return {
        {"com_zero_is_com1", "[Settings]\nCOM=0\n", With([](Settings&) {})},
        {"com_negative_is_com1", "[Settings]\nCOM=-4\n", With([](Settings&) {})},
        {"com_12", "[Settings]\r\nCOM=12\r\n", With([](Settings& s) { s.comPort = 12; })},
        {"unreadable_numbers_are_0", "[Settings]\nCOM=abc\nRemoteID=x1\nTxRetry=\nTxTimeout=99999999999\n",
         With([](Settings& s) { s.remoteId = s.txRetry = s.txTimeout = 0; })},
        {"digits_then_text", "[Settings]\nTxRetry=7 tries\nTxTimeout=-15\n", With([](Settings& s) {
             s.txRetry = 7;
             s.txTimeout = -15;
         })},
        {"garbage_lines_keep_the_good_keys",
         "~~ noise\n[Settings]\nCOM=5\nthis line means nothing\n[broken "
         "section\nRemoteID=77\n=\nTxRetry=2\n",
         With([](Settings& s) {
             s.comPort = 5;
             s.remoteId = 77;
             s.txRetry = 2;
         })},
        {"keys_and_sections_ignore_case", "[SETTINGS]\ncom=4\nremoteid=9\n", With([](Settings& s) {
             s.comPort = 4;
             s.remoteId = 9;
         })},
        {"first_occurrence_counts", "[Settings]\nCOM=3\nCOM=8\n[Settings]\nCOM=9\n",
         With([](Settings& s) { s.comPort = 3; })},
        {"indented_line_does_not_replace_a_value", "[Settings]\nCOM=3\n   8\n",
         With([](Settings& s) { s.comPort = 3; })},
        {"keys_of_other_sections_are_not_settings", "[Other]\nCOM=6\n", With([](Settings& s) {
             s.otherEntries.push_back({"Other", "COM", "6"});
         })},
        {"empty_update_file_is_the_default", "[Settings]\nUpdateFile=\n", With([](Settings&) {})},
        {"quoted_and_1251_paths",
         "[Settings]\nUpdateFile=\"C:\\\xCF\xF0\xEE\xE3\\tvk.prg\"\nLastProfile=/a b/c.tvk\n",
         With([](Settings& s) {
             s.updateFile = "C:\\Прог\\tvk.prg";
             s.lastProfile = "/a b/c.tvk";
         })},
        {"line_too_long_is_dropped_not_cut",
         "[Settings]\nLastProfile=/" + std::string(400, 'x') + "\nCOM=2\n",
         With([](Settings& s) { s.comPort = 2; })},
        // Odd but textual: every byte from the space up is a character of Windows-1251 (0x98 too, which
        // UTF-8 typed by hand holds), tabs and form feeds are blanks, and an old editor's end-of-file mark
        // may follow the last line.
        {"odd_but_textual_values",
         "[Settings]\r\nCOM=\t3\f\r\nUpdateFile=/\xCF\xF0\xEE\xE3\r\n[Other]\r\nNote=\xD0\xA8\x98\x80\x7E "
         "~`|\r\n\x1A\x1A",
         With([](Settings& s) {
             // The tab before 3 and the form feed after it are trimmed, leaving 3.
             s.comPort = 3;
             s.updateFile = "/Прог";
             // Values of other sections are kept byte for byte with no conversion, unlike
             // UpdateFile above.
             s.otherEntries.push_back({"Other", "Note", "\xD0\xA8\x98\x80\x7E ~`|"});
         })},
        {"line_of_kilobytes_of_text_is_dropped",
         "[Settings]\nLastProfile=/" + std::string(4000, 'x') + "\nCOM=2\n",
         With([](Settings& s) { s.comPort = 2; })},
        {"ports", "[Ports]\nCOM2=/dev/ttyUSB3\ncom32=/dev/x\nCOM33=/dev/y\nCOM02=/dev/z\nCOM5=\n",
         With([](Settings& s) {
             // Only COM1 to COM32 with no leading zero become ports, matched without regard to
             // case. COM33 and COM02 stay as plain entries, and the empty COM5= is dropped
             // entirely.
             s.ports = {{2, "/dev/ttyUSB3"}, {32, "/dev/x"}};
             s.otherEntries = {{"Ports", "COM33", "/dev/y"}, {"Ports", "COM02", "/dev/z"}};
         })},
    };
}

class SettingsRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(SettingsRead, ReadsWhatItCanAndDefaultsTheRest) {
    TempFolder folder;
    const std::string path = folder.File("s.ini");
    WriteText(path, GetParam().file);
    // Each case writes its text to a fresh file and compares the whole Settings struct, so any
    // field that changes unexpectedly fails the case.
    EXPECT_EQ(LoadSettingsFile(path, kDefaultFirmware), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Files, SettingsRead, ::testing::ValuesIn(ReadCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// A file whose beginning reads well but which then holds what no text holds is no settings file: it gives
// the defaults, and it is set aside whole before anything is saved over it, like a file that cannot be
// read. Before, its readable lines were taken and the next save threw the rest away.
struct JunkCase {
    const char* name;
    std::string file;
};

void PrintTo(const JunkCase& c, std::ostream* os) {
    *os << "\"" << c.name << "\"";
}

class NotASettingsFile : public ::testing::TestWithParam<JunkCase> {};

TEST_P(NotASettingsFile, GivesTheDefaultsAndIsSetAsideWhole) {
    TempFolder folder;
    const std::string path = folder.File("tavik-setup.ini");
    WriteText(path, GetParam().file);

    FileResult read;
    EXPECT_EQ(LoadSettingsFile(path, kDefaultFirmware, &read), DefaultSettings(kDefaultFirmware));
    EXPECT_FALSE(read);
    // The refusal kind is NotText, which separates junk content from an error code such as EFBIG.
    EXPECT_EQ(read.refusal, FileRefusal::NotText);

    const SettingsLoad load = LoadSettingsForUpdate(path, kDefaultFirmware);
    EXPECT_EQ(load.settings, DefaultSettings(kDefaultFirmware));
    EXPECT_FALSE(load.readOnly);
    ASSERT_FALSE(load.setAside.empty());
    // The set-aside copy holds every byte of the junk file, including the good head and what
    // follows it.
    EXPECT_EQ(ReadText(load.setAside), GetParam().file);
    EXPECT_NE(load.notice.Text().find("(it holds binary data, not text)"), std::string::npos) << load.notice.Text();
    ASSERT_TRUE(SaveSettingsFile(path, load.settings));
    // Saving the defaults over the original path leaves the set-aside copy unchanged.
    EXPECT_EQ(ReadText(load.setAside), GetParam().file);
}

// A fully valid head, so each junk case proves that good first lines do not rescue a file that
// turns binary later.
const std::string kGoodHead =
    "[Settings]\r\nCOM=5\r\nLastProfile=/home/op/a.tvk\r\n\r\n[Ports]\r\nCOM5=/dev/ttyUSB3\r\n";

// As a text editor saves "Unicode": a byte-order mark, then two bytes a character.
std::string Utf16(std::string_view ascii) {
    // Each ASCII byte is followed by a zero byte, so the result carries NULs, which is what marks
    // it as not text.
    std::string out = "\xFF\xFE";
    for (char c : ascii)
        out.append({c, '\0'});
    return out;
}

// A fixed linear congruential step, so the same seed always gives the same bytes and a failing
// case can be repeated exactly.
std::string RandomBytes(std::size_t count, unsigned seed) {
    std::string bytes(count, '\0');
    for (char& b : bytes) {
        seed = seed * 1103515245u + 12345u;
        // Bits 16 to 23 of the state become each byte, which gives more varied values than the low
        // bits would.
        b = char(seed >> 16);
    }
    return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Files, NotASettingsFile,
    ::testing::Values(
        JunkCase{"zeros_after_a_crash", kGoodHead + std::string(4096, '\0')},
        JunkCase{"binary_data_after_the_head", kGoodHead + RandomBytes(600, 7)},
        JunkCase{"one_nul_in_a_line", std::string("[Settings]\nLastProfile=/a") + '\0' + "b\nCOM=2\n"},
        JunkCase{"control_characters", kGoodHead + "COM7=\x01\x02\x1B[0m\r\n"},
        JunkCase{"a_line_of_kilobytes", kGoodHead + "LastProfile=" + std::string(5000, 'p') + "\r\n"},
        JunkCase{"utf16", Utf16("[Settings]\r\nCOM=5\r\n")}),
    [](const auto& info) { return std::string(info.param.name); });

// A path the file cannot carry unchanged is not written at all: reading it back must never give a
// different file than the one the operator chose.
struct UnwritableCase {
    const char* name;
    std::string path;
};

void PrintTo(const UnwritableCase& c, std::ostream* os) {
    *os << "\"" << c.name << "\"";
}

class SettingsUnwritable : public ::testing::TestWithParam<UnwritableCase> {};

TEST_P(SettingsUnwritable, PathIsLeftEmptyAndTheOtherKeysStay) {
    TempFolder folder;
    const std::string file = folder.File("s.ini");
    Settings s = DefaultSettings(kDefaultFirmware);
    s.comPort = 7;
    s.lastProfile = GetParam().path;
    ASSERT_TRUE(SaveSettingsFile(file, s));
    // The save still succeeds. LastProfile is written empty, and RemoteID follows directly, so
    // nothing from the path leaked into extra lines.
    EXPECT_NE(ReadText(file).find("\r\nLastProfile=\r\nRemoteID=1\r\n"), std::string::npos) << ReadText(file);

    const Settings back = LoadSettingsFile(file, kDefaultFirmware);
    EXPECT_EQ(back.lastProfile, "");
    EXPECT_EQ(back.comPort, 7);
    // COM and TxTimeout come back intact, so the dropped path did not disturb its neighbours.
    EXPECT_EQ(back.txTimeout, 10);
}

INSTANTIATE_TEST_SUITE_P(Paths, SettingsUnwritable,
                         ::testing::Values(UnwritableCase{"line_break", "/tmp/a\nCOM=9"},
                                           UnwritableCase{"carriage_return", "/tmp/a\rb"},
                                           UnwritableCase{"not_in_1251", "/tmp/\xE6\xBC\xA2.tvk"},
                                           UnwritableCase{"invalid_utf8", "/tmp/\xFF.tvk"},
                                           UnwritableCase{"trailing_blank", "/tmp/a "},
                                           UnwritableCase{"comment_marker", "/tmp/a ;b.tvk"},
                                           UnwritableCase{"enclosing_quotes", "\"/tmp/a.tvk\""},
                                           UnwritableCase{"too_long", "/" + std::string(250, 'p') + ".tvk"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Settings, LongestPathThatFitsComesBackWhole) {
    TempFolder folder;
    const std::string file = folder.File("s.ini");
    Settings s = DefaultSettings(kDefaultFirmware);
    // "LastProfile=" + path + CR must fit the reader's line.
    const std::size_t room = 198 - std::string("LastProfile=").size() - 1;
    s.lastProfile = "/" + std::string(room - 1, 'q');
    ASSERT_TRUE(SaveSettingsFile(file, s));
    EXPECT_EQ(LoadSettingsFile(file, kDefaultFirmware).lastProfile, s.lastProfile);
    // One more q makes a 199-byte line. The save then writes LastProfile empty, and it reads back
    // as "".
    s.lastProfile.push_back('q');
    ASSERT_TRUE(SaveSettingsFile(file, s));
    EXPECT_EQ(LoadSettingsFile(file, kDefaultFirmware).lastProfile, "");
}

TEST(Settings, KeysOfOtherSectionsSurviveASave) {
    TempFolder folder;
    const std::string file = folder.File("s.ini");
    WriteText(file,
              "top=1\n[Window]\nWidth=640\n[Settings]\nCOM=2\nFuture=yes\n[Ports]\nCOM40=/dev/far\n"
              "[Window]\nHeight=480\n");
    // A plain load-then-save round trip of a file with extra sections and keys.
    ASSERT_TRUE(SaveSettingsFile(file, LoadSettingsFile(file, kDefaultFirmware)));
    // Keys before any section stay on top. [Settings] gets its known keys in fixed order, then
    // unknown keys such as Future. [Ports] follows, then other sections, with both [Window] parts
    // merged under one header. LF becomes CRLF throughout.
    EXPECT_EQ(
        ReadText(file),
        "top=1\r\n"
        "[Settings]\r\nCOM=2\r\nUpdateFile=/folder/tvk.prg\r\nLastProfile=\r\nRemoteID=1\r\nTxRetry=3\r\n"
        "TxTimeout=10\r\nFuture=yes\r\n"
        "\r\n[Ports]\r\nCOM40=/dev/far\r\n"
        "\r\n[Window]\r\nWidth=640\r\nHeight=480\r\n");
}

TEST(Settings, RemoteConnectionSavesOnlyItsThreeKeys) {
    TempFolder folder;
    const std::string file = folder.File("s.ini");
    WriteText(file,
              "[Settings]\nCOM=4\nUpdateFile=\nLastProfile=/p.tvk\nRemoteID=1\nTxRetry=3\nTxTimeout=10\n"
              "[Ports]\nCOM4=/dev/ttyUSB1\n");
    // 0x0203 is written as RemoteID=515.
    ASSERT_TRUE(SaveRemoteSettings(file, 0x0203, 6, 25));
    // The empty UpdateFile stays empty in the file rather than becoming the firmware default, so
    // this save rewrites only its three keys and leaves the rest as read.
    EXPECT_EQ(ReadText(file),
              "[Settings]\r\nCOM=4\r\nUpdateFile=\r\nLastProfile=/p.tvk\r\nRemoteID=515\r\nTxRetry=6\r\n"
              "TxTimeout=25\r\n\r\n[Ports]\r\nCOM4=/dev/ttyUSB1\r\n");
}

TEST(Settings, FailedSaveKeepsTheOldFile) {
    TempFolder folder;
    const std::string file = folder.File("s.ini");
    WriteText(file, "[Settings]\nCOM=4\n");
    std::filesystem::create_directory(folder.File("blocked.ini"));
    // A directory at the target path and a missing parent folder both make the save return false.
    EXPECT_FALSE(SaveSettingsFile(folder.File("blocked.ini"), DefaultSettings(kDefaultFirmware)));
    EXPECT_FALSE(SaveSettingsFile(folder.File("no/such/folder.ini"), DefaultSettings(kDefaultFirmware)));
    // The unrelated file is byte for byte as written, so neither failed save touched it.
    EXPECT_EQ(ReadText(file), "[Settings]\nCOM=4\n");
}

}  // namespace
}  // namespace tavik
