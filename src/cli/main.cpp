// tavikctl: the configurator's jobs from the command line.

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <iostream>

#include "cli/CliTexts.h"
#include "cli/ExitCode.h"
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
    // No SA_RESTART: a blocking call of the main thread (opening a file, a read) ends with EINTR at the
    // signal, and the job then stops at its next look at the flag.
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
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

    tavik::PosixSerialDevice device;
    tavik::cli::TerminalOperator person(std::cerr, &g_interrupted);
    tavik::cli::CliEnvironment env{device, tavik::SystemClock::Instance(), person, std::cout, std::cerr};
    env.progressBar = ::isatty(STDERR_FILENO) == 1;
    if (const int tty = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC); tty >= 0) {
        env.terminal = true;
        ::close(tty);
    }
    env.interrupted = &g_interrupted;
    env.interruptSignal = &g_signal;
    const std::vector<std::string> args(argv + 1, argv + argc);
    int code = tavik::cli::RunTavikctl(args, env);
    std::cout.flush();
    // A signal that came after the command's own last look still says how the run ended.
    if (g_interrupted && code != tavik::cli::exit_code::Interrupted &&
        code != tavik::cli::exit_code::Terminated) {
        std::cerr << "tavikctl: " << tavik::cli::Say("interrupted") << "\n";
        code = g_signal == SIGTERM ? tavik::cli::exit_code::Terminated : tavik::cli::exit_code::Interrupted;
    }
    return code;
}
