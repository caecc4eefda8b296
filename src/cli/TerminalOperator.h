#pragma once
// The person at a terminal: messages become lines on standard error, passwords are typed on the
// controlling terminal without echo, and yes/no questions are asked there too. Without a terminal a
// password cannot be asked for: the refusal says how to give one instead.

#include <atomic>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "core/transport/Operator.h"

namespace tavik::cli {

// One line typed on the terminal fd, after prompt; echo off while it is typed when hidden. Nothing on end
// of input, and nothing as soon as interrupted is set (the person pressed Ctrl-C, or SIGTERM came): what
// was typed of the line so far is not an answer. The terminal is left as it was found.
struct TerminalLine {
    std::optional<std::string> text;
    bool interrupted = false;
};
TerminalLine ReadTerminalLine(int fd, std::string_view prompt, bool hidden,
                              const std::atomic<bool>* interrupted);

// The program's arguments in UTF-8, as every text of the program is (Windows hands a narrow main them in
// its ANSI code page, which cannot hold every name); argv[0] left out.
std::vector<std::string> ProgramArguments(int argc, char** argv);
// Texts written to the terminal are UTF-8: a console is told so (Windows), a POSIX terminal already is.
void UseUtf8Terminal();

// Standard error is a terminal (progress is drawn as a bar that rewrites its line).
bool StandardErrorIsTerminal();
// A person can type on the process's terminal (POSIX: the controlling terminal; Windows: the console).
bool HasTerminal();

class TerminalOperator final : public Operator {
  public:
    // interrupted (may be null) is the Ctrl-C flag: a question on the terminal gives up when it is set.
    explicit TerminalOperator(std::ostream& err, const std::atomic<bool>* interrupted = nullptr)
        : err_(err), interrupted_(interrupted) {}

    void ShowMessage(std::string_view text, std::string_view caption, MessageIcon icon,
                     MessageOwner owner) override;
    std::optional<std::string> AskPassword(std::string_view caption) override;
    // The core's messages and the login's question, in the run's language.
    void Report(const OperatorMessage& message) override;
    std::optional<std::string> AskLoginPassword(bool again = false) override;
    bool AskYesNo(std::string_view text, std::string_view caption, MessageIcon icon) override;

  private:
    // A hidden line after prompt; without a terminal, the line that says how to give the password instead.
    std::optional<std::string> Ask(const std::string& prompt, std::string_view caption);
    // The controlling terminal's line, or nothing without one.
    TerminalLine AskTerminal(const std::string& prompt, bool hidden);

    std::ostream& err_;
    const std::atomic<bool>* interrupted_;
    // Each wrong password costs a login round; three tries, then the modem is given up.
    int loginAsks_ = 0;
};

}  // namespace tavik::cli
