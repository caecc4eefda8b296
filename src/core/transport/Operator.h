#pragma once
// What the transport and the tools need from a person: read a message, type a password, answer yes or no.
// The window shows message boxes and the password dialog; the command-line tool writes to standard error
// and prompts on the terminal; tests script the answers and record what was shown.

#include <optional>
#include <string>
#include <string_view>

#include "core/transport/OperatorMessage.h"

namespace tavik {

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

    // A message of the core, as an id with its values. Shown in Russian, the original, unless the front end
    // formats it in its own language.
    virtual void Report(const OperatorMessage& message) {
        const char* caption = message.caption ? RussianText(*message.caption) : "";
        ShowMessage(RussianMessage(message), caption ? caption : "", message.icon, message.owner);
    }
    // The login's password question, under the authorisation error's caption; again: the password typed
    // before did not open the modem (the question says so).
    virtual std::optional<std::string> AskLoginPassword(bool again = false) {
        const char* caption = RussianText(again ? MessageId::AuthRetryCaption : MessageId::AuthCaption);
        return AskPassword(caption ? caption : "");
    }
};

}  // namespace tavik
