// Ctrl-C on Windows: the console calls a handler on a thread of its own; the handler sets the flag the
// jobs look at, as the POSIX signal handler does, and a small thread carries it to the job's wake event.
#include <windows.h>

#include <chrono>
#include <csignal>

#include "cli/InterruptWatch.h"

namespace tavik::cli {
namespace {

std::atomic<bool>* g_interrupted = nullptr;
std::atomic<int>* g_signal = nullptr;

BOOL WINAPI OnConsoleEvent(DWORD event) {
    if (g_interrupted == nullptr)
        return FALSE;
    switch (event) {
        case CTRL_C_EVENT:
            *g_signal = SIGINT;
            break;
        case CTRL_BREAK_EVENT:
        case CTRL_CLOSE_EVENT:
        case CTRL_LOGOFF_EVENT:
        case CTRL_SHUTDOWN_EVENT:
            *g_signal = SIGTERM;
            break;
        default:
            return FALSE;
    }
    *g_interrupted = true;
    // Handled: the job stops at its next look at the flag and the program ends with its own exit code.
    return TRUE;
}

}  // namespace

void CatchStopRequests(std::atomic<bool>& interrupted, std::atomic<int>& signal) {
    g_interrupted = &interrupted;
    g_signal = &signal;
    // A parent may have started us with Ctrl-C ignored (CREATE_NEW_PROCESS_GROUP); it counts again.
    SetConsoleCtrlHandler(nullptr, FALSE);
    SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

InterruptWatch::InterruptWatch(const std::atomic<bool>* interrupted, WakeEvent& wake) {
    if (!interrupted)
        return;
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
