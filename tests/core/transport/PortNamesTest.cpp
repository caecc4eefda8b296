#include "core/transport/PortNames.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

namespace tavik {
namespace {

TEST(PortNamesTest, WindowsNamesSwitchToTheDeviceNamespaceFromTen) {
    EXPECT_EQ(PortNames::WindowsName(1), "COM1");
    EXPECT_EQ(PortNames::WindowsName(9), "COM9");
    EXPECT_EQ(PortNames::WindowsName(10), "\\\\.\\COM10");
    EXPECT_EQ(PortNames::WindowsName(32), "\\\\.\\COM32");
}

// A device given on the command line that is a numbered port's own name opens as that port.
TEST(PortNamesTest, OwnDeviceNamesGiveTheirPortNumber) {
    struct Case {
        const char* name;
        int windows;
        int linux;
    };
    const Case cases[] = {
        {"COM5", 5, 0},           {"com3", 3, 0},         {"\\\\.\\COM12", 12, 0}, {"COM32", 32, 0},
        {"COM33", 0, 0},          {"COM0", 0, 0},         {"COM05", 0, 0},         {"COM", 0, 0},
        {"COM5x", 0, 0},          {"/dev/ttyS0", 0, 1},   {"/dev/ttyS4", 0, 5},    {"/dev/ttyS31", 0, 32},
        {"/dev/ttyS32", 0, 0},    {"/dev/ttyS04", 0, 0},  {"/dev/ttyS", 0, 0},     {"/dev/ttyUSB0", 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PortNames::PortOfWindowsName(c.name), c.windows) << c.name;
        EXPECT_EQ(PortNames::PortOfDefaultLinuxPath(c.name), c.linux) << c.name;
    }
}

TEST(PortNamesTest, LinuxPathsComeFromTheMapOrTheSerialDefault) {
    const PortNames names(PortMap{{3, "/dev/ttyUSB0"}, {4, ""}});
    EXPECT_EQ(names.LinuxPath(1), "/dev/ttyS0");
    EXPECT_EQ(names.LinuxPath(3), "/dev/ttyUSB0");
    EXPECT_EQ(names.LinuxPath(4), "/dev/ttyS3");  // an empty entry is no entry
    EXPECT_EQ(names.DisplayName(3), "COM3 (/dev/ttyUSB0)");
    EXPECT_EQ(names.DisplayName(12), "COM12 (/dev/ttyS11)");
    EXPECT_EQ(PortNames::SettingsKey(7), "COM7");
}

TEST(PortNamesTest, PortNumberReadsBackFromTheShownText) {
    const PortNames names(PortMap{{12, "/dev/ttyACM1"}});
    EXPECT_EQ(PortNames::PortFromDisplayName(names.DisplayName(12)), 12);
    EXPECT_EQ(PortNames::PortFromDisplayName("COM3"), 3);
    EXPECT_EQ(PortNames::PortFromDisplayName("COM"), 0);
    EXPECT_EQ(PortNames::PortFromDisplayName("COMx (/dev/ttyS1)"), 0);
}

TEST(PortNamesTest, AdaptersGetTheFirstFreeNumbersOnce) {
    PortNames names(PortMap{{3, "/dev/ttyUSB0"}});
    const std::set<std::string> present{"/dev/ttyS0", "/dev/ttyS1", "/dev/ttyS4"};
    const auto exists = [&](const std::string& p) { return present.count(p) > 0; };
    EXPECT_TRUE(
        names.AssignAdapters({"/dev/ttyACM0", "/dev/ttyUSB0", "/dev/ttyUSB1", "/dev/ttyUSB2"}, exists));
    EXPECT_EQ(names.Map(),
              (PortMap{{3, "/dev/ttyUSB0"}, {4, "/dev/ttyACM0"}, {6, "/dev/ttyUSB1"}, {7, "/dev/ttyUSB2"}}));
    // Remembered: a second start changes nothing.
    EXPECT_FALSE(
        names.AssignAdapters({"/dev/ttyACM0", "/dev/ttyUSB0", "/dev/ttyUSB1", "/dev/ttyUSB2"}, exists));

    // No free number: the adapter stays without one.
    PortNames full;
    EXPECT_FALSE(full.AssignAdapters({"/dev/ttyUSB9"}, [](const std::string&) { return true; }));
    EXPECT_TRUE(full.Map().empty());
}

TEST(PortNamesTest, FindAdaptersListsOnlyUsbAndAcmInNumberOrder) {
    const auto dir = std::filesystem::temp_directory_path() / ("tavik-ports-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    for (const char* name : {"ttyUSB10", "ttyUSB2", "ttyACM0", "ttyS0", "ttyUSBx", "ttyUSB"})
        std::ofstream(dir / name).put('x');
    const auto found = PortNames::FindAdapters(dir.string());
    std::filesystem::remove_all(dir);
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0], (dir / "ttyACM0").string());
    EXPECT_EQ(found[1], (dir / "ttyUSB2").string());
    EXPECT_EQ(found[2], (dir / "ttyUSB10").string());
}

// An adapter the system gives a stable name is remembered by it: plugged in again as another ttyUSB, it
// keeps its number, and the lists show both names.
TEST(PortNamesTest, AdaptersAreRememberedByTheirStableNames) {
    namespace fs = std::filesystem;
    const fs::path dev = fs::temp_directory_path() / ("tavik-byid-" + std::to_string(::getpid()));
    const fs::path byId = dev / "serial" / "by-id";
    fs::create_directories(byId);
    const std::string ftdi = (byId / "usb-FTDI_FT232R_A50285BI-if00-port0").string();
    const auto plug = [&](const char* tty) {
        for (const char* name : {"ttyUSB0", "ttyUSB1", "ttyACM0"})
            fs::remove(dev / name);
        std::ofstream(dev / tty).put('x');
        std::ofstream(dev / "ttyACM0").put('x');  // an adapter without a stable name
        fs::remove(ftdi);
        fs::create_symlink(fs::path("../..") / tty, ftdi);
    };
    const auto nothingElse = [](const std::string&) { return false; };

    plug("ttyUSB0");
    // Known from an earlier start by its kernel name: the number stays, the name becomes the stable one.
    PortNames names(PortMap{{3, (dev / "ttyUSB0").string()}});
    const auto found = PortNames::FindAdapters(dev.string());
    EXPECT_EQ(found, (std::vector<std::string>{(dev / "ttyACM0").string(), ftdi}));
    EXPECT_TRUE(names.AssignAdapters(found, nothingElse));
    EXPECT_EQ(names.Map(), (PortMap{{1, (dev / "ttyACM0").string()}, {3, ftdi}}));
    EXPECT_EQ(names.DisplayName(3), "COM3 (" + (dev / "ttyUSB0").string() + ", usb-FTDI_FT232R_A50285BI-if00-port0)");

    // Plugged in again, now as ttyUSB1: the same number, nothing to save.
    plug("ttyUSB1");
    EXPECT_FALSE(names.AssignAdapters(PortNames::FindAdapters(dev.string()), nothingElse));
    EXPECT_EQ(names.DeviceName(3), ftdi);
    EXPECT_EQ(names.DisplayName(3), "COM3 (" + (dev / "ttyUSB1").string() + ", usb-FTDI_FT232R_A50285BI-if00-port0)");

    // Unplugged: the stable name alone.
    fs::remove(ftdi);
    EXPECT_EQ(names.DisplayName(3), "COM3 (usb-FTDI_FT232R_A50285BI-if00-port0)");
    fs::remove_all(dev);
}

}  // namespace
}  // namespace tavik
