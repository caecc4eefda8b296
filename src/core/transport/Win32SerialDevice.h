#pragma once
// The serial device of Windows: a COM port opened exclusively with CreateFile in the device namespace
// ("\\.\COM7" for every number, the only form that also opens COM10 and above), its line set through a
// DCB, its waits through COMMTIMEOUTS. A named lock per port keeps a second copy of the programs out
// where the system's driver would let it in.
//
// Waiting for bytes does not poll: WaitReadable issues one read that the port's time-outs make return
// as soon as bytes have come and the line is quiet for a moment, or after the time-out with nothing;
// what it read is kept and handed out by the next Read, and Query counts it as waiting. Like the POSIX
// device, a refused 7-bit setting leaves the port open and usable, and a device that vanishes is reported as
// gone.

#include <cstdint>
#include <string>
#include <vector>

#include "core/transport/SerialDevice.h"

namespace tavik {

class Win32SerialDevice final : public SerialDevice {
  public:
    // Which steps the last Configure got through.
    struct ConfigureSteps {
        bool raw = false;        // binary line at 57600 baud, no flow control, DTR and RTS off
        bool sevenBits = false;  // 7 data bits, no parity, 1 stop bit
        bool timeouts = false;   // the port's time-outs taken
    };

    Win32SerialDevice() = default;
    Win32SerialDevice(const Win32SerialDevice&) = delete;
    Win32SerialDevice& operator=(const Win32SerialDevice&) = delete;
    ~Win32SerialDevice() override;

    bool Open(const std::string& name) override;
    OpenFailure LastOpenFailure() const override { return failure_; }
    bool Configure() override;
    void Close() override;
    bool IsOpen() const override { return handle_ != nullptr; }
    bool Purge() override;
    long Write(const char* data, std::size_t count) override;
    Status Query() override;
    long Read(char* out, std::size_t capacity) override;
    Wait WaitReadable(int64_t timeoutMs) override;

    const ConfigureSteps& LastConfigure() const { return steps_; }

    // The name CreateFile is given for name: "COM7" and "\\.\COM7" both become "\\.\COM7"; any other name
    // is taken as it is.
    static std::string DeviceNamespaceName(const std::string& name);

  private:
    // Read time-outs: return at once with what is there, or wait up to ms for the first byte.
    bool SetReadTimeout(int64_t ms);

    void* handle_ = nullptr;  // HANDLE; null when closed
    void* lock_ = nullptr;    // the port's named lock while open (see LockPort)
    OpenFailure failure_;
    ConfigureSteps steps_;
    // The read time-out the port holds now; -1 when not known.
    int64_t readTimeoutMs_ = -1;
    // Bytes a wait has read and Read has not handed out yet.
    std::vector<char> pending_;
    std::size_t pendingStart_ = 0;
    bool gone_ = false;
};

}  // namespace tavik
