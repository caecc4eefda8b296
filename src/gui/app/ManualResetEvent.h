#pragma once
// A manual-reset event: stays signalled until reset, wakes every waiter. The link monitor and the
// search of the start dialog wait on one between their polls, so that a stop takes effect at once.

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace tavik::gui {

class ManualResetEvent {
  public:
    void Set();
    void Reset();
    bool IsSet() const;
    // True when the event was (or became) signalled within ms milliseconds.
    bool WaitFor(int64_t ms);

  private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool set_ = false;
};

}  // namespace tavik::gui
