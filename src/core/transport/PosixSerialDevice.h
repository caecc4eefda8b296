#pragma once
// The serial device of a POSIX system over termios.
//
// Open is exclusive twice over: TIOCEXCL keeps other programs out (though not a privileged one) and an
// advisory lock keeps out every other copy of the configurator, privileged or not. The line is made raw
// in a step of its own before the 7-bit setting, because some devices (a pseudo-terminal among them)
// refuse 7 data bits; the port must still be usable then, so a refused step leaves the device open.
// A device that vanishes (a USB adapter pulled out, the far end of a pseudo-terminal closed) is reported
// as gone by Query and WaitReadable; reads and writes on it fail.

#include <cstdint>
#include <string>

#include "core/transport/SerialDevice.h"

namespace tavik {

class PosixSerialDevice final : public SerialDevice {
  public:
    // Which steps the last Configure got through.
    struct ConfigureSteps {
        bool raw = false;         // raw line, 57600 baud, receiver on, no flow control
        bool modemLines = false;  // DTR and RTS off (true also for a device that has no modem lines)
        bool sevenBits = false;   // 7 data bits, no parity, 1 stop bit
    };

    PosixSerialDevice() = default;
    PosixSerialDevice(const PosixSerialDevice&) = delete;
    PosixSerialDevice& operator=(const PosixSerialDevice&) = delete;
    ~PosixSerialDevice() override;

    bool Open(const std::string& name) override;
    bool Configure() override;
    void Close() override;
    bool IsOpen() const override { return fd_ >= 0; }
    bool Purge() override;
    long Write(const char* data, std::size_t count) override;
    Status Query() override;
    long Read(char* out, std::size_t capacity) override;
    Wait WaitReadable(int64_t timeoutMs) override;

    const ConfigureSteps& LastConfigure() const { return steps_; }
    // Why the last Open failed (its errno included); Kind::None after a successful one.
    OpenFailure LastOpenFailure() const override { return failure_; }

  private:
    bool LineErrorsSinceLastQuery();

    int fd_ = -1;
    OpenFailure failure_;
    ConfigureSteps steps_;
    // Line error counters (frame, overrun, parity, break, buffer overrun) at the last query.
    uint64_t lineErrors_ = 0;
};

}  // namespace tavik
