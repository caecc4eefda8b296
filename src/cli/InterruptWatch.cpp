#include "cli/InterruptWatch.h"

#include <pthread.h>

#include <chrono>
#include <csignal>

namespace tavik::cli {
namespace {

// Gives the creating thread its own mask back, also when the thread cannot be started.
struct SignalMaskRestore {
    sigset_t mask;
    ~SignalMaskRestore() { pthread_sigmask(SIG_SETMASK, &mask, nullptr); }
};

}  // namespace

InterruptWatch::InterruptWatch(const std::atomic<bool>* interrupted, WakeEvent& wake) {
    if (!interrupted)
        return;
    // The thread starts with the two stop signals blocked, so that the system hands them to the main
    // thread: there they also cut short a blocking call (a question on the terminal, the open of a
    // file), which a signal taken by this thread would leave waiting.
    sigset_t stopSignals, before;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, &before);
    const SignalMaskRestore restore{before};
    thread_ = std::thread([this, interrupted, &wake] {
        while (!stop_) {
            if (*interrupted) {
                fired_ = true;
                wake.Set();
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    });
}

InterruptWatch::~InterruptWatch() {
    stop_ = true;
    if (thread_.joinable())
        thread_.join();
}

}  // namespace tavik::cli
