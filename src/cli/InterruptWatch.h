#pragma once
// Turns Ctrl-C into the wake event of a running job: the signal handler may only set a flag, the core's
// jobs stop on their wake event, and a small thread carries the one to the other while the job runs.

#include <atomic>
#include <thread>

#include "core/transport/WakeEvent.h"

namespace tavik::cli {

// Catches the stop requests of the platform for the whole process: Ctrl-C and SIGTERM on POSIX systems,
// the console's Ctrl-C, Ctrl-Break, close and shutdown events on Windows. Each sets interrupted and
// stores in signal which one came, as SIGINT (Ctrl-C) or SIGTERM (any request to end).
void CatchStopRequests(std::atomic<bool>& interrupted, std::atomic<int>& signal);

class InterruptWatch {
  public:
    // interrupted may be null: then nothing is watched.
    InterruptWatch(const std::atomic<bool>* interrupted, WakeEvent& wake);
    ~InterruptWatch();
    InterruptWatch(const InterruptWatch&) = delete;
    InterruptWatch& operator=(const InterruptWatch&) = delete;

    bool Fired() const { return fired_; }

  private:
    std::atomic<bool> stop_{false};
    std::atomic<bool> fired_{false};
    std::thread thread_;
};

}  // namespace tavik::cli
