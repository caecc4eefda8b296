// The port refuses a second thread that talks to the modem while another is inside a transaction.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "core/protocol/Auth.h"
#include "core/protocol/Commands.h"
#include "core/transport/CSerialPort.h"

namespace tavik::test {
namespace {

// A line that never answers; a transaction waiting on it holds the port until the device is released.
// The quiet line at the open is not held: only a wait for an answer, after a request went out.
class HoldingDevice final : public SerialDevice {
  public:
    std::atomic<bool> inside{false};
    std::atomic<bool> release{false};
    std::atomic<bool> asked{false};
    bool Open(const std::string&) override { return open_ = true; }
    bool Configure() override { return true; }
    void Close() override { open_ = false; }
    bool IsOpen() const override { return open_; }
    bool Purge() override { return true; }
    long Write(const char*, std::size_t count) override {
        asked = true;
        return long(count);
    }
    Status Query() override { return {}; }
    long Read(char*, std::size_t) override { return 0; }
    Wait WaitReadable(int64_t timeoutMs) override {
        if (!asked) {
            std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs));
            return Wait::Timeout;
        }
        inside = true;
        while (!release)
            std::this_thread::yield();
        return Wait::Timeout;
    }

  private:
    bool open_ = false;
};

struct PortOnHoldingDevice {
    PortOnHoldingDevice() {
        ProtoInit(*ctx, kNullKey, image.data());
        port.SetDevicePath("held");
        port.OpenDefault();
    }
    HoldingDevice device;
    std::unique_ptr<ProtocolContext> ctx = std::make_unique<ProtocolContext>();
    std::vector<uint8_t> image = std::vector<uint8_t>(kImageBufferSize);
    // Real time: the held wait gives no virtual clock a chance to move.
    CSerialPort port{*ctx, image.data(), device, SystemClock::Instance()};
};

#ifdef TAVIK_CHECK_CONVERSATIONS
TEST(ConversationCheckDeathTest, SecondThreadInsideATransactionStopsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            PortOnHoldingDevice p;
            std::thread first([&] { p.port.Transact(20, int32_t(flag::GetHwInfo), false, false); });
            while (!p.device.inside)
                std::this_thread::yield();
            p.port.Transact(20, int32_t(flag::GetProfile), false, false);
            p.device.release = true;
            first.join();
        },
        "two threads talk to the modem at once");
}
#endif

TEST(ConversationCheck, ThreadsTakingTurnsAreFine) {
    PortOnHoldingDevice p;
    p.device.release = true;
    std::thread first([&] { p.port.Transact(20, int32_t(flag::GetHwInfo), false, false); });
    first.join();
    EXPECT_EQ(p.port.Transact(20, int32_t(flag::GetHwInfo), false, false).outcome, WaitOutcome::NoAnswer);
}

}  // namespace
}  // namespace tavik::test
