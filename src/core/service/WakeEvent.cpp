#include "core/service/WakeEvent.h"

#include <chrono>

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
    if (dynamic_cast<SystemClock*>(&clock) == nullptr) {
        // Virtual time: nobody else moves the clock while we wait, so move it ourselves.
        if (IsSet())
            return true;
        clock.SleepMs(ms);
        return IsSet();
    }
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(ms < 0 ? 0 : ms), [this] { return set_; });
}

}  // namespace tavik
