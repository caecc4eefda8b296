/*
 * Turns the transport's result enums into short English names, and maps the local modem's rc_state
 * byte onto RemoteState and each state onto the text of the window that shows it. Each name
 * function covers every enumerator in its switch.
 */
#include "core/transport/TransactResult.h"

namespace tavik {

const char* WaitOutcomeName(WaitOutcome outcome) {
    switch (outcome) {
        case WaitOutcome::Answered:
            return "answered";
        case WaitOutcome::NoAnswer:
            return "no answer";
        case WaitOutcome::LoggedIn:
            return "logged in";
        case WaitOutcome::LoginRefused:
            return "login refused";
        case WaitOutcome::WriteFailed:
            return "write failed";
    }
    // A value outside the enumerators falls out of the switch and gets "?" instead of no return
    // value.
    return "?";
}

const char* LoginResultName(LoginResult result) {
    switch (result) {
        case LoginResult::NoLink:
            return "no link";
        case LoginResult::LoggedIn:
            return "logged in";
        case LoginResult::Refused:
            return "refused";
    }
    return "?";
}

const char* RemoteResultName(RemoteResult result) {
    switch (result) {
        case RemoteResult::Failed:
            return "failed";
        case RemoteResult::Data:
            return "data";
        case RemoteResult::LocalTarget:
            return "local target";
        case RemoteResult::Busy:
            return "busy";
        case RemoteResult::AnswerLost:
            return "answer lost";
        case RemoteResult::LocalSilent:
            return "local modem silent";
        case RemoteResult::WriteFailed:
            return "write failed";
    }
    return "?";
}

// Codes 0 to 4 map one to one onto the named states; any other byte, for example 7, becomes Other,
// so callers never hold an unnamed enum value.
RemoteState RemoteStateOf(uint8_t rcState) {
    switch (rcState) {
        case 0:
            return RemoteState::None;
        case 1:
            return RemoteState::Connecting;
        case 2:
            return RemoteState::Answered;
        case 3:
            return RemoteState::NoLink;
        case 4:
            return RemoteState::WrongPassword;
        default:
            return RemoteState::Other;
    }
}

const char* RemoteStateText(RemoteState state, RemoteStateView view) {
    switch (state) {
        case RemoteState::Connecting:
            // Only the Connection view says "Подключение..."; Progress and Update both say
            // "Передача...".
            return view == RemoteStateView::Connection ? "Подключение..." : "Передача...";
        case RemoteState::Answered:
            return "OK";
        case RemoteState::NoLink:
            return "Нет связи";
        case RemoteState::WrongPassword:
            return "Ошибка пароля";
        case RemoteState::None:
        case RemoteState::Other:
            break;
    }
    // None and Other share the error text: Progress gets "Ошибка", while Connection and Update get
    // "Error". For example, rc_state 0 in the Update view gives "Error".
    return view == RemoteStateView::Progress ? "Ошибка" : "Error";
}

}  // namespace tavik
