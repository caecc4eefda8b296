/*
 * Tests SaveProfileFile, LoadProfileFile and the ReadWholeFile reader that other readers share.
 * SampleProfile and SampleFileBytes describe one record two ways: as fields, and as the
 * little-endian bytes a file must hold. HostBytes turns any record into those bytes, so records
 * can be compared byte by byte. Load tests feed files of several lengths and paths that are not
 * regular files. Save tests force failures through a missing or occupied path and through a
 * file-size limit, then check the old file and the folder. The guard from NotAFile.h keeps a read
 * stuck on a named pipe from hanging the run.
 */
#include "core/data/ProfileFile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <filesystem>
#include <future>
#include <ostream>
#include <vector>

#include "core/data/NotAFile.h"
#include "core/data/TempFolder.h"

namespace tavik {
namespace {

using testing::ReadBytes;
using testing::TempFolder;
using testing::WriteBytes;
using Bytes = std::vector<uint8_t>;

// A record whose fields all hold different, byte-asymmetric values.
Profile SampleProfile() {
    Profile p;
    p.TxFreq = -416;  // 433920 kHz
    p.WorkFreq = 6600;
    p.RadioCfg = 0x12345678;
    p.ProtoCfg = 0x9ABCDEF0;
    p.PortCfg = 0x0F1E2D3C;
    p.PortTiming = 0x47A0B0C1;
    p.MYID = 0x1234;
    p.TXID = 0xFFFF;
    p.FltRepeater = 0x0005;
    p.FltRx = 0xA1B2;
    p.FltIdIsRcv = 0xC3D4;
    p.FltRetrMask0 = 0xE5F6;
    p.FltOr = 0x0718;
    p.FltAnd = 0x293A;
    // The slot index lands both in the high nibble and in the low byte, so swapped bytes in any
    // slot give a different value.
    for (int i = 0; i < kFilterSlots; ++i) {
        p.FltId[i] = static_cast<uint16_t>(0x1000 * (i % 16) + 0x0100 + i);
        p.FltMask[i] = static_cast<uint8_t>(0x80 + i);
    }
    p.PacLen = 0;
    p.AckTimeout = 30;
    p.PortTimeout = 1;
    p.AckDelay = 2;
    p.BcastPause = 50;
    p.RelayHold = 10;
    p.TxDelay = 7;
    p.RssiThr = 30;
    // TxFreqCorr is signed: -3 is stored as 0xFD, the same byte RxFreqCorr holds.
    p.TxFreqCorr = -3;
    p.RxFreqCorr = 0xFD;
    for (int i = 0; i < 8; ++i)
        p.PowerCal[i] = static_cast<uint8_t>(0x40 + i);
    p.Phase = 0x5A;
    p.Gain = 0xA5;
    return p;
}

// The same record laid out by hand, field by field at its offset, little-endian.
Bytes SampleFileBytes() {
    // The 0xEE filler survives at any offset the layout below misses, and would then show as a
    // mismatch against the saved file.
    Bytes b(kProfileHostSize, 0xEE);
    auto le16 = [&](std::size_t at, uint16_t v) {
        b[at] = uint8_t(v);
        b[at + 1] = uint8_t(v >> 8);
    };
    auto le32 = [&](std::size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b[at + i] = uint8_t(v >> (8 * i));
    };
    // -416 in 16-bit two's complement is 65536 - 416 = 65120 = 0xFE60, written low byte 0x60
    // first.
    le16(0, 0xFE60);
    // 6600 is 0x19C8.
    le16(2, 0x19C8);
    le32(4, 0x12345678);
    le32(8, 0x9ABCDEF0);
    le32(12, 0x0F1E2D3C);
    le32(16, 0x47A0B0C1);
    le16(20, 0x1234);
    le16(22, 0xFFFF);
    le16(24, 0x0005);
    le16(26, 0xA1B2);
    le16(28, 0xC3D4);
    le16(30, 0xE5F6);
    le16(32, 0x0718);
    le16(34, 0x293A);
    // Sixteen 16-bit filter ids take offsets 36 to 67, and sixteen one-byte masks follow at 68 to
    // 83.
    for (int i = 0; i < 16; ++i) {
        le16(36 + 2 * i, static_cast<uint16_t>(0x1000 * i + 0x0100 + i));
        b[68 + i] = uint8_t(0x80 + i);
    }
    // Ten single bytes start at offset 84: PacLen 0, AckTimeout 30, PortTimeout 1, AckDelay 2,
    // BcastPause 50, RelayHold 10, TxDelay 7 and RssiThr 30, then -3 and 0xFD for the two
    // frequency corrections.
    const uint8_t bytes84[] = {0, 30, 1, 2, 50, 10, 7, 30, 0xFD, 0xFD};
    for (std::size_t i = 0; i < sizeof bytes84; ++i)
        b[84 + i] = bytes84[i];
    for (int i = 0; i < 8; ++i)
        b[94 + i] = uint8_t(0x40 + i);
    b[102] = 0x5A;
    b[103] = 0xA5;
    return b;
}

// Serialises through ProfileToHost, so records can be compared as the bytes a file would hold.
Bytes HostBytes(const Profile& p) {
    Bytes b(kProfileHostSize);
    ProfileToHost(p, b.data());
    return b;
}

TEST(ProfileFile, SavesTheRecordLittleEndianWithNothingAroundIt) {
    TempFolder folder;
    const std::string path = folder.File("modem.tvk");
    ASSERT_TRUE(SaveProfileFile(path, SampleProfile()));
    // Byte-for-byte equality means no header, padding or trailing data is written.
    EXPECT_EQ(ReadBytes(path), SampleFileBytes());

    Profile loaded;
    ASSERT_TRUE(LoadProfileFile(path, loaded));
    EXPECT_EQ(loaded, SampleProfile());
    // No temporary file is left beside the saved one.
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"modem.tvk"});
}

