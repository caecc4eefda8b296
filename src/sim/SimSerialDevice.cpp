/*
 * Maps each SerialDevice call onto the shared ModemLine, stamping it with the clock's current
 * time. open_ and gone_ gate every call, and Open claims the line, so only one device at a time
 * talks to it.
 */
#include "sim/SimSerialDevice.h"

#include <algorithm>

#include "sim/ModemLine.h"

namespace tavik::sim {

SimSerialDevice::SimSerialDevice(ModemLine& line, Clock& clock) : line_(line), clock_(clock) {}

SimSerialDevice::~SimSerialDevice() {
    Close();
}

bool SimSerialDevice::Open(const std::string& name) {
    {
        std::lock_guard<std::mutex> lock(refusalLock_);
        // This is recorded on every call, so LastOpenFailure describes the latest attempt, and a
        // later call made without refusal clears it.
        lastRefused_ = refuseOpen_;
    }
    if (open_ || refuseOpen_ || gone_)
        return false;
    if (!line_.Claim())
        return false;
    name_ = name;
    open_ = true;
    // What the modem sent while nobody listened is lost, as on a real line.
    line_.DiscardArrived(clock_.NowMs());
    return true;
}

OpenFailure SimSerialDevice::LastOpenFailure() const {
    std::lock_guard<std::mutex> lock(refusalLock_);
    return lastRefused_ ? refusal_ : OpenFailure{};
}

bool SimSerialDevice::Configure() {
    return open_ && !gone_;
}

void SimSerialDevice::Close() {
    // Only an open device releases the line, so Close followed by the destructor releases it once.
    if (!open_)
        return;
    open_ = false;
    line_.Release();
}

bool SimSerialDevice::IsOpen() const {
    return open_;
}

bool SimSerialDevice::Purge() {
    if (!open_ || gone_)
        return false;
    line_.DiscardArrived(clock_.NowMs());
    return true;
}

long SimSerialDevice::Write(const char* data, std::size_t count) {
    if (!open_ || gone_ || failWrites_)
        return -1;
    line_.Receive(data, count, clock_.NowMs());
    // The whole count is always reported as written; any wire time is applied by the line.
    return long(count);
}

SerialDevice::Status SimSerialDevice::Query() {
    Status status;
    if (gone_) {
        status.gone = true;
        return status;
    }
    if (open_)
        status.waiting = line_.Available(clock_.NowMs());
    return status;
}

long SimSerialDevice::Read(char* out, std::size_t capacity) {
    if (!open_ || gone_)
        return -1;
    return long(line_.Take(out, capacity, clock_.NowMs()));
}

SerialDevice::Wait SimSerialDevice::WaitReadable(int64_t timeoutMs) {
    if (!open_ || gone_)
        return Wait::Gone;
    const int64_t deadline = clock_.NowMs() + std::max<int64_t>(timeoutMs, 0);
    auto* virtualClock = dynamic_cast<VirtualClock*>(&clock_);
    for (;;) {
        if (gone_)
            return Wait::Gone;
        const int64_t now = clock_.NowMs();
        if (line_.Available(now) > 0)
            return Wait::Readable;
        if (now >= deadline)
            return Wait::Timeout;
        const int64_t next = line_.NextEventMs();
        if (virtualClock != nullptr) {
            // Straight to whatever happens next; nothing happens in between.
            virtualClock->AdvanceTo(std::min(deadline, std::max(next, now + 1)));
        } else {
            // Real time: short naps of 1 to 5 ms, so new characters and an unplug are noticed
            // promptly.
            clock_.SleepMs(std::clamp<int64_t>(std::min(deadline, next) - now, 1, 5));
        }
    }
}

}  // namespace tavik::sim
