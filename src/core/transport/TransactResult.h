#pragma once
// Results of the port's transactions. Positive results of WaitAnswer and Transact are the 1-based
// position of the expected answer that arrived; these are the rest.

#include <cstdint>

namespace tavik {

namespace transact_result {
inline constexpr int32_t NoAnswer = 0;       // port error or silence longer than the time-out
inline constexpr int32_t LoggedIn = -1;      // the modem demanded a login and got it: send the request again
inline constexpr int32_t LoginRefused = -2;  // no further work with the modem is possible
inline constexpr int32_t WriteFailed = -3;   // Transact only
}  // namespace transact_result

namespace login_result {
inline constexpr int32_t NoLink = 0;  // no link, or the request could not be written
inline constexpr int32_t LoggedIn = 1;
inline constexpr int32_t Refused = 2;  // refused, cancelled, or no password may be asked for
}  // namespace login_result

namespace remote_result {
inline constexpr int32_t Failed = 0;       // time-out, cancel, remote session failed, repeated login
inline constexpr int32_t Data = 1;         // RemCfgData arrived; remote_answer holds the unwrapped answer
inline constexpr int32_t LocalTarget = 2;  // the target is the local modem itself or a broadcast ID
inline constexpr int32_t Busy = 3;         // the local modem is busy with another remote session
// The remote modem answered (or may have), but its answer was handed over in a poll that the line
// damaged, or the local modem lost the session: the job's outcome is unknown.
inline constexpr int32_t AnswerLost = 4;
inline constexpr int32_t LocalSilent = -2;
inline constexpr int32_t WriteFailed = -3;
}  // namespace remote_result

// rc_state values of the local modem's GetHwInfo answer that end a remote session without an answer.
namespace remote_state {
inline constexpr uint8_t None = 0;
inline constexpr uint8_t Connecting = 1;
inline constexpr uint8_t Answered = 2;
inline constexpr uint8_t NoLink = 3;
inline constexpr uint8_t WrongPassword = 4;
}  // namespace remote_state

}  // namespace tavik
