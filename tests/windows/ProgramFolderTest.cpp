// The program folder and its files on Windows: where the folder is, and that files under a path with
// Cyrillic letters are made, replaced and read under their real (UTF-16) names.
#include <gtest/gtest.h>

#include <windows.h>

#include <cerrno>
#include <string>
#include <vector>

#include "core/data/AtomicFile.h"
#include "core/data/ProgramFolder.h"
#include "core/data/Settings.h"
#include "core/data/WindowsText.h"

namespace tavik {
namespace {

// One row of the folder choice: the four inputs in the order LocateOnWindows takes them, and the
// folder the test expects; name also becomes the test's own name through the generator below.
struct LocateCase {
    const char* name;
    std::string dataDir, programDir;
    bool writable;
    std::string appData, expected;
};

class LocateOnWindows : public testing::TestWithParam<LocateCase> {};

TEST_P(LocateOnWindows, PicksTheFolder) {
    const LocateCase& c = GetParam();
    EXPECT_EQ(ProgramFolder::LocateOnWindows(c.dataDir, c.programDir, c.writable, c.appData), c.expected);
}

// Traced rows: a data folder "D:\mine\" wins and loses its trailing separator; a read-only program
// folder falls back to AppData joined with tavik-setup, without doubling AppData's trailing
// separator; "F:\" stays whole because a bare drive needs its separator; all empty gives an empty
// path.
INSTANTIATE_TEST_SUITE_P(
    Rules, LocateOnWindows,
    testing::Values(LocateCase{"DataDirWins", "D:\\mine\\", "C:\\Tools", true, "C:\\AppData", "D:\\mine"},
                    LocateCase{"BesideAWritableProgram", "", "E:\\tavik", true,
                               "C:\\Users\\u\\AppData\\Roaming", "E:\\tavik"},
                    LocateCase{"ReadOnlyProgramFolderFallsBackToAppData", "", "C:\\Program Files\\tavik",
                               false, "C:\\Users\\Иван\\AppData\\Roaming\\",
                               "C:\\Users\\Иван\\AppData\\Roaming\\tavik-setup"},
                    LocateCase{"DriveRootKeepsItsSeparator", "", "F:\\", true, "", "F:\\"},
                    LocateCase{"NothingGivesAPlace", "", "", false, "", ""}),
    [](const testing::TestParamInfo<LocateCase>& info) { return std::string(info.param.name); });

// A fresh folder under the temporary folder, named in Cyrillic, removed with what it holds.
class CyrillicFolder : public testing::Test {
  protected:
    // root_ is only named here, not created; the tests create it through OpenAt. GetTempPathW ends
    // its path with a separator, so none is added. The process ID and test name keep concurrent
    // processes and each test apart.
    void SetUp() override {
        wchar_t temp[MAX_PATH];
        // GetTempPathW returns 0 on failure; the assertion stops the test before root_ is built
        // from an unset buffer.
        ASSERT_GT(GetTempPathW(MAX_PATH, temp), 0u);
        root_ = Utf8FromWide(temp) + "тавик-" + std::to_string(GetCurrentProcessId()) + "-" +
                testing::UnitTest::GetInstance()->current_test_info()->name();
    }
    // The path goes back to UTF-16 so removal uses the real names, not a code-page spelling of
    // them.
    void TearDown() override { RemoveTree(WideFromUtf8(root_)); }

    // Depth first: contents go before the folder, since RemoveDirectoryW removes only an empty
    // one. Failures are ignored; for a path that was never made, both the listing and the final
    // removal simply fail.
    static void RemoveTree(const std::wstring& path) {
        WIN32_FIND_DATAW found;
        HANDLE h = FindFirstFileW((path + L"\\*").c_str(), &found);
        if (h != INVALID_HANDLE_VALUE) {
            do {
                const std::wstring name = found.cFileName;
                // The listing includes these two entries; recursing into them would revisit the
                // same folder or its parent.
                if (name == L"." || name == L"..")
                    continue;
                if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                    RemoveTree(path + L"\\" + name);
                else
                    DeleteFileW((path + L"\\" + name).c_str());
            } while (FindNextFileW(h, &found));
            FindClose(h);
        }
        RemoveDirectoryW(path.c_str());
    }

    // The names in folder, as the system lists them.
    static std::vector<std::wstring> Names(const std::string& folder) {
        // Only the names, in the order the system gives them; an unlistable folder gives an empty
        // list.
        std::vector<std::wstring> names;
        WIN32_FIND_DATAW found;
        HANDLE h = FindFirstFileW((WideFromUtf8(folder) + L"\\*").c_str(), &found);
        if (h == INVALID_HANDLE_VALUE)
            return names;
        do {
            const std::wstring name = found.cFileName;
            if (name != L"." && name != L"..")
                names.push_back(name);
        } while (FindNextFileW(h, &found));
        FindClose(h);
        return names;
    }

