/*
 * Runs a command-line session against a modem over a serial port. It owns the protocol context,
 * the image buffer and the CSerialPort built on them. It is also the port's operator, observer and
 * trace sink: questions and messages go to env_.person and trace text to the error stream. Calls
 * go Prepare (folder, settings, password file, remote target), then OpenPort, or both through
 * Start, and then Local or Remote exchanges. Fail keeps only the first failure text, which
 * ReportFailure prints once unless an error box was shown or the run was stopped.
 */
#include "cli/ModemSession.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "cli/ControllerAccess.h"
#include "cli/ExitCode.h"
#include "cli/PasswordText.h"
#include "core/access/ControllerList.h"
#include "core/data/ProgramFolder.h"
#include "core/profile/ProfileUnits.h"
#include "core/protocol/Auth.h"
#include "core/protocol/Commands.h"
#include "core/protocol/Cp1251.h"
#include "core/service/FirmwareUpdate.h"
#include "core/transport/SerialTexts.h"

namespace tavik::cli {
namespace {

// "COM3" (any case) gives 3; anything else is a device path.
std::optional<int> ComNumber(const std::string& text) {
    // Only "COM" plus one or two digits is taken, in any case: "com12" gives 12. "COM", "COM123"
    // and "COMx" give nullopt, as does a number outside kFirstComPort to kLastComPort.
    if (text.size() < 4 || text.size() > 5)
        return std::nullopt;
    for (int i = 0; i < 3; ++i)
        if (std::toupper(static_cast<unsigned char>(text[std::size_t(i)])) != "COM"[i])
            return std::nullopt;
    int n = 0;
    for (std::size_t i = 3; i < text.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i])))
            return std::nullopt;
        n = n * 10 + (text[i] - '0');
    }
    if (n < kFirstComPort || n > kLastComPort)
        return std::nullopt;
    return n;
}

}  // namespace

// The port and ProtoInit receive *ctx_ and image_.data(), so neither may be moved or resized while
// port_ lives. The context starts with kNullKey until Prepare sets a password file's key.
ModemSession::ModemSession(CliEnvironment& env, const CliOptions& options)
    : env_(env), options_(options), ctx_(std::make_unique<ProtocolContext>()), image_(kImageBufferSize) {
    ctx_->crypto.time_source = &env_.clock;
    ProtoInit(*ctx_, kNullKey, image_.data());
    port_ = std::make_unique<CSerialPort>(*ctx_, image_.data(), env_.device, env_.clock);
    port_->SetOperator(this);
    port_->SetObserver(this);
    port_->SetStopFlag(env_.interrupted);
    if (options_.trace)
        ctx_->trace = this;
}

ModemSession::~ModemSession() {
    // Closes the line before the session's members go away.
    port_->Close();
}

