// tavikctl: the configurator's jobs from the command line.

#include <atomic>
#include <csignal>
#include <iostream>

#include "cli/CliTexts.h"
#include "cli/ExitCode.h"
#include "cli/InterruptWatch.h"
#include "cli/Tavikctl.h"
#include "cli/TerminalOperator.h"
#include "core/transport/SystemSerialDevice.h"

namespace {

// Set when a stop request is caught; g_signal records which signal it was.
std::atomic<bool> g_interrupted{false};
std::atomic<int> g_signal{0};

}  // namespace

int main(int argc, char** argv) {
    // Stop requests are caught before anything else, so one that arrives during startup is already
    // recorded.
    tavik::cli::CatchStopRequests(g_interrupted, g_signal);
    tavik::cli::UseUtf8Terminal();

    tavik::SystemSerialDevice device;
    tavik::cli::TerminalOperator person(std::cerr, &g_interrupted);
    tavik::cli::CliEnvironment env{device, tavik::SystemClock::Instance(), person, std::cout, std::cerr};
    // The progress bar is drawn only when standard error is a console. env.terminal says whether a
    // console exists to ask questions on.
    env.progressBar = tavik::cli::StandardErrorIsTerminal();
    env.terminal = tavik::cli::HasTerminal();
    env.interrupted = &g_interrupted;
    env.interruptSignal = &g_signal;
    const std::vector<std::string> args = tavik::cli::ProgramArguments(argc, argv);
    int code = tavik::cli::RunTavikctl(args, env);
    std::cout.flush();
    // A signal that came after the command's own last look still says how the run ended.
    if (g_interrupted && code != tavik::cli::exit_code::Interrupted &&
        code != tavik::cli::exit_code::Terminated) {
        std::cerr << "tavikctl: " << tavik::cli::Say("interrupted") << "\n";
        // SIGTERM maps to Terminated and any other recorded signal to Interrupted, so the exit
        // code matches how the run was stopped.
        code = g_signal == SIGTERM ? tavik::cli::exit_code::Terminated : tavik::cli::exit_code::Interrupted;
    }
    return code;
}