// The record before loading and the file's bytes differ everywhere, so every byte shows where it came from.
struct LoadCase {
    const char* name;
    std::size_t fileLength;
};

void PrintTo(const LoadCase& c, std::ostream* os) {
    *os << "\"" << c.name << "\"";
}

class ProfileFileLoad : public ::testing::TestWithParam<LoadCase> {};

TEST_P(ProfileFileLoad, TakesTheFilesBytesOverTheRecordUpTo104) {
    const LoadCase& c = GetParam();
    TempFolder folder;
    const std::string path = folder.File("p.tvk");
    Bytes file(c.fileLength);
    for (std::size_t i = 0; i < file.size(); ++i)
        file[i] = uint8_t(0x80 | (i * 7));
    WriteBytes(path, file);

    const Profile before = SampleProfile();
    Profile record = before;
    ASSERT_TRUE(LoadProfileFile(path, record));

    Bytes expected = HostBytes(before);
    // Only the first min(length, kProfileHostSize) bytes come from the file. For "half", bytes 0
    // to 49 are the file's and the rest keep the record's values. "longer" ignores everything past
    // the record, and "empty" still loads but changes nothing.
    for (std::size_t i = 0; i < std::min(c.fileLength, kProfileHostSize); ++i)
        expected[i] = file[i];
    EXPECT_EQ(HostBytes(record), expected);
}

