// The COM port of Windows. Names and failures run anywhere; the line itself runs when the test script
// maps a port to a loopback line (TAVIK_TEST_COM_PORT, "COM9": whatever is written there comes back).
#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "core/data/AtomicFile.h"
#include "core/transport/OpenFailure.h"
#include "core/transport/SerialPortList.h"
#include "core/transport/Win32SerialDevice.h"

namespace tavik {
namespace {

TEST(Win32SerialDevice, EveryComNumberOpensInTheDeviceNamespace) {
    EXPECT_EQ(Win32SerialDevice::DeviceNamespaceName("COM1"), "\\\\.\\COM1");
    EXPECT_EQ(Win32SerialDevice::DeviceNamespaceName("com12"), "\\\\.\\com12");
    EXPECT_EQ(Win32SerialDevice::DeviceNamespaceName("\\\\.\\COM3"), "\\\\.\\COM3");
    // Not a COM name: taken as it is.
    EXPECT_EQ(Win32SerialDevice::DeviceNamespaceName("COM"), "COM");
    EXPECT_EQ(Win32SerialDevice::DeviceNamespaceName("COM1x"), "COM1x");
    EXPECT_EQ(Win32SerialDevice::DeviceNamespaceName("C:\\file"), "C:\\file");
}

TEST(Win32SerialDevice, ComNumberIsReadFromPortAndFriendlyNames) {
    EXPECT_EQ(ComNumber("COM5"), 5);
    EXPECT_EQ(ComNumber("\\\\.\\COM17"), 17);
    EXPECT_EQ(ComNumber("USB Serial Port (COM5)"), 5);
    EXPECT_EQ(ComNumber("Communications Port (COM1)"), 1);
    EXPECT_EQ(ComNumber("USB Serial Port"), 0);
    EXPECT_EQ(ComNumber("COM999"), 0);
}

TEST(Win32SerialDevice, AMissingPortSaysItIsMissing) {
    Win32SerialDevice device;
    EXPECT_FALSE(device.Open("COM231"));
    EXPECT_FALSE(device.IsOpen());
    EXPECT_EQ(device.LastOpenFailure().kind, OpenFailure::Kind::Missing);
    EXPECT_NE(ExplainOpenFailure("COM231", device.LastOpenFailure()).find("COM231 does not exist"),
              std::string::npos);
    EXPECT_EQ(device.Query().gone, true);
    EXPECT_EQ(device.WaitReadable(10), SerialDevice::Wait::Gone);
}

TEST(Win32SerialDevice, AFileIsNoSerialPort) {
    wchar_t temp[MAX_PATH];
    ASSERT_GT(GetTempPathW(MAX_PATH, temp), 0u);
    char path[MAX_PATH * 3];
    WideCharToMultiByte(CP_UTF8, 0, temp, -1, path, sizeof path, nullptr, nullptr);
    const std::string file = std::string(path) + "not-a-port-" + std::to_string(GetCurrentProcessId());
    ASSERT_TRUE(WriteFileAtomically(file, std::string("data"), FileMode::Ordinary));
    Win32SerialDevice device;
    EXPECT_FALSE(device.Open(file));
    EXPECT_EQ(device.LastOpenFailure().kind, OpenFailure::Kind::NotSerial);
    DeleteFileA(file.c_str());
}

class LoopbackPort : public testing::Test {
  protected:
    void SetUp() override {
        const char* port = std::getenv("TAVIK_TEST_COM_PORT");
        if (port == nullptr || *port == '\0')
            GTEST_SKIP() << "no loopback COM port mapped (TAVIK_TEST_COM_PORT)";
        port_ = port;
        ASSERT_TRUE(device_.Open(port_)) << ExplainOpenFailure(port_, device_.LastOpenFailure());
        // 7 data bits may be refused by the line behind the port; the port stays usable then.
        device_.Configure();
        EXPECT_TRUE(device_.LastConfigure().raw);
        EXPECT_TRUE(device_.LastConfigure().timeouts);
        ASSERT_TRUE(device_.Purge());
    }

