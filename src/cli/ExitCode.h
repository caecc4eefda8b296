#pragma once
// What tavikctl tells the calling script.

namespace tavik::cli::exit_code {

inline constexpr int Done = 0;
inline constexpr int Refused = 1;     // the modem refused or did not answer
inline constexpr int Usage = 2;       // the command line (or a file it names) is wrong
inline constexpr int PortFailed = 3;  // the port could not be opened
inline constexpr int AuthFailed = 4;  // authentication failed
inline constexpr int Busy = 5;        // the local modem is busy with a remote session
// Stopped by a signal: 128 + its number, as a shell reports a job a signal ended.
inline constexpr int Interrupted = 130;  // SIGINT (Ctrl-C)
inline constexpr int Terminated = 143;   // SIGTERM

}  // namespace tavik::cli::exit_code
