#include "cli/InterruptWatch.h"

#include <pthread.h>

#include <chrono>
#include <csignal>

namespace tavik::cli {
namespace {

std::atomic<bool>* g_interrupted = nullptr;
std::atomic<int>* g_signal = nullptr;

void OnStopSignal(int signal) {
    *g_signal = signal;
    *g_interrupted = true;
}

// Gives the creating thread its own mask back, also when the thread cannot be started.
struct SignalMaskRestore {
    sigset_t mask;
    ~SignalMaskRestore() { pthread_sigmask(SIG_SETMASK, &mask, nullptr); }
};

}  // namespace

void CatchStopRequests(std::atomic<bool>& interrupted, std::atomic<int>& signal) {
    g_interrupted = &interrupted;
    g_signal = &signal;
    // No SA_RESTART: a blocking call of the main thread (opening a file, a read) ends with EINTR at the
    // signal, and the job then stops at its next look at the flag.
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
    // A parent may have started us with the two blocked (a supervisor, a thread of a test program that
    // blocks them): a signal sent meanwhile waits, and is taken now that the handler is in place. Left
    // blocked, Ctrl-C would be lost for the whole run.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigprocmask(SIG_UNBLOCK, &stopSignals, nullptr);
}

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