// Returns Done or the code of the first problem, whose text Fail keeps. Nothing is opened on the
// line here.
int ModemSession::Prepare(bool remoteAllowed) {
    FileResult folderError;
    const auto folder = ProgramFolder::Open(options_.dataDir, &folderError);
    if (!folder)
        return Fail(exit_code::Usage, "cannot use the program folder: " + folderError.Describe());
    folder_ = folder->Path();
    settings_ = LoadSettingsFile(folder->SettingsFile(), folder->DefaultFirmwareFile());

    if (!options_.passwordFile.empty()) {
        std::string utf8, error;
        if (!ReadPasswordFile(options_.passwordFile, utf8, error))
            return Fail(exit_code::Usage, error);
        filePassword_ = utf8;
        // The context starts with the key the modem is expected to have, as the window's does once the
        // operator has logged in; the challenge then opens without asking.
        ProtoInit(*ctx_, KeyFromPassword(*Utf8ToCp1251(utf8)), image_.data());
    }

    // Without --remote or --controller the session stays local and remote_ is never set.
    const bool wantsRemote = !options_.remote.empty() || !options_.controller.empty();
    if (!wantsRemote)
        return exit_code::Done;
    if (!remoteAllowed)
        return Fail(exit_code::Usage, "this command works with the local modem only");
    if (!options_.remote.empty() && !options_.controller.empty())
        return Fail(exit_code::Usage, "give either --remote or --controller, not both");

    RemoteSetup setup;
    if (!options_.controller.empty()) {
        ControllerList list(folder->ControllerListFile());
        std::string error;
        const int opened = OpenControllerList(list, options_.listPasswordFile, error);
        if (opened != exit_code::Done)
            return Fail(opened, error);
        const auto name = Utf8ToCp1251(options_.controller);
        // A name that cannot be converted to CP1251 counts as not found.
        const int index = name ? list.FindByName(*name) : -1;
        if (index < 0)
            return Fail(exit_code::Usage, "no controller named \"" + options_.controller + "\" in the list");
        // The ID and password come from the list entry. A separate remote password file is
        // refused, since the entry already supplies one.
        setup.id = uint16_t(list.Id(index));
        setup.password = Cp1251ToUtf8(list.Password(index));
        if (!options_.remotePasswordFile.empty())
            return Fail(exit_code::Usage,
                        "--controller brings its own password; leave out --remote-password-file");
    } else {
        const auto id = UsableId(options_.remote);
        if (!id)
            return Fail(exit_code::Usage,
                        "--remote " + options_.remote +
                            " is not a usable ID (1 to 4 hexadecimal digits, not 0, not broadcast)");
        setup.id = *id;
        // With neither a password file nor a terminal, setup.password stays empty.
        if (!options_.remotePasswordFile.empty()) {
            std::string error;
            if (!ReadPasswordFile(options_.remotePasswordFile, setup.password, error))
                return Fail(exit_code::Usage, error);
        } else if (env_.terminal) {
            // The connection dialog's password field, on the terminal; an empty line is no password.
            char caption[80];
            std::snprintf(caption, sizeof caption, "Параметры подключения (ID %04X). Пароль:", unsigned(*id));
            const auto typed = env_.person.AskPassword(caption);
            if (!typed)
                return Fail(exit_code::Usage, "no remote password typed");
            std::string error;
            if (!CheckPassword(*typed, error))
                return Fail(exit_code::Usage, error);
            setup.password = *typed;
        }
    }
    // A retries value of 0 means none was given; a given value must lie in 3 to 7.
    if (options_.retries && (options_.retries < 3 || options_.retries > 7))
        return Fail(exit_code::Usage, "--retries takes 3 to 7");
    const std::string settingsFile = folder->SettingsFile();
    int retries = options_.retries;
    if (!retries) {
        // The connection dialog's list offers 3 to 7; a value outside is brought to the nearer end.
        retries = std::clamp(settings_.txRetry, 3, 7);
        if (retries != settings_.txRetry)
            env_.err << "tavikctl: warning: TxRetry=" << settings_.txRetry << " in " << settingsFile
                     << " is outside 3 to 7; " << retries << " is used\n";
    }
    setup.retries = uint32_t(retries);
    if (!options_.airTimeout.empty()) {
        // Seconds x 10 cut to an integer, as the connection dialog takes them.
        const auto tenths = DeciSecondsTextToCode(options_.airTimeout);
        // Only codes above 50 tenths are refused by this check.
        if (!tenths || *tenths > 50)
            return Fail(exit_code::Usage, "--air-timeout takes 0.1 to 5.0 seconds");
        setup.tenths = *tenths;
    } else {
        // The connection dialog's rule: below 0.1 s reads as 5.00 s, above 5 s as 0.10 s.
        const int tenths = settings_.txTimeout < 1 ? 50 : settings_.txTimeout > 50 ? 1 : settings_.txTimeout;
        if (tenths != settings_.txTimeout)
            env_.err << "tavikctl: warning: TxTimeout=" << settings_.txTimeout << " in " << settingsFile
                     << " is outside 1 to 50 (0.1 to 5 s); " << tenths / 10 << "." << tenths % 10
                     << " s is used\n";
        setup.tenths = uint32_t(tenths);
    }
    remote_ = setup;
    return exit_code::Done;
}

int ModemSession::OpenPort() {
    PortNames names(PortMap(settings_.ports.begin(), settings_.ports.end()));
    port_->SetPortNames(names);
    // The settings' port is the default, raised to kFirstComPort when lower. --port replaces it
    // with its number when it reads as COMn; otherwise number 0 selects the given text as a device
    // path.
    int number = settings_.comPort < kFirstComPort ? kFirstComPort : settings_.comPort;
    if (!options_.port.empty()) {
        if (auto n = ComNumber(options_.port))
            number = *n;
        else
            number = 0;
    }
    if (number > 0) {
        port_->Open(number, CSerialPort::kDefaultBaud, CSerialPort::kDefaultParity,
                    CSerialPort::kDefaultDataBits, CSerialPort::kDefaultStopBits);
    } else {
        port_->SetDevicePath(options_.port);
    }
    // When the chosen port did not open, OpenDefault is tried before the session fails with the
    // device name in the text.
    if (!port_->IsOpen() && !port_->OpenDefault())
        return Fail(exit_code::PortFailed,
                    std::string(serial_text::kPortNotFound) + " (" + port_->DeviceName() + ")");
    return exit_code::Done;
}

