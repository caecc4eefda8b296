#pragma once
// A message for the operator as the core reports it: which message, and the values it carries. The core
// never formats a message in a language: each front end does, the window through its translation
// catalogue, tavikctl through its own table. The Russian text of each message is the original, word for
// word as the operators know it (SerialTexts.h).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavik {

enum class MessageIcon { None, Error, Warning, Information, Question };

// Which window a message box belongs to. Most belong to the main window; the remote transaction's
// "no answer" boxes belong to whatever window is active, which is the progress window at that moment.
enum class MessageOwner { OwnerWindow, ActiveWindow };

enum class MessageId {
    PortNotFound,        // the chosen port was not found or is busy
    NoAnswer,            // the modem does not answer
    NoFurtherWork,       // the login was given up
    NoLinkToController,  // a password change went unanswered
    Busy,                // the local modem is busy with another remote session
    BroadcastTarget,     // a remote connection to the broadcast ID
    AlreadyLocal,        // value: the ID in four hexadecimal digits
    PasswordCharacter,   // value: the character the modem's character set cannot hold
    // Captions.
    LinkErrorCaption,
    AuthCaption,
    ConnectCaption,
};

inline constexpr MessageId kAllMessageIds[] = {
    MessageId::PortNotFound,
    MessageId::NoAnswer,
    MessageId::NoFurtherWork,
    MessageId::NoLinkToController,
    MessageId::Busy,
    MessageId::BroadcastTarget,
    MessageId::AlreadyLocal,
    MessageId::PasswordCharacter,
    MessageId::LinkErrorCaption,
    MessageId::AuthCaption,
    MessageId::ConnectCaption,
};

// The Russian text of id: a printf format with one %s per value. Null for an id without a text.
const char* RussianText(MessageId id);
// How many values id carries.
int ValueCount(MessageId id);

// format with each %s replaced by the next value in order ("%%" gives "%"); missing values stay empty.
std::string FillIn(std::string_view format, const std::vector<std::string>& values);

struct OperatorMessage {
    MessageId id;
    std::vector<std::string> values;
    std::optional<MessageId> caption;  // none: the application's title
    MessageIcon icon = MessageIcon::Error;
    MessageOwner owner = MessageOwner::OwnerWindow;
};

// The message in Russian, filled in.
std::string RussianMessage(const OperatorMessage& message);

}  // namespace tavik
