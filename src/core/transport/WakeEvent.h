#pragma once
// A manual-reset event with timed waits: it stays set until reset and wakes every waiter. Buttons set it
// to wake or stop a worker; the link monitor and the searches wait on it between their polls. The wait
// goes through the Clock, so on the tests' virtual clock it moves time on instead of blocking.

#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "core/transport/Clock.h"

namespace tavik {

class WakeEvent {
  public:
    void Set();
    void Reset();
    bool IsSet() const;
    // True when the event is (or becomes) set within ms milliseconds of the clock.
    bool WaitFor(Clock& clock, int64_t ms);
    bool WaitFor(int64_t ms) { return WaitFor(SystemClock::Instance(), ms); }

  private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool set_ = false;
};

}  // namespace tavik
