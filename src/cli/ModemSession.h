#pragma once
// One run of a command against a modem: the program folder and its settings, the port, the protocol
// context, the local password from --password-file, the remote target from --remote or --controller, and
// every exchange with the exit code it amounts to. Exchanges are the window's: the same requests, time-outs,
// message and login flags.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/CliEnvironment.h"
#include "core/data/Settings.h"
#include "core/protocol/ProtocolContext.h"
#include "core/transport/CSerialPort.h"
#include "core/transport/LinkObserver.h"
#include "core/session/RemoteTarget.h"
#include "core/transport/WakeEvent.h"

namespace tavik::cli {

class ModemSession : private Operator, private LinkObserver, private TraceSink {
  public:
    ModemSession(CliEnvironment& env, const CliOptions& options);
    ~ModemSession() override;
    ModemSession(const ModemSession&) = delete;
    ModemSession& operator=(const ModemSession&) = delete;

    // Reads the settings and the options (passwords, remote target). An exit code; Done when all is well.
    int Prepare(bool remoteAllowed);
    // Opens the port. PortFailed when it cannot be opened.
    int OpenPort();
    // Prepare, then OpenPort.
    int Start(bool remoteAllowed = true);

    bool IsRemote() const { return remote_.has_value(); }
    RemoteTarget Target() const;
    uint16_t RemoteId() const { return remote_ ? remote_->id : 0; }

    // A transaction with the local modem. Done, Refused, AuthFailed or PortFailed.
    int Local(uint32_t word, int64_t timeoutMs = 1000, bool showMessages = true, bool loginAllowed = true);
    // A remote transaction of 30 s with the remote target. Busy when the local modem is busy with another
    // session, unless --wait-busy: then it is tried again until that session has ended.
    int Remote(uint32_t word, bool loginAllowed = true);
    // The connection dialog's road to a remote modem: GetProfile, then GetHwInfo. A remote GetHwInfo alone
    // cannot notice an unreachable modem (the local modem's own GetHwInfo answers count as its answer
    // while the session is polled), so it would wait the whole 30 s.
    int ConnectRemote();
    // Local or remote, as the options say.
    int Exchange(uint32_t word, bool loginAllowed = true) {
        return IsRemote() ? Remote(word, loginAllowed) : Local(word, 1000, true, loginAllowed);
    }
    // The answers of the modem the command is about.
    const AnswerSet& Answer() const { return IsRemote() ? ctx_->remote_answer : ctx_->local_answer; }

    ProtocolContext& Context() { return *ctx_; }
    CSerialPort& Port() { return *port_; }
    LinkObserver* Progress() { return this; }
    const Settings& LoadedSettings() const { return settings_; }
    const std::string& FolderPath() const { return folder_; }

    // The line that explains the failure, when nothing has explained it yet. Exit code through.
    int Fail(int code, const std::string& text);
    // Writes "tavikctl: <text>" for a failure that the transport did not already report.
    void ReportFailure();
    int ErrorsShown() const { return errorsShown_; }
    // After a service job that ran its own transactions failed: AuthFailed when a login was refused or the
    // remote modem refused the password, else Refused; what explains it is noted for ReportFailure.
    int JobFailure(const std::string& what);

  private:
    // One remote transaction; Busy when the local modem is busy with another session.
    int RemoteOnce(uint32_t word, bool loginAllowed, bool showMessages);
    static constexpr int64_t kBusyRetryMs = 500;

    // Operator: messages pass to the person; a password comes from --password-file or the person.
    void ShowMessage(std::string_view text, std::string_view caption, MessageIcon icon,
                     MessageOwner owner) override;
    std::optional<std::string> AskPassword(std::string_view caption) override;
    bool AskYesNo(std::string_view text, std::string_view caption, MessageIcon icon) override;
    // LinkObserver: a refused login.
    void OnAnswerState(AnswerState state) override;
    // TraceSink: --trace on standard error.
    void Write(std::string_view text) override;

    CliEnvironment& env_;
    const CliOptions& options_;
    Settings settings_;
    std::string folder_;
    std::unique_ptr<ProtocolContext> ctx_;
    std::vector<uint8_t> image_;
    std::unique_ptr<CSerialPort> port_;
    std::optional<std::string> filePassword_;
    struct RemoteSetup {
        uint16_t id = 0;
        std::string password;  // UTF-8
        uint32_t retries = 3;
        uint32_t tenths = 10;
    };
    std::optional<RemoteSetup> remote_;
    bool authorisationFailed_ = false;
    int errorsShown_ = 0;
    std::string failure_;
};

}  // namespace tavik::cli
