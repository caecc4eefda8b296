#pragma once
// A message for the operator as the core reports it: which message, and the values it carries. The core
// never formats a message in a language: each front end does, the window through its translation
// catalogue, tavikctl through its own table. The Russian text of each message is the original, word for
// word as the operators know it (SerialTexts.h).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/transport/SerialTexts.h"

namespace tavik {

enum class MessageIcon { None, Error, Warning, Information, Question };

// Which window a message box belongs to. Most belong to the main window; the remote transaction's
// "no answer" boxes belong to whatever window is active, which is the progress window at that moment.
enum class MessageOwner { OwnerWindow, ActiveWindow };

enum class MessageId {
    PortNotFound,        // the chosen port was not found or is busy
    NoAnswer,            // the modem does not answer
    NoFurtherWork,       // the login was given up
    NoLinkToController,  // the modem fell silent while a typed password was tried
    Busy,                // the local modem is busy with another remote session
    BusyFor,             // the same, values: the session's peer ID (four hexadecimal digits), its seconds at most
    BroadcastTarget,     // a remote connection to the broadcast ID
    AlreadyLocal,        // value: the ID in four hexadecimal digits
    PasswordCharacter,   // value: the character the modem's character set cannot hold
    // Captions.
    LinkErrorCaption,
    AuthCaption,
    AuthRetryCaption,  // the password dialog again, after a password that did not open the modem
    ConnectCaption,
};

inline constexpr MessageId kAllMessageIds[] = {
    MessageId::PortNotFound,
    MessageId::NoAnswer,
    MessageId::NoFurtherWork,
    MessageId::NoLinkToController,
    MessageId::Busy,
    MessageId::BusyFor,
    MessageId::BroadcastTarget,
    MessageId::AlreadyLocal,
    MessageId::PasswordCharacter,
    MessageId::LinkErrorCaption,
    MessageId::AuthCaption,
    MessageId::AuthRetryCaption,
    MessageId::ConnectCaption,
};

// The Russian text of id: a printf format with one %s per value. Null for an id without a text.
inline const char* RussianText(MessageId id) {
    switch (id) {
        case MessageId::PortNotFound:
            return serial_text::kPortNotFound;
        case MessageId::NoAnswer:
            return serial_text::kNoAnswer;
        case MessageId::NoFurtherWork:
            return serial_text::kNoFurtherWork;
        case MessageId::NoLinkToController:
            return serial_text::kNoLinkToController;
        case MessageId::Busy:
            return serial_text::kBusy;
        case MessageId::BusyFor:
            return serial_text::kBusyForFormat;
        case MessageId::BroadcastTarget:
            return serial_text::kBroadcastTarget;
        case MessageId::AlreadyLocal:
            return serial_text::kAlreadyLocalFormat;
        case MessageId::PasswordCharacter:
            return serial_text::kPasswordCharacterFormat;
        case MessageId::LinkErrorCaption:
            return serial_text::kLinkErrorCaption;
        case MessageId::AuthCaption:
            return serial_text::kAuthCaption;
        case MessageId::AuthRetryCaption:
            return serial_text::kAuthRetryCaption;
        case MessageId::ConnectCaption:
            return serial_text::kConnectCaption;
    }
    return nullptr;
}

// How many values id carries.
inline int ValueCount(MessageId id) {
    if (id == MessageId::BusyFor)
        return 2;
    return id == MessageId::AlreadyLocal || id == MessageId::PasswordCharacter ? 1 : 0;
}

// format with each %s replaced by the next value in order ("%%" gives "%"); missing values stay empty.
inline std::string FillIn(std::string_view format, const std::vector<std::string>& values) {
    std::string out;
    std::size_t next = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size()) {
            if (format[i + 1] == 's') {
                if (next < values.size())
                    out += values[next];
                ++next;
                ++i;
                continue;
            }
            if (format[i + 1] == '%') {
                out += '%';
                ++i;
                continue;
            }
        }
        out += format[i];
    }
    return out;
}

struct OperatorMessage {
    MessageId id;
    std::vector<std::string> values;
    std::optional<MessageId> caption;  // none: the application's title
    MessageIcon icon = MessageIcon::Error;
    MessageOwner owner = MessageOwner::OwnerWindow;
};

// The message in Russian, filled in.
inline std::string RussianMessage(const OperatorMessage& message) {
    const char* text = RussianText(message.id);
    return text ? FillIn(text, message.values) : std::string();
}

}  // namespace tavik
