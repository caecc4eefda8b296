/*
 * Tests ControllerList, a file of controller names, passwords and IDs sealed with a CRC-32 and
 * AES-128-ECB under a key made from a list password. The expected files are built independently by
 * HandSeal from a plaintext: a 10-character right-aligned decimal length, then a bracketed name, a
 * password and a decimal ID per entry, each line ended by CR LF. Parse cases feed hand-sealed
 * bodies to Load. State tests step through Load, Unlock, Add and Save across the LoadResult states
 * and check that a list that has not been opened is never written. Entry tests cover editing,
 * index range and the values the file refuses.
 */
#include "core/access/ControllerList.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "core/data/TempFolder.h"

namespace tavik {
namespace {

using testing::ReadBytes;
using testing::TempFolder;
using testing::WriteBytes;
using Bytes = std::vector<uint8_t>;

// The file's envelope built here from its description, with its own CRC and cipher, so that the list's
// seal is checked against an independent construction rather than against itself.
uint32_t BitwiseCrc32Mpeg2(const Bytes& data) {
    // CRC-32 with polynomial 0x04C11DB7, processed MSB-first, starting from all ones, with no
    // reflection and no final xor. Each byte is xored into the top eight bits, and then eight
    // shift steps follow.
    uint32_t crc = 0xFFFFFFFF;
    for (uint8_t byte : data) {
        crc ^= uint32_t(byte) << 24;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    return crc;
}

Key PaddedKey(const std::string& password) {
    // The password bytes overwrite kNullKey from the start, up to the key's length. Longer
    // passwords are cut, which the 16-versus-19-character Unlock test relies on.
    Key key = kNullKey;
    for (std::size_t i = 0; i < password.size() && i < key.size(); ++i)
        key[i] = uint8_t(password[i]);
    return key;
}

Bytes HandSeal(const std::string& plaintext, const std::string& password) {
    Bytes area(plaintext.begin(), plaintext.end());
    // Rounds the plaintext plus the 4 CRC bytes up to whole 16-byte blocks. For the empty list "
    // 0" (10 bytes), (10+19)/16*16 = 16, which leaves 2 padding bytes.
    const std::size_t sealed = (area.size() + 19) / 16 * 16;
    const std::size_t padding = sealed - area.size() - 4;
    if (padding > 0) {
        // Padding is 0xFF followed by a countdown to 1. Padding of 4 gives FF 03 02 01, padding of
        // 2 gives FF 01, padding of 1 gives FF alone, and padding of 0 adds nothing.
        area.push_back(0xFF);
        for (std::size_t k = padding - 1; k >= 1; --k)
            area.push_back(uint8_t(k));
    }
    // The CRC covers the plaintext and the padding, and is appended most significant byte first.
    const uint32_t crc = BitwiseCrc32Mpeg2(area);
    for (int shift = 24; shift >= 0; shift -= 8)
        area.push_back(uint8_t(crc >> shift));

    const Key key = PaddedKey(password);
    Bytes out(area.size());
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    int written = 0;
    EVP_EncryptInit_ex(ctx, EVP_aes_128_ecb(), nullptr, key.data(), nullptr);
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    EVP_EncryptUpdate(ctx, out.data(), &written, area.data(), int(area.size()));
    EVP_CIPHER_CTX_free(ctx);
    EXPECT_EQ(std::size_t(written), area.size());
    return out;
}

std::string WithLength(const std::string& body) {
    char length[16];
    // %10d right-aligns the body's length in ten characters. A 29-byte body gets eight blanks
    // before "29".
    std::snprintf(length, sizeof length, "%10d", int(body.size()));
    return length + body;
}

// Names in Windows-1251: "Вася" and "Б".
const std::string kVasya = "\xC2\xE0\xF1\xFF";
const std::string kBe = "\xC1";

// Runs once with no list password and once with one. Each file must match HandSeal byte for byte,
// with permissions 0600 and no other file left in the folder.
TEST(ControllerListFile, WrittenByteForByte) {
    struct Case {
        const char* name;
        std::string password;
    };
    for (const Case& c : {Case{"no list password", ""}, Case{"list password", "secret"}}) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        ControllerList list(folder.File("idList.ini"));
        EXPECT_EQ(list.Load(), ControllerList::LoadResult::NoFile);
        list.SetListPassword(c.password);
        ASSERT_TRUE(list.Add(kVasya, "pw1", 0x1A2B));
        ASSERT_TRUE(list.Add(kBe, "", 0x0012));
        ASSERT_TRUE(list.Save());

        // IDs are written in decimal: 0x1A2B is 6699 and 0x0012 is 18. An empty password is an
        // empty line. This body is 29 bytes, so the eight blanks in the next line fill the
        // 10-character length field.
        const std::string body = "[" + kVasya + "]\r\npw1\r\n6699\r\n[" + kBe + "]\r\n\r\n18\r\n";
        EXPECT_EQ(list.Plaintext(), "        " + std::to_string(body.size()) + body);
        EXPECT_EQ(ReadBytes(list.file_path()), HandSeal(WithLength(body), c.password));
        EXPECT_EQ(testing::PermissionsOf(list.file_path()), 0600u);
        EXPECT_EQ(folder.Names(), std::vector<std::string>{"idList.ini"});
    }
}

TEST(ControllerListFile, EmptyListIsItsLengthAlone) {
    TempFolder folder;
    ControllerList list(folder.File("idList.ini"));
    list.Load();
    ASSERT_TRUE(list.Save());
    // Nine blanks and "0": a zero-length body, sealed under the empty password.
    EXPECT_EQ(ReadBytes(list.file_path()), HandSeal("         0", ""));
}

// entries and passwords run in parallel: passwords[i] belongs to entries[i].
struct ParseCase {
    const char* name;
    std::string plaintext;
    ControllerList::LoadResult result;
    std::vector<std::pair<std::string, int32_t>> entries;  // name and ID
    std::vector<std::string> passwords;
};

// Makes gtest print only the case name when it shows a parameter.
void PrintTo(const ParseCase& c, std::ostream* os) {
    *os << "\"" << c.name << "\"";
}

// Only CR ends a line, and LF is dropped wherever it stands, so "p\n1" reads as "p1". A name line
// without brackets stops the parse with Partial and keeps the entries so far. A last line without
// CR is ignored. The length field is read as decimal: zeros in it are accepted, a value past the
// data is cut to the data, and unreadable text means an empty body. The ID is read as decimal,
// with leading blanks skipped and text after it ignored; non-numeric text gives 0.
std::vector<ParseCase> ParseCases() {
    using R = ControllerList::LoadResult;
    // Each entry is 13 bytes ("[A]\r\n" 5, "p1\r\n" 4, "10\r\n" 4), so a length of 13 keeps only
    // the first entry.
    const std::string two = "[A]\r\np1\r\n10\r\n[B]\r\np2\r\n20\r\n";
    return {
        {"two_entries", WithLength(two), R::Opened, {{"A", 10}, {"B", 20}}, {"p1", "p2"}},
        {"line_feeds_are_ignored", WithLength("[A]\n\rp\n1\r\n-5\r\n"), R::Opened, {{"A", -5}}, {"p1"}},
        {"bare_cr_lines", WithLength("[A]\rp\r7\r"), R::Opened, {{"A", 7}}, {"p"}},
        {"unbracketed_name_stops_with_the_entries_so_far",
         WithLength("[A]\r\np\r\n1\r\nB\r\nq\r\n2\r\n"),
         R::Partial,
         {{"A", 1}},
         {"p"}},
        {"empty_name_line_stops", WithLength("\r\n[A]\r\np\r\n1\r\n"), R::Partial, {}, {}},
        {"half_bracketed_stops", WithLength("[A\r\np\r\n1\r\n"), R::Partial, {}, {}},
        {"empty_brackets_are_a_name", WithLength("[]\r\np\r\n1\r\n"), R::Opened, {{"", 1}}, {"p"}},
        {"last_line_without_cr_is_ignored",
         WithLength("[A]\r\np\r\n1\r\n[B]\r\nq\r\n2"),
         R::Opened,
         {{"A", 1}},
         {"p"}},
        {"length_cuts_the_body", "        13" + two, R::Opened, {{"A", 10}}, {"p1"}},
        {"length_beyond_the_data_is_cut_to_it", "     60000[A]\r\np\r\n3\r\n", R::Opened, {{"A", 3}}, {"p"}},
        {"length_without_blanks", "0000000012[A]\r\np\r\n3\r\n", R::Opened, {{"A", 3}}, {"p"}},
        {"unreadable_length_is_empty", "abcdefghij[A]\r\np\r\n3\r\n", R::Opened, {}, {}},
        {"id_is_decimal_with_text_after",
         WithLength("[A]\r\np\r\n  42xyz\r\n[B]\r\nq\r\nnone\r\n"),
         R::Opened,
         {{"A", 42}, {"B", 0}},
         {"p", "q"}},
    };
}

class ControllerListParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ControllerListParse, ReadsTheBody) {
    const ParseCase& c = GetParam();
    TempFolder folder;
    const std::string path = folder.File("idList.ini");
    // Sealed under the empty password, so every case loads as open and unprotected whatever the
    // body holds.
    WriteBytes(path, HandSeal(c.plaintext, ""));
    ControllerList list(path);
    EXPECT_EQ(list.Load(), c.result);
    EXPECT_TRUE(list.list_open());
    EXPECT_FALSE(list.list_protected());
    ASSERT_EQ(list.count(), int(c.entries.size()));
    for (int i = 0; i < list.count(); ++i) {
        EXPECT_EQ(list.Name(i), c.entries[i].first);
        EXPECT_EQ(list.Id(i), c.entries[i].second);
        EXPECT_EQ(list.Password(i), c.passwords[i]);
    }
}

INSTANTIATE_TEST_SUITE_P(Bodies, ControllerListParse, ::testing::ValuesIn(ParseCases()),
                         [](const auto& info) { return std::string(info.param.name); });

class ControllerListStates : public ::testing::Test {
  protected:
    void WriteProtected(const std::string& password) {
        // ID 4660 in the file is 0x1234, which IdText shows as "1234".
        WriteBytes(path, HandSeal(WithLength("[Base]\r\nbasepw\r\n4660\r\n"), password));
    }
    TempFolder folder;
    std::string path = folder.File("idList.ini");
};

TEST_F(ControllerListStates, MissingFileIsAnEmptyOpenUnprotectedList) {
    ControllerList list(path);
    EXPECT_FALSE(list.list_open());  // nothing is known before Load
    EXPECT_EQ(list.Load(), ControllerList::LoadResult::NoFile);
    EXPECT_TRUE(list.list_open());
    EXPECT_FALSE(list.list_protected());
    EXPECT_EQ(list.count(), 0);
}

TEST_F(ControllerListStates, ProtectedFileStaysLockedUntilTheRightPassword) {
    WriteProtected("topsecret");
    const Bytes onDisk = ReadBytes(path);
    ControllerList list(path);
    // A file sealed under another password loads as Locked, with no entries.
    EXPECT_EQ(list.Load(), ControllerList::LoadResult::Locked);
    EXPECT_FALSE(list.list_open());
    EXPECT_TRUE(list.list_protected());
    EXPECT_EQ(list.count(), 0);

    // Nothing may be changed or saved while locked: that would replace the list nobody could open.
    EXPECT_FALSE(list.Add("X", "x", 0x0101));
    // Save refuses with EPERM, and the file on disk stays byte for byte as it was.
    EXPECT_EQ(list.Save().error, EPERM);
    EXPECT_EQ(ReadBytes(path), onDisk);

    // The password is case-sensitive: one changed letter fails and leaves the list closed.
    EXPECT_FALSE(list.Unlock("topsecreT"));
    EXPECT_FALSE(list.list_open());
    EXPECT_EQ(list.count(), 0);

    EXPECT_TRUE(list.Unlock("topsecret"));
    EXPECT_TRUE(list.list_open());
    EXPECT_TRUE(list.list_protected());
    ASSERT_EQ(list.count(), 1);
    EXPECT_EQ(list.Name(0), "Base");
    EXPECT_EQ(list.Password(0), "basepw");
    EXPECT_EQ(list.IdText(0), "1234");
}

TEST_F(ControllerListStates, UnlockOnAnOpenListOnlyComparesThePaddedPassword) {
    WriteProtected("abc");
    ControllerList list(path);
    // Unlock on an unloaded list both loads it and opens it.
    ASSERT_TRUE(list.Unlock("abc"));
    ASSERT_TRUE(list.Add("Second", "s", 0x0202));

    EXPECT_FALSE(list.Unlock("abd"));
    EXPECT_FALSE(list.Unlock(""));
    EXPECT_TRUE(list.Unlock("abc"));
    EXPECT_TRUE(list.list_open());
    EXPECT_EQ(list.count(), 2);  // not reloaded: the unsaved entry is still there
    // Only the first 16 characters make the key.
    list.SetListPassword("0123456789abcdef");
    EXPECT_TRUE(list.Unlock("0123456789abcdefXYZ"));
}

TEST_F(ControllerListStates, PasswordSetChangedAndRemoved) {
    ControllerList list(path);
    list.Load();
    ASSERT_TRUE(list.Add("A", "a", 0x0001));
    list.SetListPassword("p1");
    EXPECT_TRUE(list.list_protected());
    ASSERT_TRUE(list.Save());

    // A second reader of the same path must get Locked, then open the list with p1.
    ControllerList reader(path);
    EXPECT_EQ(reader.Load(), ControllerList::LoadResult::Locked);
    EXPECT_TRUE(reader.Unlock("p1"));

    list.SetListPassword("");
    EXPECT_FALSE(list.list_protected());
    ASSERT_TRUE(list.Save());
    ControllerList again(path);
    EXPECT_EQ(again.Load(), ControllerList::LoadResult::Opened);
    EXPECT_FALSE(again.list_protected());
    EXPECT_EQ(again.count(), 1);
}

TEST_F(ControllerListStates, RemovingTheLastEntryRemovesTheListPassword) {
    WriteProtected("pw");
    ControllerList list(path);
    ASSERT_TRUE(list.Unlock("pw"));
    // Removing the only entry also clears the list password. The saved file therefore equals the
    // empty, unprotected seal.
    ASSERT_TRUE(list.Remove(0));
    EXPECT_FALSE(list.list_protected());
    ASSERT_TRUE(list.Save());
    EXPECT_EQ(ReadBytes(path), HandSeal("         0", ""));
}

TEST_F(ControllerListStates, UnreadableFileIsNeverOverwritten) {
    // The path is a directory, so it cannot be read as a file.
    std::filesystem::create_directory(path);
    ControllerList list(path);
    EXPECT_EQ(list.Load(), ControllerList::LoadResult::Unreadable);
    EXPECT_FALSE(list.list_open());
    // A failed Unlock leaves last_load at Unreadable, and Save still refuses.
    EXPECT_FALSE(list.Unlock(""));
    EXPECT_EQ(list.last_load(), ControllerList::LoadResult::Unreadable);
    EXPECT_FALSE(list.Save());
}

// A file whose length no sealed list has (empty, shorter than one block, not whole 16-byte blocks, longer
// than the seal goes) is damaged whatever the password: it is said so, with nothing to unlock, and kept as
// it is. One of a sealed length that the null key does not open may be protected (or damaged): locked.
TEST_F(ControllerListStates, ALengthNoSealedListHasIsDamagedNotProtected) {
    struct Case {
        std::size_t size;
        ControllerList::LoadResult result;
    };
    // 0, 1, 15, 17 and 20 are not whole 16-byte blocks, and 70000 is past the sealed maximum. 16,
    // 64 and 65520 are whole blocks that load as Locked, since 0x41 bytes do not open under the
    // null key.
    for (const Case c :
         {Case{0, ControllerList::LoadResult::Damaged}, Case{1, ControllerList::LoadResult::Damaged},
          Case{15, ControllerList::LoadResult::Damaged}, Case{17, ControllerList::LoadResult::Damaged},
          Case{20, ControllerList::LoadResult::Damaged}, Case{70000, ControllerList::LoadResult::Damaged},
          Case{16, ControllerList::LoadResult::Locked}, Case{64, ControllerList::LoadResult::Locked},
          Case{65520, ControllerList::LoadResult::Locked}}) {
        SCOPED_TRACE(c.size);
        const Bytes bytes(c.size, 0x41);
        WriteBytes(path, bytes);
        ControllerList list(path);
        EXPECT_EQ(list.Load(), c.result);
        EXPECT_EQ(list.list_protected(), c.result == ControllerList::LoadResult::Locked);
        EXPECT_FALSE(list.list_open());
        // The reported size is capped at kMaxSealedListSize + 1, so 70000 shows as one past the
        // limit.
        EXPECT_EQ(list.last_file_size(), std::min<std::size_t>(c.size, kMaxSealedListSize + 1));
        EXPECT_FALSE(list.Unlock("any"));
        EXPECT_EQ(list.last_load(), c.result);
        EXPECT_FALSE(list.Add("X", "x", 0x0101));
        EXPECT_FALSE(list.Save());
        EXPECT_EQ(ReadBytes(path), bytes);
    }
}

TEST_F(ControllerListStates, FailedSaveKeepsTheEntriesForTheNextSave) {
    ControllerList list(folder.File("gone/idList.ini"));
    list.Load();
    ASSERT_TRUE(list.Add("A", "a", 0x0001));
    // The folder does not exist yet, so Save fails with ENOENT and keeps the entry in memory.
    EXPECT_EQ(list.Save().error, ENOENT);
    EXPECT_EQ(list.count(), 1);
    std::filesystem::create_directory(folder.File("gone"));
    ASSERT_TRUE(list.Save());
    ControllerList reader(folder.File("gone/idList.ini"));
    reader.Load();
    EXPECT_EQ(reader.Name(0), "A");
}

TEST(ControllerListEntries, EditingFindingAndOutOfRange) {
    TempFolder folder;
    ControllerList list(folder.File("idList.ini"));
    list.Load();
    ASSERT_TRUE(list.Add("North", "n", 0x0010));
    ASSERT_TRUE(list.Add("South", "s", 0x0020));
    ASSERT_TRUE(list.Add("East", "e", 0x0030));

    // Lookups return the entry's index, or -1 when nothing matches. Names are compared
    // case-sensitively, so "east" is not found.
    EXPECT_EQ(list.FindById(0x20), 1);
    EXPECT_EQ(list.FindById(0x40), -1);
    EXPECT_EQ(list.FindByName("East"), 2);
    EXPECT_EQ(list.FindByName("east"), -1);

    ASSERT_TRUE(list.Update(1, "South2", "s2", 0x0021));
    ASSERT_TRUE(list.SetEntryPassword(2, "e2"));
    EXPECT_EQ(list.Name(1), "South2");
    EXPECT_EQ(list.Password(1), "s2");
    // IdText gives four uppercase hex digits, so 0x0021 reads "0021".
    EXPECT_EQ(list.IdText(1), "0021");
    EXPECT_EQ(list.Password(2), "e2");

    // Removing index 0 shifts the later entries down by one.
    ASSERT_TRUE(list.Remove(0));
    EXPECT_EQ(list.count(), 2);
    EXPECT_EQ(list.Name(0), "South2");
    EXPECT_EQ(list.Name(1), "East");

    // After the removal count is 2, so index 2 is already out of range. Out-of-range getters
    // return empty text, and mutators return false.
    for (int bad : {-1, 2, 100}) {
        EXPECT_EQ(list.Name(bad), "");
        EXPECT_EQ(list.Password(bad), "");
        EXPECT_EQ(list.IdText(bad), "");
        EXPECT_FALSE(list.Update(bad, "x", "x", 1));
        EXPECT_FALSE(list.SetEntryPassword(bad, "x"));
        EXPECT_FALSE(list.Remove(bad));
    }
}

TEST(ControllerListEntries, RefusesWhatTheFileCannotHold) {
    TempFolder folder;
    ControllerList list(folder.File("idList.ini"));
    list.Load();
    ASSERT_TRUE(list.Add("ok", "0123456789abcdef", 0x0101));
    struct Case {
        const char* why;
        std::string name, password;
        uint16_t id;
    };
    // Refused: an empty name, CR or LF in a name or password, a password over 16 characters, ID 0,
    // and any ID with a byte equal to 0xFF. Entry 0 stays unchanged after every refused Update.
    for (const Case& c :
         {Case{"empty name", "", "p", 1}, Case{"CR in name", "a\rb", "p", 1},
          Case{"LF in name", "a\nb", "p", 1}, Case{"LF in password", "n", "p\nq", 1},
          Case{"password of 17", "n", "0123456789abcdefX", 1}, Case{"ID 0", "n", "p", 0},
          Case{"broadcast low byte", "n", "p", 0x12FF}, Case{"broadcast high byte", "n", "p", 0xFF12}}) {
        SCOPED_TRACE(c.why);
        EXPECT_FALSE(list.Add(c.name, c.password, c.id));
        EXPECT_FALSE(list.Update(0, c.name, c.password, c.id));
    }
    EXPECT_FALSE(list.SetEntryPassword(0, "a\r"));
    EXPECT_EQ(list.count(), 1);
    EXPECT_EQ(list.Name(0), "ok");
    EXPECT_EQ(list.Password(0), "0123456789abcdef");
}

TEST(ControllerListEntries, ListStopsGrowingWhereTheSealEnds) {
    TempFolder folder;
    ControllerList list(folder.File("idList.ini"));
    list.Load();
    const std::string name(200, 'n');
    int added = 0;
    uint16_t id = 0x0100;
    // Skips IDs with either byte 0xFF, so 0x01FF is skipped and 0x0200 comes next.
    auto nextUsable = [&] {
        do {
            ++id;
        } while ((id & 0xFF) == 0xFF || (id >> 8) == 0xFF);  // broadcast IDs are refused
        return id;
    };
    while (list.Add(name + std::to_string(added), "0123456789abcdef", nextUsable()))
        ++added;
    EXPECT_GT(added, 250);
    ASSERT_TRUE(list.Save());
    const auto size = std::filesystem::file_size(list.file_path());
    EXPECT_LE(size, kMaxSealedListSize);
    EXPECT_GT(size, kMaxSealedListSize - 250);  // refused only when the next entry would not fit

    ControllerList reader(list.file_path());
    // A list filled to the limit must still load whole as Opened.
    EXPECT_EQ(reader.Load(), ControllerList::LoadResult::Opened);
    EXPECT_EQ(reader.count(), added);
}

TEST(ControllerListEntries, ConflictsWithOtherEntriesOnly) {
    TempFolder folder;
    ControllerList list(folder.File("idList.ini"));
    list.Load();
    ASSERT_TRUE(list.Add("Alpha", "a", 0x0011));
    ASSERT_TRUE(list.Add("Beta", "b", 0x0022));
    using C = ControllerList::Conflict;
    // The third argument is the index of the entry being edited, whose own name and ID do not
    // count as a conflict. -1 means a new entry.
    EXPECT_EQ(list.FindConflict("Gamma", 0x33, -1), C::None);
    EXPECT_EQ(list.FindConflict("Beta", 0x33, -1), C::SameName);
    EXPECT_EQ(list.FindConflict("Gamma", 0x22, -1), C::SameId);
    EXPECT_EQ(list.FindConflict("Beta", 0x11, -1), C::SameName);  // the name is checked first
    EXPECT_EQ(list.FindConflict("Alpha", 0x11, 0), C::None);      // an entry keeps its own name and ID
    EXPECT_EQ(list.FindConflict("Alpha", 0x22, 0), C::SameId);
    EXPECT_EQ(list.FindConflict("Beta", 0x11, 0), C::SameName);
}

struct IdCase {
    const char* text;
    std::optional<uint16_t> id;
};

void PrintTo(const IdCase& c, std::ostream* os) {
    *os << "\"" << c.text << "\"";
}

class UsableIdRule : public ::testing::TestWithParam<IdCase> {};

TEST_P(UsableIdRule, Decides) {
    EXPECT_EQ(UsableId(GetParam().text), GetParam().id);
}

// UsableId takes one to four hex digits in either case. It refuses the value 0 and any value with
// a byte equal to 0xFF: "FF" is 0x00FF and "1FF" is 0x01FF, both refused. Five digits, a non-hex
// digit and a leading blank are also refused.
INSTANTIATE_TEST_SUITE_P(
    Texts, UsableIdRule,
    ::testing::Values(IdCase{"12", 0x0012}, IdCase{"1A2B", 0x1A2B}, IdCase{"1a2b", 0x1A2B},
                      IdCase{"F", 0x000F}, IdCase{"00FE", 0x00FE}, IdCase{"FEFE", 0xFEFE},
                      // 0x0FF0: neither byte is 0xFF, so it is a modem's own address.
                      IdCase{"FF0", 0x0FF0}, IdCase{"FF", std::nullopt}, IdCase{"ff", std::nullopt},
                      IdCase{"1FF", std::nullopt}, IdCase{"FF00", std::nullopt}, IdCase{"FFFF", std::nullopt},
                      IdCase{"0", std::nullopt}, IdCase{"0000", std::nullopt}, IdCase{"", std::nullopt},
                      IdCase{"12345", std::nullopt}, IdCase{"G1", std::nullopt}, IdCase{" 12", std::nullopt}),
    [](const auto& info) {
        // Blanks become underscores, since gtest test names may not contain spaces. The empty text
        // gives the name "t_".
        std::string name = std::string("t_") + info.param.text;
        for (char& c : name) {
            if (c == ' ')
                c = '_';
        }
        return name;
    });

}  // namespace
}  // namespace tavik