int ModemSession::Start(bool remoteAllowed) {
    const int prepared = Prepare(remoteAllowed);
    return prepared != exit_code::Done ? prepared : OpenPort();
}

RemoteTarget ModemSession::Target() const {
    RemoteTarget t;
    if (remote_) {
        t.id = remote_->id;
        t.password = remote_->password;
        t.retries = remote_->retries;
        t.timeoutTenths = remote_->tenths;
    }
    return t;
}

// authorisationFailed_ is cleared first, so a flag left by an earlier exchange cannot make this
// one look refused. A positive Transact result is success. The refusal, write and any other
// non-positive results map to AuthFailed, PortFailed and Refused.
int ModemSession::Local(uint32_t word, int64_t timeoutMs, bool showMessages, bool loginAllowed) {
    authorisationFailed_ = false;
    const int32_t r = port_->Transact(timeoutMs, int32_t(word), showMessages, loginAllowed);
    if (r > 0)
        return exit_code::Done;
    if (r == transact_result::LoginRefused)
        return Fail(exit_code::AuthFailed, "the modem did not accept the password");
    if (r == transact_result::WriteFailed)
        return Fail(exit_code::PortFailed, serial_text::kPortNotFound);
    return Fail(exit_code::Refused, serial_text::kNoAnswer);
}

// Repeats RemoteOnce while the local modem reports it is busy, and only the first attempt shows
// messages. Without --wait-busy, the first busy answer ends it with Busy.
int ModemSession::Remote(uint32_t word, bool loginAllowed) {
    const int64_t started = env_.clock.NowMs();
    for (int attempt = 0;; ++attempt) {
        const int r = RemoteOnce(word, loginAllowed, attempt == 0);
        if (r != exit_code::Busy)
            return r;
        const AnswerSet& local = ctx_->local_answer;
        // The busy session lasts tries times air timeout, in tenths of a second times 100 ms.
        // busy_retry 3 and busy_timeout 25 give 7500 ms, printed as 7.5 s with 3 attempts of 2.5
        // s. A busy_retry of 0 counts as 1.
        const int64_t sessionMs = int64_t(std::max<int>(local.busy_retry, 1)) * local.busy_timeout * 100;
        char text[200];
        std::snprintf(text, sizeof text,
                      "the local modem is busy with its remote session to %04X: up to %lld.%lld s "
                      "(%u attempts of %u.%u s over the air)",
                      unsigned(local.busy_peer_id), (long long)(sessionMs / 1000),
                      (long long)(sessionMs % 1000 / 100), unsigned(std::max<int>(local.busy_retry, 1)),
                      unsigned(local.busy_timeout / 10), unsigned(local.busy_timeout % 10));
        if (!options_.waitBusy) {
            env_.err << "tavikctl: " << text << "; --wait-busy waits for it\n";
            return exit_code::Busy;
        }
        if (attempt == 0)
            env_.err << "tavikctl: " << text << "; waiting\n";
        // The session ends by itself; a bound keeps a modem that stays busy from holding the script.
        const int64_t limit = std::max<int64_t>(sessionMs * 2, 30000);
        // The bound is twice the session length but at least 30 s, counted from the first attempt;
        // for the 7500 ms above it is 30000 ms.
        if (env_.clock.NowMs() - started > limit) {
            env_.err << "tavikctl: still busy after " << limit / 1000 << " s\n";
            return exit_code::Busy;
        }
        // The pause is taken in kStopCheckMs steps, so Ctrl-C ends the wait within one step.
        for (int64_t waited = 0; waited < kBusyRetryMs; waited += CSerialPort::kStopCheckMs) {
            if (env_.interrupted && *env_.interrupted)
                return exit_code::Busy;
            env_.clock.SleepMs(CSerialPort::kStopCheckMs);
        }
    }
}

