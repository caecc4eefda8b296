#pragma once
// SerialDevice for tests and demos: talks to a simulated modem in the same process, no port involved.
//
//   tavik::VirtualClock clock;
//   tavik::sim::ModemLine line;                 // or ModemLine line(setup): see ModemSetup.h
//   tavik::sim::SimSerialDevice device(line, clock);
//   device.Open("sim");                         // any name; refused while another device holds the line
//
// Time comes from the clock. With a VirtualClock, WaitReadable moves the clock forward to the next thing
// the modem does (an answer's characters, the challenge about 2 s after a restart, a remote session's
// answer or "no link") or to the time-out, so waits take no real time. With any other clock it really
// waits. The line and the clock must outlive the device. The device may be used from any one thread at a
// time, other than the one that created it; the line's own mutex guards the simulated modem.
//
// Faults of the device itself, for transport tests: RefuseOpen (the port cannot be opened), FailWrites,
// Unplug (the adapter vanishes: Query reports gone, reads and writes fail, waits return Gone).

#include <atomic>
#include <mutex>
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/transport/Clock.h"
#include "core/transport/SerialDevice.h"

namespace tavik::sim {

class ModemLine;

class SimSerialDevice final : public SerialDevice {
  public:
    SimSerialDevice(ModemLine& line, Clock& clock);
    ~SimSerialDevice() override;

    bool Open(const std::string& name) override;
    bool Configure() override;
    void Close() override;
    bool IsOpen() const override;
    bool Purge() override;
    long Write(const char* data, std::size_t count) override;
    Status Query() override;
    long Read(char* out, std::size_t capacity) override;
    Wait WaitReadable(int64_t timeoutMs) override;

    // The name given to the last successful Open.
    const std::string& Name() const { return name_; }
    // why: what the refused Open is said to have met (nothing said by default).
    void RefuseOpen(bool refuse, OpenFailure why = {}) {
        std::lock_guard<std::mutex> lock(refusalLock_);
        refuseOpen_ = refuse;
        refusal_ = std::move(why);
    }
    OpenFailure LastOpenFailure() const override;
    void FailWrites(bool fail) { failWrites_ = fail; }
    void Unplug(bool gone = true) { gone_ = gone; }

  private:
    ModemLine& line_;
    Clock& clock_;
    std::string name_;
    std::atomic<bool> open_{false};
    std::atomic<bool> refuseOpen_{false};
    std::atomic<bool> failWrites_{false};
    std::atomic<bool> gone_{false};
    mutable std::mutex refusalLock_;
    OpenFailure refusal_;
    bool lastRefused_ = false;  // under refusalLock_
};

}  // namespace tavik::sim
