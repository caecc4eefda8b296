/*
 * Checks how ProfileBackups keeps dated copies of a modem's profile under backups/<modem id in
 * four hex digits>/, each a .tvk profile file beside a .info description. The fixture gives each
 * store a wall clock that reads the fixture's now, so a test moves time by changing now between
 * Save calls and can predict every backup's name from it. The tests cover naming and listing,
 * saves within the same second, the per-modem limit and the BackupsKept setting behind it, and
 * saves that fail partway or cannot start.
 */
#include "core/data/ProfileBackups.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>

#include "core/data/ProfileFile.h"
#include "core/data/Settings.h"
#include "core/data/TempFolder.h"

namespace tavik {
namespace {

// 2026-12-16 12:00:00 local time, moved on by the test.
class Backups : public ::testing::Test {
  protected:
    // tm_year counts from 1900 and tm_mon from zero. A tm_isdst of -1 lets mktime decide daylight
    // saving, so the names below read 12:00:00 local time in either season.
    Backups() {
        std::tm t{};
        t.tm_year = 126;
        t.tm_mon = 11;
        t.tm_mday = 16;
        t.tm_hour = 12;
        t.tm_isdst = -1;
        now = std::mktime(&t);
    }
    // The clock lambda captures this, so the store sees every later change to now. A store must
    // therefore not outlive the fixture.
    ProfileBackups Store(int kept = kDefaultBackupsKept) {
        ProfileBackups b(dir.Path(), kept);
        b.SetWallClock([this] { return now; });
        return b;
    }
    // Only MYID and PacLen are set. PacLen tags which save a loaded backup came from.
    static Profile Record(uint16_t id, uint8_t pacLen) {
        Profile p{};
        p.MYID = id;
        p.PacLen = pacLen;
        return p;
    }
    // Returns just the permission bits, or -1 when stat fails, so a missing path never matches an
    // expected mode.
    static int Mode(const std::string& path) {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0 ? int(st.st_mode & 0777) : -1;
    }

    testing::TempFolder dir;
    std::time_t now;
};

TEST_F(Backups, AreWholeProfileFilesOfTheirModemReadableByTheOwnerOnly) {
    ProfileBackups store = Store();
    std::string path;
    ASSERT_TRUE(store.Save(Record(0x2A, 64), ChangeKind::Write, {"PacLen", "TXID"}, &path));
    // Modem 0x2A gets the folder 002A, and the clock, read to the second, gives the file name.
    EXPECT_EQ(path, dir.Path() + "/backups/002A/20261216-120000.tvk");
    Profile loaded{};
    ASSERT_TRUE(LoadProfileFile(path, loaded));
    std::array<uint8_t, kProfileHostSize> a{}, b{};
    ProfileToHost(Record(0x2A, 64), a.data());
    ProfileToHost(loaded, b.data());
    EXPECT_EQ(a, b);
    EXPECT_EQ(Mode(path), 0600);
    EXPECT_EQ(Mode(dir.Path() + "/backups/002A/20261216-120000.info"), 0600);
    EXPECT_EQ(Mode(dir.Path() + "/backups/002A"), 0700);
    EXPECT_EQ(Mode(dir.Path() + "/backups"), 0700);

    // List reads the .info beside the profile back into when, kind and fields.
    const auto list = store.List(0x2A);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].when, "2026-12-16 12:00:00");
    EXPECT_TRUE(list[0].kindKnown);
    EXPECT_EQ(list[0].kind, ChangeKind::Write);
    EXPECT_EQ(list[0].fields, (std::vector<std::string>{"PacLen", "TXID"}));
    EXPECT_TRUE(store.List(0x2B).empty());
    EXPECT_EQ(store.Modems(), std::vector<uint16_t>{0x2A});
}

TEST_F(Backups, ChangesWithinOneSecondNeverOverwriteEachOtherAndListNewestFirst) {
    ProfileBackups store = Store();
    // Eleven saves fall in the same second. Odd PacLen values are marked Password and even ones
    // Update, so the eleventh save is Password and the tenth is Update.
    for (uint8_t i = 1; i <= 11; ++i)
        ASSERT_TRUE(store.Save(Record(1, i), i % 2 ? ChangeKind::Password : ChangeKind::Update, {}));
    now += 1;
    ASSERT_TRUE(store.Save(Record(1, 12), ChangeKind::Write, {}));
    const auto list = store.List(1);
    ASSERT_EQ(list.size(), 12u);
    EXPECT_EQ(list[0].name, "20261216-120001");
    EXPECT_EQ(list[1].name, "20261216-120000-11") << "the tenth and later sort as numbers, not as text";
    EXPECT_EQ(list[2].name, "20261216-120000-10");
    // The first save of a second has no suffix and the eleventh got -11. With the save made a
    // second later, the newest comes first and the oldest last.
    EXPECT_EQ(list[11].name, "20261216-120000");
    for (std::size_t i = 0; i < list.size(); ++i) {
        Profile p{};
        ASSERT_TRUE(LoadProfileFile(list[i].path, p));
        // List index i holds the save with PacLen 12 - i, so the order is checked by content and
        // not only by name.
        EXPECT_EQ(p.PacLen, 12 - i) << list[i].name;
    }
    EXPECT_EQ(list[1].kind, ChangeKind::Password);
    EXPECT_EQ(list[2].kind, ChangeKind::Update);
}

