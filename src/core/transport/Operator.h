#pragma once
// What the transport and the tools need from a person: read a message, type a password, answer yes or no.
// The window shows message boxes and the password dialog; the command-line tool writes to standard error
// and prompts on the terminal; tests script the answers and record what was shown.

#include <optional>
#include <string>
#include <string_view>

namespace tavik {

enum class MessageIcon { None, Error, Warning, Information, Question };

// Which window a message box belongs to. Most belong to the main window; the remote transaction's
// "no answer" boxes belong to whatever window is active, which is the progress window at that moment.
enum class MessageOwner { OwnerWindow, ActiveWindow };

class Operator {
  public:
    virtual ~Operator() = default;
    // Texts are UTF-8. An empty caption means the application's title.
    virtual void ShowMessage(std::string_view text, std::string_view caption, MessageIcon icon,
                             MessageOwner owner = MessageOwner::OwnerWindow) = 0;
    // The password dialog with the given caption. The typed text in UTF-8 (at most 16 characters), or
    // nothing when the operator cancelled.
    virtual std::optional<std::string> AskPassword(std::string_view caption) = 0;
    virtual bool AskYesNo(std::string_view text, std::string_view caption, MessageIcon icon) = 0;
};

}  // namespace tavik
