#pragma once
// Notifications of the port to the window that owns it. They are called on the thread that runs the
// transaction and return before the transaction goes on; the window turns them into queued signals and
// never starts a transaction from them. Every method has an empty default, so an observer takes only
// what it shows.

#include <cstdint>
#include <string_view>

namespace tavik {

enum class TransactState { Started = 0, Answered = 1, Failed = 2 };
enum class AnswerState { Arrived = 1, AuthorisationFailed = 2 };
// Who tells that a password is now in force: the login (the modem accepted a typed password) or the
// Modem page (the operator asks for a new one).
enum class PasswordSource { Login = 0, ModemPage = 1 };

// The local modem's report on a remote session, as its GetHwInfo answer carried it.
struct RemoteProgress {
    uint16_t peer_id = 0;
    uint8_t count = 0;
    uint8_t state = 0;
};

class LinkObserver {
  public:
    virtual ~LinkObserver() = default;
    virtual void OnPortState(bool opened) { (void)opened; }
    virtual void OnTransactState(TransactState state) { (void)state; }
    virtual void OnAnswerState(AnswerState state) { (void)state; }
    // password is the UTF-8 text the operator typed.
    virtual void OnPasswordChanged(PasswordSource source, std::string_view password) {
        (void)source;
        (void)password;
    }
    virtual void OnRemoteProgress(const RemoteProgress& progress) { (void)progress; }
};

}  // namespace tavik