    std::string root_;
};

// Both missing levels are made; exactly one entry under root_, spelled "Пользователь" in UTF-16,
// shows the name was not passed through a code page. Opening again with a trailing separator
// succeeds on the existing folder.
TEST_F(CyrillicFolder, OpenAtMakesTheFolderAndItsParentsUnderTheirRealNames) {
    const std::string path = root_ + "\\Пользователь\\tavik-setup";
    FileResult error;
    const auto folder = ProgramFolder::OpenAt(path, &error);
    ASSERT_TRUE(folder.has_value()) << error.Describe();
    EXPECT_EQ(folder->Path(), path);
    EXPECT_EQ(folder->SettingsFile(), path + "\\tavik-setup.ini");
    const auto names = Names(root_);
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0], L"Пользователь");
    // A second open finds it there.
    EXPECT_TRUE(ProgramFolder::OpenAt(path + "\\").has_value());
}

// A file standing where the folder should be: OpenAt fails and reports ENOTDIR through error.
TEST_F(CyrillicFolder, OpenAtRefusesAFileWhereTheFolderShouldBe) {
    ASSERT_TRUE(ProgramFolder::OpenAt(root_).has_value());
    ASSERT_TRUE(WriteFileAtomically(root_ + "\\занято", std::string("x"), FileMode::Ordinary));
    FileResult error;
    EXPECT_FALSE(ProgramFolder::OpenAt(root_ + "\\занято", &error).has_value());
    EXPECT_EQ(error.error, ENOTDIR);
}

// The first text is longer than the second, so an in-place overwrite would leave its tail behind;
// reading back exactly "вторая" shows the file was replaced whole.
TEST_F(CyrillicFolder, FilesAreReplacedWholeAndReadBack) {
    const auto folder = ProgramFolder::OpenAt(root_ + "\\Мария");
    ASSERT_TRUE(folder.has_value());
    const std::string file = folder->File("журнал.txt");
    ASSERT_TRUE(WriteFileAtomically(file, std::string("первая версия, длиннее второй"), FileMode::OwnerOnly));
    ASSERT_TRUE(WriteFileAtomically(file, std::string("вторая"), FileMode::OwnerOnly));
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(ReadWholeFile(file, 1000, bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "вторая");
    // No temporary file is left beside it.
    const auto names = Names(folder->Path());
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0], L"журнал.txt");
    // Too large for the limit, and a head of it.
    EXPECT_EQ(ReadWholeFile(file, 3, bytes).error, EFBIG);
    // "вторая" is 12 bytes in UTF-8 (six letters, two bytes each), so a limit of 3 gives EFBIG,
    // while the head read takes the first 4 bytes, two letters.
    ASSERT_TRUE(ReadFileHead(file, 4, bytes));
    EXPECT_EQ(bytes.size(), 4u);
}

// A Cyrillic file path and a device-style port name both come back unchanged through the settings
// file.
TEST_F(CyrillicFolder, SettingsSurviveARoundTrip) {
    const auto folder = ProgramFolder::OpenAt(root_ + "\\Иван");
    ASSERT_TRUE(folder.has_value());
    Settings settings;
    settings.updateFile = root_ + "\\Иван\\прошивка.prg";
    settings.ports[12] = "\\\\.\\COM12";
    ASSERT_TRUE(SaveSettingsFile(folder->SettingsFile(), settings));
    FileResult read;
    const Settings loaded = LoadSettingsFile(folder->SettingsFile(), "", &read);
    ASSERT_TRUE(read) << read.Describe();
    EXPECT_EQ(loaded.updateFile, settings.updateFile);
    EXPECT_EQ(loaded.ports.at(12), "\\\\.\\COM12");
}

TEST_F(CyrillicFolder, WhatIsNoFileIsRefused) {
    ASSERT_TRUE(ProgramFolder::OpenAt(root_).has_value());
    std::vector<uint8_t> bytes;
    EXPECT_EQ(ReadWholeFile(root_, 100, bytes).refusal, FileRefusal::Folder);
    EXPECT_EQ(ReadWholeFile(root_ + "\\нет такого", 100, bytes).error, ENOENT);
    EXPECT_EQ(WriteFileAtomically(root_, std::string("x"), FileMode::Ordinary).error, EISDIR);
    // The empty device gives an empty password to a reader that takes pipes, and is no file otherwise.
    EXPECT_EQ(ReadWholeFile("NUL", 100, bytes).refusal, FileRefusal::Device);
    // The buffer is filled first so the empty result proves the read clears it rather than leaving
    // old bytes.
    bytes.assign(3, 1);
    ASSERT_TRUE(ReadWholeFile("NUL", 100, bytes, Readable::FilesAndPipes));
    EXPECT_TRUE(bytes.empty());
}

}  // namespace
}  // namespace tavik
