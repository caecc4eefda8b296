#pragma once
// One run of a command against a modem: the program folder and its settings, the local password from
// --password-file, the remote target from --remote or --controller, and the exit code every exchange
// amounts to. The conversation itself is the core's ModemSession (context, image buffer, port, key, target,
// string cache); this wrapper gives it the command line's person, trace, Ctrl-C flag and --wait-busy, and
// turns its results into exit codes and the one line that explains a failure.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "cli/CliEnvironment.h"
#include "core/data/Settings.h"
#include "core/session/ModemSession.h"

namespace tavik::cli {

class CommandSession : private Operator, private LinkObserver, private TraceSink {
  public:
    CommandSession(CliEnvironment& env, const CliOptions& options);
    ~CommandSession() override;
    CommandSession(const CommandSession&) = delete;
    CommandSession& operator=(const CommandSession&) = delete;

    // Reads the settings and the options (passwords, remote target). An exit code; Done when all is well.
    int Prepare(bool remoteAllowed);
    // Opens the port. PortFailed when it cannot be opened.
    int OpenPort();
    // Prepare, then OpenPort.
    int Start(bool remoteAllowed = true);

    // The conversation, for the service tools and the typed operations.
    ModemSession& Core() { return core_; }
    const ModemSession& Core() const { return core_; }

    bool IsRemote() const { return core_.IsRemote(); }
    // Points the session at another remote modem (fleets), with the air settings --remote would get.
    int TargetRemote(uint16_t id, const std::string& passwordUtf8);
    // The text of what went wrong since the last call (the explaining line, else the last error box),
    // and a clean slate for the next modem.
    std::string TakeFailure();
    uint16_t RemoteId() const { return IsRemote() ? core_.Target()->id : 0; }

    // A transaction with the local modem. Done, Refused, AuthFailed or PortFailed.
    int Local(uint32_t word, int64_t timeoutMs = 1000, bool showMessages = true, bool loginAllowed = true);
    // A remote exchange with the remote target. Busy when the local modem is busy with another session,
    // unless --wait-busy: then it is tried again until that session has ended.
    int Remote(uint32_t word, bool loginAllowed = true);
    // The road to a remote modem that the connection dialog takes (ModemSession::ConnectRemote).
    int ConnectRemote();
    // Local or remote, as the options say.
    int Exchange(uint32_t word, bool loginAllowed = true) {
        return IsRemote() ? Remote(word, loginAllowed) : Local(word, 1000, true, loginAllowed);
    }
    // The exit code of a typed operation of Core() that went local or remote as the options say.
    int Outcome(const LinkResult& result);
    // The answers of the modem the command is about.
    const AnswerSet& Answer() const { return core_.Answer(); }

    const Settings& LoadedSettings() const { return settings_; }
    // The backups of the program folder, which the session saves before each change (after Prepare).
    ProfileBackups* Backups() { return backups_.get(); }
    const std::string& FolderPath() const { return folder_; }

    // The line that explains the failure, when nothing has explained it yet. Exit code through.
    int Fail(int code, const std::string& text);
    // Writes "tavikctl: <text>" for a failure that the transport did not already report.
    void ReportFailure();
    int ErrorsShown() const { return errorsShown_; }
    // After a service job that ran its own exchanges failed: AuthFailed when a login was refused or the
    // remote modem refused the password, Busy when the local modem turned it away, else Refused; what
    // explains it is noted for ReportFailure.
    int JobFailure(const std::string& what);

  private:
    int LocalOutcome(const LinkResult& result);
    int RemoteOutcome(const LinkResult& result);
    std::string BusyText() const;
    // Retries and air time-out from the options or the settings (warned about once when brought in).
    int AirSettings(RemoteTarget& setup);

    // Operator: messages pass to the person; a password comes from --password-file or the person.
    void ShowMessage(std::string_view text, std::string_view caption, MessageIcon icon,
                     MessageOwner owner) override;
    std::optional<std::string> AskPassword(std::string_view caption) override;
    // The core's messages in the run's language; "no answer" also names the port tried and what to try.
    void Report(const OperatorMessage& message) override;
    // Without a terminal and without a password file nobody is asked: one line says so.
    std::optional<std::string> AskLoginPassword(bool again = false) override;
    // "the port tried: ..., how it was chosen" and the next steps.
    std::string PortTried() const;
    std::string NoAnswerHint() const;
    std::string NoAnswerText() const;
    bool AskYesNo(std::string_view text, std::string_view caption, MessageIcon icon) override;
    // LinkObserver: a refused login.
    void OnAnswerState(AnswerState state) override;
    // TraceSink: --trace on standard error.
    void Write(std::string_view text) override;

    CliEnvironment& env_;
    const CliOptions& options_;
    Settings settings_;
    std::string folder_;
    std::unique_ptr<ProfileBackups> backups_;
    ModemSession core_;
    std::optional<std::string> filePassword_;
    bool authorisationFailed_ = false;
    int errorsShown_ = 0;
    std::string failure_;
    std::string lastError_;
    bool airWarned_ = false;
    enum class PortChoice { Option, Settings, Default };
    PortChoice portChoice_ = PortChoice::Default;
    int portNumber_ = 0;  // COMn, or 0 for a device path
    bool noAnswerExplained_ = false;
    bool loginWithoutTerminal_ = false;
};

}  // namespace tavik::cli
