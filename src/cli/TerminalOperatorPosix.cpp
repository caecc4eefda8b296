// The terminal of a POSIX system: the controlling terminal (/dev/tty), echo off through termios.
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "cli/TerminalOperator.h"

namespace tavik::cli {
namespace {

// How often a question on the terminal looks at the Ctrl-C flag while it waits for the line.
constexpr int kQuestionSliceMs = 50;

}  // namespace

TerminalLine ReadTerminalLine(int fd, std::string_view prompt, bool hidden,
                              const std::atomic<bool>* interrupted) {
    const auto stopped = [interrupted] { return interrupted && interrupted->load(); };
    TerminalLine result;
    if (stopped()) {
        result.interrupted = true;
        return result;
    }
    termios saved{};
    const bool haveTermios = ::tcgetattr(fd, &saved) == 0;
    if (hidden && haveTermios) {
        termios quiet = saved;
        quiet.c_lflag &= tcflag_t(~(ECHO | ECHONL));
        quiet.c_lflag |= ICANON;
        ::tcsetattr(fd, TCSAFLUSH, &quiet);
    }
    (void)!::write(fd, prompt.data(), prompt.size());
    // The signal that sets the flag may interrupt the wait below or go to another thread and leave it be:
    // the wait is cut into slices so that the flag is seen either way.
    std::string line;
    bool ended = false;
    for (;;) {
        if (stopped()) {
            result.interrupted = true;
            break;
        }
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, kQuestionSliceMs);
        if (ready < 0 && errno != EINTR) {
            ended = true;
            break;
        }
        if (ready <= 0)
            continue;
        char c;
        const ssize_t n = ::read(fd, &c, 1);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n <= 0) {
            ended = line.empty();
            break;
        }
        if (c == '\n' || c == '\r')
            break;
        line += c;
    }
    if (hidden && haveTermios) {
        ::tcsetattr(fd, TCSAFLUSH, &saved);
        (void)!::write(fd, "\n", 1);
    }
    if (!ended && !result.interrupted)
        result.text = std::move(line);
    return result;
}

TerminalLine TerminalOperator::AskTerminal(const std::string& prompt, bool hidden) {
    const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return {};
    TerminalLine line = ReadTerminalLine(fd, prompt, hidden, interrupted_);
    ::close(fd);
    return line;
}

std::vector<std::string> ProgramArguments(int argc, char** argv) {
    return std::vector<std::string>(argv + 1, argv + argc);
}

void UseUtf8Terminal() {}

bool StandardErrorIsTerminal() {
    return ::isatty(STDERR_FILENO) == 1;
}

bool HasTerminal() {
    const int tty = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (tty < 0)
        return false;
    ::close(tty);
    return true;
}

}  // namespace tavik::cli
