#pragma once
// A manual-reset event with timed waits: the dialogs' buttons set it to wake or stop a worker.
// With the virtual clock of the tests a wait moves time on instead of blocking.

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string_view>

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

// The remote modem that a remote job addresses, as the connection dialog gave it.
struct RemoteTarget {
    uint16_t id = 0;
    std::string_view password;  // UTF-8 as typed
    uint32_t retries = 3;
    uint32_t timeoutTenths = 10;
};

}  // namespace tavik
