/*
 * Implements the event with one mutex guarding the flag. Set notifies after releasing the lock,
 * and WaitFor hands the flag test to the Clock's timed wait.
 */
#include "core/transport/WakeEvent.h"

namespace tavik {

void WakeEvent::Set() {
    {
        std::lock_guard lock(mutex_);
        set_ = true;
    }
    changed_.notify_all();
}

void WakeEvent::Reset() {
    std::lock_guard lock(mutex_);
    set_ = false;
}

bool WakeEvent::IsSet() const {
    std::lock_guard lock(mutex_);
    return set_;
}

bool WakeEvent::WaitFor(Clock& clock, int64_t ms) {
    std::unique_lock lock(mutex_);
    return clock.WaitUntil(changed_, lock, ms, [this] { return set_; });
}

}  // namespace tavik
