#pragma once
// Results of the port's transactions and the local modem's report on a remote session, by name. The
// numbers the modem sends (rc_state) are turned into these names where an answer is read.

#include <cstdint>

namespace tavik {

// How a wait for an answer, or a whole transaction, ended.
enum class WaitOutcome : uint8_t {
    Answered,      // one of the expected answers arrived: WaitResult::answer says which
    NoAnswer,      // port error or silence longer than the time-out
    LoggedIn,      // the modem demanded a login and got it: send the request again
    LoginRefused,  // no further work with the modem is possible
    WriteFailed,   // the request could not be written (a transaction's, not a bare wait's)
};

struct WaitResult {
    WaitOutcome outcome = WaitOutcome::NoAnswer;
    // The entry of the expected list that arrived (the first in list order), when outcome is Answered.
    uint32_t answer = 0;

    bool Answered() const { return outcome == WaitOutcome::Answered; }
    // Whether the expected entry `word` is the one that arrived.
    bool Got(uint32_t word) const { return Answered() && answer == word; }
    bool Is(WaitOutcome o) const { return outcome == o; }
};

inline WaitResult Outcome(WaitOutcome o) {
    return {o, 0};
}

const char* WaitOutcomeName(WaitOutcome outcome);

enum class LoginResult : uint8_t {
    NoLink,    // no link, or the request could not be written
    LoggedIn,  //
    Refused,   // refused, cancelled, or no password may be asked for
};

const char* LoginResultName(LoginResult result);

enum class RemoteResult : uint8_t {
    Failed,       // time-out, cancel, remote session failed, repeated login
    Data,         // RemCfgData arrived; remote_answer holds the unwrapped answer
    LocalTarget,  // the target is the local modem itself or a broadcast ID
    Busy,         // the local modem is busy with another remote session
    // The remote modem answered (or may have), but its answer was handed over in a poll that the line
    // damaged, or the local modem lost the session: the job's outcome is unknown.
    AnswerLost,
    LocalSilent,  // the local modem did not answer
    WriteFailed,  // the request could not be written
};

const char* RemoteResultName(RemoteResult result);

// The local modem's report on its last remote session (rc_state of its GetHwInfo answer).
enum class RemoteState : uint8_t {
    None,           // no session yet (0)
    Connecting,     // attempts under way (1)
    Answered,       // the remote modem answered (2)
    NoLink,         // the remote modem did not answer the attempts (3)
    WrongPassword,  // the remote modem refused the password (4)
    Other,          // any other value the modem may send
};

// The wire's rc_state byte by name.
RemoteState RemoteStateOf(uint8_t rcState);

// Where a remote session's state is shown: each window words the states as it always has.
enum class RemoteStateView : uint8_t {
    Connection,  // the remote connection window: "Подключение..." and "Error"
    Progress,    // the progress window of remote jobs: "Передача..." and "Ошибка"
    Update,      // the remote update window: "Передача..." and "Error"
};

// The state's text in that window (the window's own Russian text; front ends translate it).
const char* RemoteStateText(RemoteState state, RemoteStateView view);

}  // namespace tavik
