/*
 * Looks up the Russian text of each message id in SerialTexts.h and fills its %s placeholders with
 * the message's values, in order.
 */
#include "core/transport/OperatorMessage.h"

#include "core/transport/SerialTexts.h"

namespace tavik {

const char* RussianText(MessageId id) {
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
        case MessageId::ConnectCaption:
            return serial_text::kConnectCaption;
    }
    // An id with no case here gets null, which RussianMessage turns into an empty message.
    return nullptr;
}

int ValueCount(MessageId id) {
    // Only these two take a value; every other id is counted as taking none.
    return id == MessageId::AlreadyLocal || id == MessageId::PasswordCharacter ? 1 : 0;
}

std::string FillIn(std::string_view format, const std::vector<std::string>& values) {
    std::string out;
    std::size_t next = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        // A lone '%' at the end, or one followed by anything but 's' or '%', is copied as it
        // stands.
        if (format[i] == '%' && i + 1 < format.size()) {
            if (format[i + 1] == 's') {
                if (next < values.size())
                    out += values[next];
                // next moves on even past the last value, so each %s keeps its own position:
                // "%s-%s" with {"A"} gives "A-"; values beyond the placeholders are ignored.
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

std::string RussianMessage(const OperatorMessage& message) {
    const char* text = RussianText(message.id);
    return text ? FillIn(text, message.values) : std::string();
}

}  // namespace tavik
