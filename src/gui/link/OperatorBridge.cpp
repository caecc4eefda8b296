/*
 * Carries the worker thread's operator calls to the window's operator: each call runs through
 * calls_ on the UI thread while the worker waits, and an empty result from calls_.Run means the
 * call was given up.
 */
#include "gui/link/OperatorBridge.h"

namespace tavik::gui {

// The views point into the worker's frames; the UI thread gets copies, since a call given up by a stop
// may still run after the worker has moved on.

void OperatorBridge::ShowMessage(std::string_view text, std::string_view caption, MessageIcon icon,
                                 MessageOwner owner) {
    calls_.Run<bool>([this, text = std::string(text), caption = std::string(caption), icon, owner] {
        person_.ShowMessage(text, caption, icon, owner);
        // Run needs a result type; the bool only marks that the message was shown.
        return true;
    });
}

void OperatorBridge::Report(const OperatorMessage& message) {
    // While the start-up read runs, its start dialog reports the silence, so this box is skipped.
    if (silenceTold_ && message.id == MessageId::NoAnswer)
        return;
    calls_.Run<bool>([this, message] {
        person_.Report(message);
        return true;
    });
}

std::optional<std::string> OperatorBridge::AskLoginPassword(bool again) {
    const auto answer = calls_.Run<std::optional<std::string>>([this, again] {
        if (passwordAsked_)
            passwordAsked_();
        return person_.AskLoginPassword(again);
    });
    // An empty outer optional (a call given up) reads as a cancelled question.
    return answer ? *answer : std::nullopt;
}

std::optional<std::string> OperatorBridge::AskPassword(std::string_view caption) {
    const auto answer = calls_.Run<std::optional<std::string>>(
        [this, caption = std::string(caption)] {
            if (passwordAsked_)
                passwordAsked_();
            return person_.AskPassword(caption);
        });
    return answer ? *answer : std::nullopt;
}

bool OperatorBridge::AskYesNo(std::string_view text, std::string_view caption, MessageIcon icon) {
    // value_or(false) turns a given-up question into a no.
    return calls_
        .Run<bool>([this, text = std::string(text), caption = std::string(caption), icon] {
            return person_.AskYesNo(text, caption, icon);
        })
        .value_or(false);
}

}  // namespace tavik::gui
