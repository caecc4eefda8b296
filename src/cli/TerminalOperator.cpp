#include "cli/TerminalOperator.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <string>

namespace tavik::cli {
namespace {

constexpr int kLoginTries = 3;

// One line from the controlling terminal, echo off when hidden. Empty optional without a terminal or on
// end of input.
std::optional<std::string> ReadTerminalLine(const std::string& prompt, bool hidden) {
    const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    termios saved{};
    const bool haveTermios = ::tcgetattr(fd, &saved) == 0;
    if (hidden && haveTermios) {
        termios quiet = saved;
        quiet.c_lflag &= tcflag_t(~(ECHO | ECHONL));
        quiet.c_lflag |= ICANON;
        ::tcsetattr(fd, TCSAFLUSH, &quiet);
    }
    (void)!::write(fd, prompt.data(), prompt.size());
    std::string line;
    bool ended = false;
    char c;
    for (;;) {
        const ssize_t n = ::read(fd, &c, 1);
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
    ::close(fd);
    if (ended)
        return std::nullopt;
    return line;
}

}  // namespace

void TerminalOperator::ShowMessage(std::string_view text, std::string_view caption, MessageIcon icon,
                                   MessageOwner) {
    (void)icon;
    err_ << "tavikctl: ";
    if (!caption.empty())
        err_ << caption << ": ";
    err_ << text << "\n";
    err_.flush();
}

std::optional<std::string> TerminalOperator::AskPassword(std::string_view caption) {
    const bool login = caption.empty() || caption.back() != ':';
    if (login && ++loginAsks_ > kLoginTries)
        return std::nullopt;
    // The login's caption is the password dialog's; the dialog's own label is the prompt.
    const std::string prompt =
        login ? std::string(caption) + ". Введите пароль: " : std::string(caption) + " ";
    auto typed = ReadTerminalLine(prompt, true);
    if (!typed) {
        err_ << "tavikctl: a password is needed (" << caption
             << ") but there is no terminal to type it on; give it with --password-file\n";
        err_.flush();
    }
    return typed;
}

bool TerminalOperator::AskYesNo(std::string_view text, std::string_view caption, MessageIcon) {
    std::string prompt = "tavikctl: ";
    if (!caption.empty())
        prompt += std::string(caption) + ": ";
    prompt += std::string(text) + " [y/N] ";
    const auto answer = ReadTerminalLine(prompt, false);
    return answer && !answer->empty() && (answer->front() == 'y' || answer->front() == 'Y');
}

}  // namespace tavik::cli
