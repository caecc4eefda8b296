/*
 * Guards one flag with a mutex and wakes every waiter on Set; the flag stays true until Reset
 * clears it.
 */
#include "gui/app/ManualResetEvent.h"

#include <chrono>

namespace tavik::gui {

void ManualResetEvent::Set() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        set_ = true;
    }
    changed_.notify_all();
}

void ManualResetEvent::Reset() {
    std::lock_guard<std::mutex> lock(mutex_);
    set_ = false;
}

bool ManualResetEvent::IsSet() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return set_;
}

bool ManualResetEvent::WaitFor(int64_t ms) {
    std::unique_lock<std::mutex> lock(mutex_);
    // Returns at once when already set; a spurious wakeup rechecks set_, and a timeout returns its
    // value then.
    return changed_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return set_; });
}

}  // namespace tavik::gui
