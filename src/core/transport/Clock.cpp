/*
 * Implements the system clock over the steady clock and the shared base wait on a condition
 * variable; one process-wide SystemClock serves the program.
 */
#include "core/transport/Clock.h"

#include <chrono>
#include <thread>

namespace tavik {

bool Clock::WaitUntil(std::condition_variable& changed, std::unique_lock<std::mutex>& lock, int64_t ms,
                      const std::function<bool()>& ready) {
    // A negative time-out becomes zero, so a deadline already past checks ready() once and returns
    // its result without blocking.
    return changed.wait_for(lock, std::chrono::milliseconds(ms < 0 ? 0 : ms), ready);
}

int64_t SystemClock::NowMs() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void SystemClock::SleepMs(int64_t ms) {
    if (ms > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

uint32_t SystemClock::MillisecondsOfDay() const {
    return SystemTimeOfDay().MillisecondsOfDay();
}

SystemClock& SystemClock::Instance() {
    static SystemClock clock;
    return clock;
}

}  // namespace tavik
