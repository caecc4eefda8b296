#pragma once
// A serial device as the transport needs it. Real: POSIX termios. Tests: the modem simulator in-process.

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/transport/OpenFailure.h"

namespace tavik {

class SerialDevice {
  public:
    enum class Wait { Readable, Timeout, Gone };
    struct Status {
        std::size_t waiting = 0;  // bytes ready to read
        bool error = false;       // a line error was reported (and cleared)
        bool gone = false;        // the device has vanished (adapter pulled out)
    };

    virtual ~SerialDevice() = default;
    // Opens the device exclusively. False when it cannot be opened.
    virtual bool Open(const std::string& name) = 0;
    // Why the last Open failed (Kind::None after one that succeeded, or when the device cannot tell).
    virtual OpenFailure LastOpenFailure() const { return {}; }
    // 57600 baud, 7 data bits, no parity, 1 stop bit, no flow control, DTR and RTS off, raw line.
    // False when a step was refused; the device stays open and raw as far as it could be made.
    virtual bool Configure() = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    // Discards both queues.
    virtual bool Purge() = 0;
    // Bytes written, -1 on failure.
    virtual long Write(const char* data, std::size_t count) = 0;
    virtual Status Query() = 0;
    // Bytes read (0 when nothing is waiting), -1 on failure.
    virtual long Read(char* out, std::size_t capacity) = 0;
    // Blocks until bytes are waiting, the time-out runs out, or the device is gone.
    virtual Wait WaitReadable(int64_t timeoutMs) = 0;
};

}  // namespace tavik
