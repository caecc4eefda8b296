// tavikctl: the configurator's jobs from the command line.

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <iostream>

#include "cli/Tavikctl.h"
#include "cli/TerminalOperator.h"
#include "core/transport/PosixSerialDevice.h"

namespace {

std::atomic<bool> g_interrupted{false};
std::atomic<int> g_signal{0};

void OnInterrupt(int signal) {
    g_signal = signal;
    g_interrupted = true;
}

}  // namespace

int main(int argc, char** argv) {
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    tavik::PosixSerialDevice device;
    tavik::cli::TerminalOperator person(std::cerr);
    tavik::cli::CliEnvironment env{device, tavik::SystemClock::Instance(), person, std::cout, std::cerr};
    env.progressBar = ::isatty(STDERR_FILENO) == 1;
    if (const int tty = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC); tty >= 0) {
        env.terminal = true;
        ::close(tty);
    }
    env.interrupted = &g_interrupted;
    env.interruptSignal = &g_signal;
    const std::vector<std::string> args(argv + 1, argv + argc);
    const int code = tavik::cli::RunTavikctl(args, env);
    std::cout.flush();
    return code;
}
