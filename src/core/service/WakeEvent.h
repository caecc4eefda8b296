#pragma once
// A manual-reset event with timed waits: the dialogs' buttons set it to wake or stop a worker.
// With the virtual clock of the tests a wait moves time on instead of blocking.

#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "core/session/RemoteTarget.h"
#include "core/transport/Clock.h"

namespace tavik {

class WakeEvent {
  public:
    void Set();
    void Reset();
    bool IsSet() const;
    // True when the event is (or becomes) set within ms milliseconds of the clock.
    bool WaitFor(Clock& clock, int64_t ms);

  private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool set_ = false;
};

}  // namespace tavik