// Sets the target again and clears resp_flags and rc_state, so that values left by an earlier
// exchange are not read as this one's, then judges the answer.
int ModemSession::RemoteOnce(uint32_t word, bool loginAllowed, bool showMessages) {
    authorisationFailed_ = false;
    if (port_->SetRemoteTarget(remote_->id, remote_->password, remote_->retries, remote_->tenths) != 1)
        return Fail(exit_code::Usage, "the remote password holds a character the modem cannot take");
    ctx_->remote_answer.resp_flags = 0;
    ctx_->local_answer.rc_state = 0;
    const int32_t r = port_->RemoteTransact(30000, int32_t(word), showMessages, loginAllowed, this);
    char id[8];
    std::snprintf(id, sizeof id, "%04X", unsigned(remote_->id));
    // A refusal by the local modem, reported through OnAnswerState during the exchange, wins over
    // any result code.
    if (authorisationFailed_)
        return Fail(exit_code::AuthFailed, "the local modem did not accept the password");
    switch (r) {
        case remote_result::Data:
            // Data alone is not enough: the requested bit must be set in the remote flags,
            // otherwise the answer counts as an authorization failure.
            if (ctx_->remote_answer.resp_flags & word)
                return exit_code::Done;
            return Fail(exit_code::AuthFailed, std::string("the answer of the remote modem ") + id +
                                                   " did not open with its password");
        case remote_result::Failed: {
            const uint8_t state = ctx_->local_answer.rc_state;
            // State 1 gets its own text. The wrong-password state gives AuthFailed and every other
            // state gives Refused.
            const std::string text = std::string("remote modem ") + id + ": " +
                                     (state == 1 ? "no answer in time" : RemoteStateText(state));
            return Fail(state == remote_state::WrongPassword ? exit_code::AuthFailed : exit_code::Refused,
                        text);
        }
        case remote_result::Busy:
            return exit_code::Busy;
        case remote_result::WriteFailed:
            return Fail(exit_code::PortFailed, serial_text::kPortNotFound);
        default:
            return Fail(exit_code::Refused, serial_text::kNoAnswer);
    }
}

// Explains a failed job by checking, in order, a local password refusal, a busy local modem, the
// remote state, and finally no answer.
int ModemSession::JobFailure(const std::string& what) {
    if (authorisationFailed_)
        return Fail(exit_code::AuthFailed, what + ": the modem did not accept the password");
    if (IsRemote() && ctx_->local_answer.busy_timeout != 0) {
        // The local modem turned the job away while it was busy with another session.
        errorsShown_ = 0;
        return Fail(
            exit_code::Busy, what + ": the local modem is busy with its remote session to " + [&] {
                char id[8];
                std::snprintf(id, sizeof id, "%04X", unsigned(ctx_->local_answer.busy_peer_id));
                return std::string(id);
            }());
    }
    if (IsRemote()) {
        const uint8_t state = ctx_->local_answer.rc_state;
        char id[8];
        std::snprintf(id, sizeof id, "%04X", unsigned(remote_->id));
        const std::string text = what + ": remote modem " + id + ": " +
                                 (state == 1 ? "no answer in time" : RemoteStateText(state));
        return Fail(state == remote_state::WrongPassword ? exit_code::AuthFailed : exit_code::Refused, text);
    }
    return Fail(exit_code::Refused, what + ": " + serial_text::kNoAnswer);
}

int ModemSession::ConnectRemote() {
    // The profile is asked first; the hardware info follows only when that succeeded.
    const int r = Remote(flag::GetProfile, false);
    return r != exit_code::Done ? r : Remote(flag::GetHwInfo, false);
}

int ModemSession::Fail(int code, const std::string& text) {
    // Only the first failure text is kept, so a later failure cannot hide the cause; the code is
    // returned as given.
    if (failure_.empty())
        failure_ = text;
    return code;
}

void ModemSession::ReportFailure() {
    // A stopped command is explained once, by the command line itself.
    if (env_.interrupted && *env_.interrupted)
        return;
    // Nothing is printed when an error message was already shown during the exchange, or when no
    // text was recorded.
    if (errorsShown_ == 0 && !failure_.empty())
        env_.err << "tavikctl: " << failure_ << "\n";
}

void ModemSession::ShowMessage(std::string_view text, std::string_view caption, MessageIcon icon,
                               MessageOwner owner) {
    if (icon == MessageIcon::Error)
        ++errorsShown_;
    env_.person.ShowMessage(text, caption, icon, owner);
}

std::optional<std::string> ModemSession::AskPassword(std::string_view caption) {
    // The file's password was the context's key from the start: being asked means the modem refused it.
    if (filePassword_)
        return std::nullopt;
    return env_.person.AskPassword(caption);
}

bool ModemSession::AskYesNo(std::string_view text, std::string_view caption, MessageIcon icon) {
    return env_.person.AskYesNo(text, caption, icon);
}

// An authorization failure is the only answer state kept. Local, RemoteOnce and JobFailure read
// it.
void ModemSession::OnAnswerState(AnswerState state) {
    if (state == AnswerState::AuthorisationFailed)
        authorisationFailed_ = true;
}

void ModemSession::Write(std::string_view text) {
    // Trace text goes to the error stream and is flushed on every call.
    env_.err << text;
    env_.err.flush();
}

}  // namespace tavik::cli