// The lengths straddle the record size: none, half, one short, exact and longer.
INSTANTIATE_TEST_SUITE_P(Lengths, ProfileFileLoad,
                         ::testing::Values(LoadCase{"empty", 0}, LoadCase{"half", 50},
                                           LoadCase{"one_short", 103}, LoadCase{"exact", 104},
                                           LoadCase{"longer", 300}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ProfileFile, FailedOpenReportsTheErrorAndLeavesTheRecord) {
    TempFolder folder;
    const Profile before = SampleProfile();

    Profile record = before;
    const FileResult missing = LoadProfileFile(folder.File("absent.tvk"), record);
    EXPECT_FALSE(missing);
    // The failing errno is kept in the result, and Describe gives it some text.
    EXPECT_EQ(missing.error, ENOENT);
    EXPECT_FALSE(missing.Describe().empty());
    EXPECT_EQ(record, before);

    const FileResult folderAsFile = LoadProfileFile(folder.Path(), record);
    EXPECT_FALSE(folderAsFile);
    // A folder opened here fails with EISDIR and leaves the record as it was.
    EXPECT_EQ(folderAsFile.error, EISDIR);
    EXPECT_EQ(record, before);
}

// What the window's "Открыть..." and tavikctl read through: a path that is no regular file is refused for
// what it is, at once. A named pipe used to hold the reader until somebody wrote to it, and /dev/null
// passed for an empty profile.
TEST(ProfileFile, APathThatIsNoFileIsRefusedAtOnceForWhatItIs) {
    TempFolder folder;
    const Profile before = SampleProfile();
    // NotAFiles makes the pipe at pipe.tvk, the same path the guard below writes to when a call
    // stays stuck.
    for (const auto& bad : testing::NotAFiles(folder)) {
        SCOPED_TRACE(bad.name);
        const auto [returned, result] = testing::UnlessItBlocks(folder.File("pipe.tvk"), [&] {
            Profile record = before;
            const FileResult r = LoadProfileFile(bad.path, record);
            // The record is checked inside the guarded call, so it is looked at whether the call
            // returned by itself or was let go.
            EXPECT_EQ(record, before);
            return r;
        });
        // returned is false only when the guard had to open the pipe's writer end to free the
        // call.
        ASSERT_TRUE(returned) << "the reader waited on the path";
        EXPECT_FALSE(result);
        EXPECT_EQ(result.refusal, bad.refusal);
        // A refusal describes itself with the same text FileRefusalText gives.
        EXPECT_EQ(result.Describe(), FileRefusalText(bad.refusal));

        // The other readers share the look.
        std::vector<uint8_t> bytes{1, 2, 3};
        // ReadWholeFile, with its default kind of reader, refuses the same paths for the same
        // reason. The non-empty buffer shows that a refusal leaves it untouched.
        const auto [wholeReturned, whole] = testing::UnlessItBlocks(
            folder.File("pipe.tvk"), [&] { return ReadWholeFile(bad.path, 1 << 20, bytes); });
        ASSERT_TRUE(wholeReturned);
        EXPECT_EQ(whole.refusal, bad.refusal);
        EXPECT_EQ(bytes, (std::vector<uint8_t>{1, 2, 3}));
    }
}

// A reader that expects a pipe (a password given as "<(command)") takes it and reads what its writer
// sends, and the empty device (an empty password from a script) as nothing; any other device and a
// folder it still refuses.
TEST(ProfileFile, AReaderThatTakesPipesReadsWhatTheWriterSends) {
    TempFolder folder;
    const std::string pipe = folder.File("pipe");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // The writer's blocking open returns only once the reader opens the pipe, so the two must run
    // at the same time.
    auto writer = std::async(std::launch::async, [&] {
        const int fd = ::open(pipe.c_str(), O_WRONLY);  // waits for the reader
        const bool sent = fd >= 0 && ::write(fd, "secret\n", 7) == 7;
        if (fd >= 0)
            ::close(fd);
        return sent;
    });
    std::vector<uint8_t> bytes;
    // The guard also covers a reader that takes pipes but never meets the writer.
    const auto [returned, read] = testing::UnlessItBlocks(
        pipe, [&] { return ReadWholeFile(pipe, 4096, bytes, Readable::FilesAndPipes); });
    ASSERT_TRUE(returned);
    ASSERT_TRUE(read) << read.Describe();
    EXPECT_TRUE(writer.get());
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "secret\n");

    // The buffer is reused. Reading the empty device leaves it empty, replacing "secret\n".
    ASSERT_TRUE(ReadWholeFile("/dev/null", 4096, bytes, Readable::FilesAndPipes));
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(ReadWholeFile("/dev/null", 4096, bytes, Readable::FilesOnly).refusal, FileRefusal::Device);
    // Taking pipes lets /dev/null through but not /dev/zero. FilesOnly refuses /dev/null as well.
    EXPECT_EQ(ReadWholeFile("/dev/zero", 4096, bytes, Readable::FilesAndPipes).refusal, FileRefusal::Device);
    EXPECT_EQ(ReadWholeFile(folder.Path(), 4096, bytes, Readable::FilesAndPipes).refusal,
              FileRefusal::Folder);
}

