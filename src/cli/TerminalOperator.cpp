#include "cli/TerminalOperator.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "cli/CliTexts.h"

namespace tavik::cli {
namespace {

constexpr int kLoginTries = 3;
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

void TerminalOperator::ShowMessage(std::string_view text, std::string_view caption, MessageIcon icon,
                                   MessageOwner) {
    (void)icon;
    err_ << "tavikctl: ";
    if (!caption.empty())
        err_ << caption << ": ";
    err_ << text << "\n";
    err_.flush();
}

void TerminalOperator::Report(const OperatorMessage& message) {
    ShowMessage(SayMessage(message), message.caption ? SayCaption(*message.caption) : std::string(),
                message.icon, message.owner);
}

std::optional<std::string> TerminalOperator::AskLoginPassword(bool again) {
    if (++loginAsks_ > kLoginTries)
        return std::nullopt;
    // The login's caption is the password dialog's; the dialog's own label is the prompt.
    const MessageId caption = again ? MessageId::AuthRetryCaption : MessageId::AuthCaption;
    return Ask(SayCaption(caption) + Say(". Enter the password: "), SayCaption(caption));
}

std::optional<std::string> TerminalOperator::AskPassword(std::string_view caption) {
    const bool login = caption.empty() || caption.back() != ':';
    if (login && ++loginAsks_ > kLoginTries)
        return std::nullopt;
    const std::string prompt =
        login ? std::string(caption) + Say(". Enter the password: ") : std::string(caption) + " ";
    return Ask(prompt, caption);
}

std::optional<std::string> TerminalOperator::Ask(const std::string& prompt, std::string_view caption) {
    const TerminalLine line = AskTerminal(prompt, true);
    const std::optional<std::string>& typed = line.text;
    if (!typed && !line.interrupted) {
        err_ << "tavikctl: "
             << Say("a password is needed (%s) but there is no terminal to type it on; give it with "
                    "--password-file",
                    {std::string(caption)})
             << "\n";
        err_.flush();
    }
    return typed;
}

bool TerminalOperator::AskYesNo(std::string_view text, std::string_view caption, MessageIcon) {
    std::string prompt = "tavikctl: ";
    if (!caption.empty())
        prompt += std::string(caption) + ": ";
    prompt += std::string(text) + " " + Say("[y/N]") + " ";
    const auto answer = AskTerminal(prompt, false).text;
    return answer && !answer->empty() && (answer->front() == 'y' || answer->front() == 'Y');
}

}  // namespace tavik::cli
