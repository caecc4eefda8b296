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

}  // namespace
}  // namespace tavik
