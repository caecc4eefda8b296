/*
 * Turns the core's messages and questions into terminal work: ShowMessage writes "tavikctl:
 * caption: text" lines on the error stream, and Report translates a core message before passing it
 * there. Password questions go through Ask, which reads a hidden line from AskTerminal.
 * AskLoginPassword and login-style AskPassword calls share the loginAsks_ counter, so there are
 * three asks in all across both.
 */
#include "cli/TerminalOperator.h"

#include <string>

#include "cli/CliTexts.h"

namespace tavik::cli {
namespace {

constexpr int kLoginTries = 3;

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

void TerminalOperator::Report(const OperatorMessage& message) {
    ShowMessage(SayMessage(message), message.caption ? SayCaption(*message.caption) : std::string(),
                message.icon, message.owner);
}

std::optional<std::string> TerminalOperator::AskLoginPassword(bool again) {
    // The counter grows even on a refused call: the fourth login ask and every later one return
    // nothing.
    if (++loginAsks_ > kLoginTries)
        return std::nullopt;
    // The login's caption is the password dialog's; the dialog's own label is the prompt.
    const MessageId caption = again ? MessageId::AuthRetryCaption : MessageId::AuthCaption;
    return Ask(SayCaption(caption) + Say(". Enter the password: "), SayCaption(caption));
}

std::optional<std::string> TerminalOperator::AskPassword(std::string_view caption) {
    // A caption ending in ':' is a plain question and is not counted; an empty caption counts as a
    // login.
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
    // Shown when no terminal could be opened or input ended; an interrupted question stays silent.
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
    // Anything but an answer starting with y or Y is a no, including end of input and no terminal.
    return answer && !answer->empty() && (answer->front() == 'y' || answer->front() == 'Y');
}

}  // namespace tavik::cli