    static int64_t Ms() {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }

    std::string port_;
    Win32SerialDevice device_;
};

TEST_F(LoopbackPort, ASecondOpenIsRefusedAsBusy) {
    Win32SerialDevice second;
    EXPECT_FALSE(second.Open(port_));
    EXPECT_EQ(second.LastOpenFailure().kind, OpenFailure::Kind::Busy);
    EXPECT_EQ(ExplainOpenFailure(port_, second.LastOpenFailure()), port_ + " is in use by another program.");
    // Free again once closed.
    device_.Close();
    EXPECT_TRUE(second.Open(port_));
}

TEST_F(LoopbackPort, AWaitEndsSoonAfterBytesComeOrAtItsTimeOut) {
    // Nothing is coming: the wait takes its time-out, not less and not much more.
    int64_t start = Ms();
    EXPECT_EQ(device_.WaitReadable(200), SerialDevice::Wait::Timeout);
    const int64_t idle = Ms() - start;
    EXPECT_GE(idle, 150);
    EXPECT_LT(idle, 2000);
    EXPECT_EQ(device_.Query().waiting, 0u);

    const std::string frame = "#123456789ABCDEF\r";
    ASSERT_EQ(device_.Write(frame.data(), frame.size()), long(frame.size()));
    std::string got;
    start = Ms();
    while (got.size() < frame.size() && Ms() - start < 3000) {
        if (device_.WaitReadable(3000) != SerialDevice::Wait::Readable)
            break;
        EXPECT_GT(device_.Query().waiting, 0u);
        char buffer[64];
        const long n = device_.Read(buffer, sizeof buffer);
        ASSERT_GE(n, 0);
        got.append(buffer, std::size_t(n));
    }
    EXPECT_EQ(got, frame);
    // The wait ends with the echo, long before its time-out would have.
    EXPECT_LT(Ms() - start, 1500);
    EXPECT_EQ(device_.Read(got.data(), 1), 0);
}

TEST_F(LoopbackPort, ReadHandsOutWhatAWaitTookInPieces) {
    const std::string text = "0123456789";
    ASSERT_EQ(device_.Write(text.data(), text.size()), long(text.size()));
    std::string got;
    const int64_t start = Ms();
    while (got.size() < text.size() && Ms() - start < 3000) {
        if (device_.WaitReadable(1000) != SerialDevice::Wait::Readable)
            continue;
        char piece[3];
        const long n = device_.Read(piece, sizeof piece);
        ASSERT_GE(n, 0);
        ASSERT_LE(n, 3);
        got.append(piece, std::size_t(n));
    }
    EXPECT_EQ(got, text);
    // A purge drops what a wait may have kept.
    ASSERT_EQ(device_.Write(text.data(), text.size()), long(text.size()));
    ASSERT_EQ(device_.WaitReadable(1000), SerialDevice::Wait::Readable);
    ASSERT_TRUE(device_.Purge());
    EXPECT_EQ(device_.Query().waiting, 0u);
}

TEST(SystemSerialPorts, AreListedInPortOrderOnce) {
    const auto ports = ListSystemSerialPorts();
    for (std::size_t i = 1; i < ports.size(); ++i) {
        EXPECT_LE(ComNumber(ports[i - 1].name), ComNumber(ports[i].name));
        EXPECT_NE(ports[i - 1].name, ports[i].name);
    }
    // A port the serial map names (the test script enters the loopback port there) is one of them.
    const char* port = std::getenv("TAVIK_TEST_COM_LISTED");
    if (port != nullptr && *port != '\0') {
        bool found = false;
        for (const auto& p : ports)
            found = found || p.name == port;
        EXPECT_TRUE(found) << port << " is not listed";
    }
}

}  // namespace
}  // namespace tavik
