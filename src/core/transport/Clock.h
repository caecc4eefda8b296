#pragma once
// Time for the transport and the tools: monotonic milliseconds for every wait and time-out, sleep, and
// the local time of day. The system clock in the program; a virtual clock in tests, so that 15 s and
// 30 s time-outs take no real time.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

#include "core/protocol/Trace.h"

namespace tavik {

class Clock : public TimeOfDay {
  public:
    // Monotonic milliseconds from an arbitrary origin.
    virtual int64_t NowMs() const = 0;
    virtual void SleepMs(int64_t ms) = 0;
    // Waits on the condition (its lock held) until ready() holds or ms milliseconds of this clock have
    // passed; true when ready. Real time blocks on the condition; virtual time moves on instead.
    virtual bool WaitUntil(std::condition_variable& changed, std::unique_lock<std::mutex>& lock, int64_t ms,
                           const std::function<bool()>& ready);
};

class SystemClock final : public Clock {
  public:
    int64_t NowMs() const override;
    void SleepMs(int64_t ms) override;
    uint32_t MillisecondsOfDay() const override;
    static SystemClock& Instance();
};

// Time moves only when someone sleeps or advances it. Thread-safe reads; time of day starts at
// startOfDayMs and follows the monotonic time.
class VirtualClock final : public Clock {
  public:
    explicit VirtualClock(int64_t startMs = 0, uint32_t startOfDayMs = 12 * 3600 * 1000)
        : now_(startMs), startOfDay_(startOfDayMs) {}
    int64_t NowMs() const override { return now_.load(); }
    void SleepMs(int64_t ms) override {
        if (ms > 0)
            now_ += ms;
    }
    void Advance(int64_t ms) { SleepMs(ms); }
    // Nobody else moves virtual time while a waiter waits, so the wait moves it itself.
    bool WaitUntil(std::condition_variable&, std::unique_lock<std::mutex>& lock, int64_t ms,
                   const std::function<bool()>& ready) override {
        if (ready())
            return true;
        lock.unlock();
        SleepMs(ms);
        lock.lock();
        return ready();
    }
    // Moves time forward to t; never backwards.
    void AdvanceTo(int64_t t) {
        int64_t cur = now_.load();
        while (t > cur && !now_.compare_exchange_weak(cur, t)) {
        }
    }
    uint32_t MillisecondsOfDay() const override {
        return uint32_t((int64_t(startOfDay_) + now_.load()) % 86400000);
    }

  private:
    std::atomic<int64_t> now_;
    uint32_t startOfDay_;
};

}  // namespace tavik