TEST_F(Backups, OnlyTheNewestTwentyOfAModemStayAndTheSettingChangesThat) {
    ProfileBackups store = Store();
    // Saves 0 to 24 are made a minute apart. With 20 kept, saves 0 to 4 are dropped and the oldest
    // one left holds PacLen 5.
    for (int i = 0; i < 25; ++i) {
        now += 60;
        ASSERT_TRUE(store.Save(Record(7, uint8_t(i)), ChangeKind::Write, {}));
    }
    ASSERT_TRUE(store.Save(Record(8, 0), ChangeKind::Write, {}));
    auto list = store.List(7);
    ASSERT_EQ(list.size(), 20u);
    Profile oldest{};
    ASSERT_TRUE(LoadProfileFile(list.back().path, oldest));
    EXPECT_EQ(oldest.PacLen, 5) << "the first five went";
    // Only the backups folder sits at the top of the temporary folder.
    EXPECT_EQ(dir.Names().size(), 1u);
    EXPECT_EQ(store.List(8).size(), 1u) << "another modem's backups are counted apart";

    Settings settings;
    EXPECT_EQ(BackupsKept(settings), 20);
    // 25 is the byte length of the text: 11 for the section line and 14 for the key line.
    settings = SettingsFromBytes(reinterpret_cast<const uint8_t*>("[Settings]\nBackupsKept=3\n"), 25, "");
    EXPECT_EQ(BackupsKept(settings), 3);
    // Settings are written back with CRLF line ends.
    EXPECT_NE(SettingsText(settings).find("BackupsKept=3\r\n"), std::string::npos);
    settings.backupsKept = 0;
    EXPECT_EQ(BackupsKept(settings), 1) << "at least the last one";

    // Fewer kept: the next save drops the surplus at once.
    ProfileBackups fewer = Store(3);
    now += 60;
    ASSERT_TRUE(fewer.Save(Record(7, 99), ChangeKind::Write, {}));
    // This lists through the first store. Both stores read the same folder, so the three left are
    // what the second store's limit kept.
    list = store.List(7);
    ASSERT_EQ(list.size(), 3u);
    Profile newest{};
    ASSERT_TRUE(LoadProfileFile(list.front().path, newest));
    EXPECT_EQ(newest.PacLen, 99);
}

TEST_F(Backups, ASaveThatFailsHalfwayLeavesNoHalfBackupAndKeepsTheEarlierOnes) {
    ProfileBackups store = Store();
    ASSERT_TRUE(store.Save(Record(3, 1), ChangeKind::Write, {}));
    // The next backup's description cannot take its place (a folder stands there): nothing of it stays.
    now += 1;
    const std::string blocked = dir.Path() + "/backups/0003/20261216-120001.info";
    // The first save made backups/0003, so a folder can be put where the next .info belongs.
    ASSERT_EQ(::mkdir(blocked.c_str(), 0700), 0);
    EXPECT_FALSE(store.Save(Record(3, 2), ChangeKind::Write, {}));
    const auto list = store.List(3);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].name, "20261216-120000");
    struct stat st {};
    // The profile half of the failed backup must not remain either.
    EXPECT_NE(::stat((dir.Path() + "/backups/0003/20261216-120001.tvk").c_str(), &st), 0);
}

TEST_F(Backups, AFileWhereTheBackupFolderBelongsFailsTheSave) {
    // A plain file named backups stands where the store would make its folder.
    testing::WriteText(dir.File("backups"), "not a folder");
    ProfileBackups store = Store();
    const FileResult r = store.Save(Record(3, 1), ChangeKind::Write, {});
    EXPECT_FALSE(r);
    EXPECT_TRUE(store.List(3).empty());
    // The failed save leaves that file's contents as they were.
    EXPECT_EQ(testing::ReadText(dir.File("backups")), "not a folder");
}

}  // namespace
}  // namespace tavik