TEST(ProfileFile, SaveThatCannotStartLeavesNothingBehind) {
    TempFolder folder;
    // The parent folder does not exist, so the save fails with ENOENT.
    const FileResult noFolder = SaveProfileFile(folder.File("missing/p.tvk"), SampleProfile());
    EXPECT_EQ(noFolder.error, ENOENT);

    // A folder in the way of the file: it stays a folder, with what it held.
    const std::string path = folder.File("taken.tvk");
    std::filesystem::create_directory(path);
    testing::WriteText(path + "/inside", "x");
    EXPECT_FALSE(SaveProfileFile(path, SampleProfile()));
    EXPECT_TRUE(std::filesystem::is_directory(path));
    EXPECT_EQ(testing::ReadText(path + "/inside"), "x");
    // Only the folder is left; the failed save leaves no temporary file.
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"taken.tvk"});
}

// The disk "fills up" in the middle of the write: the old file must survive whole, and the half-written
// new one must be gone.
TEST(ProfileFile, WriteFailingHalfWayKeepsTheOldFile) {
    TempFolder folder;
    const std::string path = folder.File("p.tvk");
    Profile old = SampleProfile();
    old.MYID = 0x0042;
    ASSERT_TRUE(SaveProfileFile(path, old));
    const Bytes oldBytes = ReadBytes(path);

    struct rlimit saved {};
    // The current limits are kept so they can be put back right after the save.
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // With SIGXFSZ ignored, a write past the size limit fails with EFBIG instead of ending the
    // test process.
    const auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 60;  // fewer bytes than a profile
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The limit and the handler are restored before any check, so a failing check cannot leave
    // them in force for later tests.
    const FileResult result = SaveProfileFile(path, SampleProfile());
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(result);
    EXPECT_EQ(result.error, EFBIG);
    // The old file keeps its bytes, and no half-written file stays beside it.
    EXPECT_EQ(ReadBytes(path), oldBytes);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"p.tvk"});
}

TEST(ProfileFile, PermissionsFollowTheUmaskOrTheOldFile) {
    TempFolder folder;
    // Umask 022 clears write for group and others, so a new file is expected at 0644.
    const mode_t oldMask = ::umask(022);
    const std::string fresh = folder.File("fresh.tvk");
    EXPECT_TRUE(SaveProfileFile(fresh, SampleProfile()));
    EXPECT_EQ(testing::PermissionsOf(fresh), 0644u);

    const std::string existing = folder.File("existing.tvk");
    testing::WriteText(existing, "old");
    ::chmod(existing.c_str(), 0640);
    // A file that already exists keeps its 0640 rather than taking the umask.
    EXPECT_TRUE(SaveProfileFile(existing, SampleProfile()));
    ::umask(oldMask);
    EXPECT_EQ(testing::PermissionsOf(existing), 0640u);
    // The old text is fully replaced by the record's bytes.
    EXPECT_EQ(ReadBytes(existing), SampleFileBytes());
}

TEST(ProfileFile, SavingThroughALinkReplacesTheFileItPointsTo) {
    TempFolder folder;
    const std::string target = folder.File("real.tvk");
    const std::string link = folder.File("link.tvk");
    testing::WriteText(target, "old");
    std::filesystem::create_symlink(target, link);

    ASSERT_TRUE(SaveProfileFile(link, SampleProfile()));
    // The link stays a link, and the file it points to gets the new bytes.
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ReadBytes(target), SampleFileBytes());
}

}  // namespace
}  // namespace tavik
