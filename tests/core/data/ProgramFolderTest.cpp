/*
 * Tests how ProgramFolder chooses and opens the folder that holds the program's files. Locate
 * takes the data folder, XDG_CONFIG_HOME and HOME as plain arguments and is checked case by case.
 * OpenAt creates a given folder and reports failures through a FileResult. Open reads
 * XDG_CONFIG_HOME from the environment, which EnvironmentOverride sets for one test and then
 * restores.
 */
#include "core/data/ProgramFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "core/data/TempFolder.h"

namespace tavik {
namespace {

using testing::TempFolder;

struct LocateCase {
    const char* name;
    std::string dataDir, xdg, home, expected;
};

void PrintTo(const LocateCase& c, std::ostream* os) {
    *os << "\"" << c.name << "\"";
}

class ProgramFolderLocate : public ::testing::TestWithParam<LocateCase> {};

TEST_P(ProgramFolderLocate, PicksTheFolder) {
    const LocateCase& c = GetParam();
    EXPECT_EQ(ProgramFolder::Locate(c.dataDir, c.xdg, c.home), c.expected);
}

// The cases show the order of choice. A data folder wins, with its trailing slash dropped.
// Otherwise an absolute XDG_CONFIG_HOME gets tavik-setup appended. A relative one is skipped in
// favour of HOME/.config/tavik-setup. With nothing given the result is empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProgramFolderLocate,
    ::testing::Values(LocateCase{"data_dir_wins", "/srv/tavik/", "/x/config", "/home/u", "/srv/tavik"},
                      LocateCase{"xdg_config_home", "", "/x/config", "/home/u", "/x/config/tavik-setup"},
                      LocateCase{"xdg_relative_is_ignored", "", "config", "/home/u",
                                 "/home/u/.config/tavik-setup"},
                      LocateCase{"home", "", "", "/home/u/", "/home/u/.config/tavik-setup"},
                      LocateCase{"nothing", "", "", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProgramFolder, MadeOnFirstUseForTheOwnerOnly) {
    TempFolder temp;
    // Neither a nor b exists, so the folders above the target are made too.
    const std::string path = temp.File("a/b/tavik");
    FileResult error;
    const auto folder = ProgramFolder::OpenAt(path, &error);
    ASSERT_TRUE(folder.has_value()) << error.Describe();
    // Path is compared against the canonical form of the created folder.
    EXPECT_EQ(folder->Path(), std::filesystem::canonical(path).string());
    EXPECT_TRUE(std::filesystem::is_directory(path));
    EXPECT_EQ(testing::PermissionsOf(path), 0700u);
    EXPECT_EQ(folder->ControllerListFile(), folder->Path() + "/idList.ini");
    EXPECT_EQ(folder->SettingsFile(), folder->Path() + "/tavik-setup.ini");
    EXPECT_EQ(folder->DefaultFirmwareFile(), folder->Path() + "/tvk.prg");
    EXPECT_EQ(folder->AirLogFile(), folder->Path() + "/log_air.txt");

    // A second start uses the folder as it is.
    ::chmod(path.c_str(), 0750);
    // Opening a folder that already exists leaves its 0750 mode alone.
    EXPECT_TRUE(ProgramFolder::OpenAt(path).has_value());
    EXPECT_EQ(testing::PermissionsOf(path), 0750u);
}

TEST(ProgramFolder, AFileInTheWayIsAnError) {
    TempFolder temp;
    testing::WriteText(temp.File("plain"), "x");
    FileResult error;
    EXPECT_FALSE(ProgramFolder::OpenAt(temp.File("plain"), &error).has_value());
    EXPECT_EQ(error.error, ENOTDIR);
    // A path below a plain file fails with ENOTDIR as well.
    EXPECT_FALSE(ProgramFolder::OpenAt(temp.File("plain/below"), &error).has_value());
    EXPECT_EQ(error.error, ENOTDIR);
}

// Open reads the environment; the test sets it and puts it back.
class EnvironmentOverride {
  public:
    // The optional tells an unset variable apart from one set to empty, so the destructor can
    // either unset it or restore the old value.
    EnvironmentOverride(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name))
            old_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~EnvironmentOverride() {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }

  private:
    // Only the pointer is kept, so the name must outlive the override; the tests pass string
    // literals.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(ProgramFolder, OpenUsesTheConfigurationHomeOrTheDataDir) {
    TempFolder temp;
    EnvironmentOverride xdg("XDG_CONFIG_HOME", temp.File("config"));

    // An empty data folder falls back to XDG_CONFIG_HOME, and Open creates the folder there.
    const auto perUser = ProgramFolder::Open("");
    ASSERT_TRUE(perUser.has_value());
    EXPECT_EQ(perUser->Path(), temp.File("config/tavik-setup"));
    EXPECT_TRUE(std::filesystem::is_directory(temp.File("config/tavik-setup")));

    const auto given = ProgramFolder::Open(temp.File("data"));
    ASSERT_TRUE(given.has_value());
    // A given data folder is used as it was given.
    EXPECT_EQ(given->Path(), temp.File("data"));
}

}  // namespace
}  // namespace tavik
