/*
 * Turns tavikctl's options into a configured core session and turns the core's results into exit
 * codes and one-line explanations. Start runs Prepare and then OpenPort. Prepare reads the program
 * folder, the settings, the resend count, the password file and the remote target. Local, Remote
 * and ConnectRemote each run one exchange and map its LinkResult through LocalOutcome or
 * RemoteOutcome. Fail keeps the first failure text, and ReportFailure prints it unless an error
 * message was already shown. The session is also the core's operator and observer: it relays
 * messages and questions to env_.person, and counts error messages so that a failure is not
 * reported twice.
 */
#include "cli/CommandSession.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include <filesystem>
#include "cli/CliTexts.h"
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
#include "core/transport/OpenFailure.h"

namespace tavik::cli {
namespace {

// "COM3" (any case) gives 3; anything else is a device path.
std::optional<int> ComNumber(const std::string& text) {
    // Only "COM" followed by one or two digits fits in 4 or 5 characters, so "COM123" or "COMX" is
    // treated as a device path.
    if (text.size() < 4 || text.size() > 5)
        return std::nullopt;
    // The prefix is compared upper-cased, so "com7" and "Com7" both match.
    for (int i = 0; i < 3; ++i)
        if (std::toupper(static_cast<unsigned char>(text[std::size_t(i)])) != "COM"[i])
            return std::nullopt;
    int n = 0;
    // The digits are accumulated left to right: "COM12" gives 1, then 1*10+2 = 12; "COM07" gives
    // 7.
    for (std::size_t i = 3; i < text.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i])))
            return std::nullopt;
        n = n * 10 + (text[i] - '0');
    }
    // A number outside the known range is not a COM name either. For example, "COM0" returns
    // nothing, and OpenPort then tries it as a device path.
    if (n < kFirstComPort || n > kLastComPort)
        return std::nullopt;
    return n;
}

// Why a port did not open and what helps. In English the core's words; in Russian the window's.
std::string PortFailureSaid(const std::string& device, const OpenFailure& f) {
    // Only the Russian texts are built here. Each Say or Text literal must be an English key in
    // the text table, or it does not compile.
    if (CurrentLanguage() == Language::English)
        return ExplainOpenFailure(device, f);
    switch (f.kind) {
        case OpenFailure::Kind::None:
            return {};
        case OpenFailure::Kind::Missing:
            return Say(
                "%s does not exist: the adapter is not plugged in, or the system gave it another name "
                "(tavikctl scan lists the ports found).",
                {device});
        case OpenFailure::Kind::Permission: {
            // Without owner or group there is nothing more to explain than the refusal.
            if (f.group.empty() && f.owner.empty())
                return Say("This user may not open %s.", {device});
            // When the core judges that group membership would give access, the advice is about
            // the group. inGroup selects the case where the user already belongs to the group but
            // the current login predates it.
            if (JoiningTheGroupHelps(f)) {
                if (f.inGroup)
                    return Say(
                        "This user may not open %s yet: it belongs to group %s, which the user was added "
                        "to after this login. Log out and log in again.",
                        {device, f.group});
                return Say(
                    "This user may not open %s: it belongs to group %s. Add the user to it with \"sudo "
                    "usermod -aG %s $USER\", then log out and log in again (a new group counts from a new "
                    "login).",
                    {device, f.group, f.group});
            }
            std::string text;
            // A full description needs mode, owner and group. The six values follow the %s order
            // of the longest format, and the two shorter formats use a leading part of the same
            // list (five and four values).
            if (f.mode >= 0 && !f.owner.empty() && !f.group.empty()) {
                const std::vector<std::string> values{device,  f.owner, f.group, DescribeMode(f.mode),
                                                      f.owner, f.group};
                switch (WhoMayOpen(f)) {
                    case Openers::OwnerAndGroup:
                        text = FillIn(
                            Text("%s belongs to user %s and group %s, mode %s: only %s and group %s may "
                                 "open it.")
                                .Format(),
                            values);
                        break;
                    case Openers::Owner:
                        text =
                            FillIn(Text("%s belongs to user %s and group %s, mode %s: only %s may open it.")
                                       .Format(),
                                   values);
                        break;
                    case Openers::Nobody:
                        text =
                            FillIn(Text("%s belongs to user %s and group %s, mode %s: no user may open it.")
                                       .Format(),
                                   values);
                        break;
                }
            } else {
                // With only one of them known, the group is named if present, otherwise the owner.
                text = Say("This user may not open %s: it belongs to group %s.",
                           {device, f.group.empty() ? f.owner : f.group});
            }
            // Pseudo-terminals get their own advice in place of the udev advice, since a udev rule
            // does not apply to them.
            if (f.pseudoTerminal)
                return text + "\n" +
                       Say("A pseudo-terminal opens only for the user who made it: start the program that "
                           "made it "
                           "(tavik-modem-sim, for one) as this user.");
            // Every other permission case ends with the udev advice, naming the installed rule
            // file.
            return text + "\n" +
                   Say("The udev rule of package tavik-common (%s) lets the user at the seat open the usual "
                       "USB-serial adapters (plug the adapter in again after installing it); another user or "
                       "device "
                       "needs a udev rule that gives the device group dialout and mode 0660, and the user in "
                       "group "
                       "dialout.",
                       {kSerialUdevRule});
        }
        case OpenFailure::Kind::Busy:
            // The holder can be unknown, so there is a sentence without it.
            if (f.holder.empty())
                return Say("%s is in use by another program.", {device});
            return Say("%s is in use by %s.", {device, f.holder});
        case OpenFailure::Kind::NotSerial:
            return Say("%s is not a serial port.", {device});
        // Other leaves the switch and gets the generic sentence, built from the system's error
        // number.
        case OpenFailure::Kind::Other:
            break;
    }
    return Say("%s cannot be opened: %s.", {device, SaySystemError(f.error)});
}

// Why a remote exchange failed: a session still connecting when it ended got no answer in time.
std::string RemoteFailureSaid(RemoteState state) {
    // Any other state is named as the connection window names it.
    return state == RemoteState::Connecting ? Say("no answer in time") : RemoteStateSaid(state);
}

}  // namespace

// The session registers itself with the core for operator questions, observation and remote
// progress, and for trace output only with --trace. The interrupt flag is shared so the core can
// stop when the user interrupts. The busy-wait callback prints a line each time the core reports
// that it is waiting.
CommandSession::CommandSession(CliEnvironment& env, const CliOptions& options)
    : env_(env), options_(options), core_(env.device, env.clock) {
    core_.SetOperator(this);
    core_.SetObserver(this);
    core_.SetRemoteProgress(this);
    core_.SetStopFlag(env_.interrupted);
    if (options_.trace)
        core_.SetTrace(this);
    core_.SetBusyWait(options_.waitBusy, [this](const BusyReport&) {
        env_.err << "tavikctl: " << Say("%s; waiting", {BusyText()}) << "\n";
    });
}

CommandSession::~CommandSession() = default;

// Steps run in a fixed order: folder, settings, backups, resends, local password, then the remote
// target. Any failure returns at once with its exit code, and the first failure text is kept.
int CommandSession::Prepare(bool remoteAllowed) {
    FileResult folderError;
    const auto folder = ProgramFolder::Open(options_.dataDir, &folderError);
    // Nothing is set on the core yet when the folder cannot be used.
    if (!folder)
        return Fail(exit_code::Usage, Say("cannot use the program folder: %s", {SayFileResult(folderError)}));
    folder_ = folder->Path();
    settings_ = LoadSettingsFile(folder->SettingsFile(), folder->DefaultFirmwareFile());
    backups_ = std::make_unique<ProfileBackups>(folder_, BackupsKept(settings_));
    core_.SetBackups(backups_.get());
    // -1 means --resends was not given, and the settings value is used. Any given value must lie
    // in 0..kMaxResends.
    if (options_.resends != -1 && (options_.resends < 0 || options_.resends > kMaxResends))
        return Fail(exit_code::Usage, Say("--resends takes 0 to %s", {std::to_string(kMaxResends)}));
    core_.SetResends(options_.resends != -1 ? options_.resends : ResendCount(settings_));

    // A password file sets the local key before any exchange, so the modem's challenge is answered
    // without a prompt.
    if (!options_.passwordFile.empty()) {
        std::string utf8, error;
        if (!ReadPasswordFile(options_.passwordFile, utf8, error))
            return Fail(exit_code::Usage, error);
        filePassword_ = utf8;
        // The context starts with the key the modem is expected to have, as the window's does once the
        // operator has logged in; the challenge then opens without asking.
        core_.SetLocalKey(KeyFromPassword(*Utf8ToCp1251(utf8)));
    }

    // A purely local command stops here with Done; the port is opened later by OpenPort.
    const bool wantsRemote = !options_.remote.empty() || !options_.controller.empty();
    if (!wantsRemote)
        return exit_code::Done;
    if (!remoteAllowed)
        return Fail(exit_code::Usage, Say("this command works with the local modem only"));
    if (!options_.remote.empty() && !options_.controller.empty())
        return Fail(exit_code::Usage, Say("give either --remote or --controller, not both"));

    RemoteTarget setup;
    // The controller's name is converted to CP1251 to search the list. A name that cannot be
    // converted yields index -1 and is reported as not in the list.
    if (!options_.controller.empty()) {
        ControllerList list(folder->ControllerListFile());
        std::string error;
        const int opened = OpenControllerList(list, options_.listPasswordFile, error);
        if (opened != exit_code::Done)
            return Fail(opened, error);
        const auto name = Utf8ToCp1251(options_.controller);
        const int index = name ? list.FindByName(*name) : -1;
        if (index < 0)
            return Fail(exit_code::Usage,
                        Say("no controller named \"%s\" in the list", {options_.controller}));
        setup.id = uint16_t(list.Id(index));
        setup.password = Cp1251ToUtf8(list.Password(index));
        // This is checked after the lookup, so an unknown name is reported before the conflicting
        // option.
        if (!options_.remotePasswordFile.empty())
            return Fail(exit_code::Usage,
                        Say("--controller brings its own password; leave out --remote-password-file"));
    } else {
        const auto id = UsableId(options_.remote);
        if (!id)
            return Fail(
                exit_code::Usage,
                Say("--remote %s is not a usable ID (1 to 4 hexadecimal digits, not 0, not broadcast)",
                    {options_.remote}));
        setup.id = *id;
        // The remote password comes from a file, then from a terminal prompt. With neither,
        // setup.password stays empty.
        if (!options_.remotePasswordFile.empty()) {
            std::string error;
            if (!ReadPasswordFile(options_.remotePasswordFile, setup.password, error))
                return Fail(exit_code::Usage, error);
        } else if (env_.terminal) {
            // The connection dialog's password field, on the terminal; an empty line is no password.
            char caption[80];
            // For example, ID 0x1A is shown as 001A. The caption buffer is 80 bytes and snprintf
            // truncates anything longer.
            std::snprintf(caption, sizeof caption,
                          Text("Connection parameters (ID %04X). Password:").Format(), unsigned(*id));
            const auto typed = env_.person.AskPassword(caption);
            if (!typed)
                return Fail(exit_code::Usage, Say("no remote password typed"));
            std::string error;
            if (!CheckPassword(*typed, error))
                return Fail(exit_code::Usage, error);
            setup.password = *typed;
        }
    }
    // Retries and air timeout are filled in before the target is handed to the core.
    const int air = AirSettings(setup);
    if (air != exit_code::Done)
        return air;
    core_.SetTarget(setup);
    return exit_code::Done;
}

// Fills the air retry count and the timeout of setup, from the options or else from the settings.
// It also serves TargetRemote, so it can run several times in one session.
int CommandSession::AirSettings(RemoteTarget& setup) {
    // 0 means --retries was not given. A given value must be 3..7, so 2 or 8 is refused.
    if (options_.retries && (options_.retries < 3 || options_.retries > 7))
        return Fail(exit_code::Usage, Say("--retries takes 3 to 7"));
    const std::string settingsFile = folder_ + "/" + kSettingsFileName;
    int retries = options_.retries;
    if (!retries) {
        // The connection dialog's list offers 3 to 7; a value outside is brought to the nearer end.
        retries = std::clamp(settings_.txRetry, 3, 7);
        if (retries != settings_.txRetry && !airWarned_)
            env_.err << "tavikctl: "
                     << Say("warning: TxRetry=%s in %s is outside 3 to 7; %s is used",
                            {std::to_string(settings_.txRetry), settingsFile, std::to_string(retries)})
                     << "\n";
    }
    setup.retries = uint32_t(retries);
    if (!options_.airTimeout.empty()) {
        // Seconds x 10 cut to an integer, as the connection dialog takes them.
        const auto tenths = DeciSecondsTextToCode(options_.airTimeout);
        // Only a missing value or one above 50 tenths is refused here.
        if (!tenths || *tenths > 50)
            return Fail(exit_code::Usage, Say("--air-timeout takes 0.1 to 5.0 seconds"));
        setup.timeoutTenths = *tenths;
    } else {
        // The connection dialog's rule: below 0.1 s reads as 5.00 s, above 5 s as 0.10 s.
        const int tenths = settings_.txTimeout < 1 ? 50 : settings_.txTimeout > 50 ? 1 : settings_.txTimeout;
        if (tenths != settings_.txTimeout && !airWarned_)
            env_.err << "tavikctl: "
                     << Say("warning: TxTimeout=%s in %s is outside 1 to 50 (0.1 to 5 s); %s s is used",
                            {std::to_string(settings_.txTimeout), settingsFile,
                             std::to_string(tenths / 10) + "." + std::to_string(tenths % 10)})
                     << "\n";
        setup.timeoutTenths = uint32_t(tenths);
    }
    // This is set after the first call whether or not a warning was printed, so later targets in
    // the same session repeat no warnings.
    airWarned_ = true;
    return exit_code::Done;
}

// Points the core at another remote modem after Prepare, with the same retry and timeout rules as
// the first target.
int CommandSession::TargetRemote(uint16_t id, const std::string& password) {
    RemoteTarget setup;
    setup.id = id;
    setup.password = password;
    const int air = AirSettings(setup);
    if (air != exit_code::Done)
        return air;
    core_.SetTarget(setup);
    return exit_code::Done;
}

// The explanation for one job, in this order: the first recorded failure, then the last error
// message shown, then a generic word. The per-job state is cleared so the next job starts without
// leftovers.
std::string CommandSession::TakeFailure() {
    std::string text = !failure_.empty() ? failure_ : !lastError_.empty() ? lastError_ : Say("failed");
    failure_.clear();
    lastError_.clear();
    errorsShown_ = 0;
    authorisationFailed_ = false;
    return text;
}

int CommandSession::OpenPort() {
    // The settings' port map gives the names the core uses for numbered ports. A COM number below
    // the first valid one is raised to kFirstComPort.
    core_.SetPortNames(PortNames(PortMap(settings_.ports.begin(), settings_.ports.end())));
    int number = settings_.comPort < kFirstComPort ? kFirstComPort : settings_.comPort;
    const std::string settingsFile = folder_ + "/" + kSettingsFileName;
    // If the existence check itself fails, the settings file counts as absent, and the port is
    // called the default.
    std::error_code ignored;
    if (!options_.port.empty())
        portChoice_ = PortChoice::Option;
    else if (std::filesystem::exists(settingsFile, ignored))
        portChoice_ = PortChoice::Settings;
    else
        portChoice_ = PortChoice::Default;
    // A COM name gives its number. Any other --port text sets number to 0, which makes the device
    // path be opened as given.
    if (!options_.port.empty()) {
        if (auto n = ComNumber(options_.port))
            number = *n;
        else
            number = 0;
    }
    portNumber_ = number;
    const ModemSession::PortOpening open =
        number > 0 ? core_.OpenNumberedPort(number) : core_.OpenDevice(options_.port);
    if (!open.opened) {
        const std::string why = PortFailureSaid(open.device, open.why);
        // The text is the core's "port not found" message with the device in brackets, then the
        // reason on its own line when there is one.
        return Fail(exit_code::PortFailed, SayMessage({MessageId::PortNotFound}) + " (" + open.device + ")" +
                                               (why.empty() ? std::string() : "\n" + why));
    }
    return exit_code::Done;
}

// The port is opened only after a successful Prepare.
int CommandSession::Start(bool remoteAllowed) {
    const int prepared = Prepare(remoteAllowed);
    return prepared != exit_code::Done ? prepared : OpenPort();
}

int CommandSession::LocalOutcome(const LinkResult& r) {
    switch (r.status) {
        case LinkStatus::BackupFailed:
            return Fail(exit_code::Refused, Say("%s; nothing was changed", {core_.BackupError()}));
        case LinkStatus::Done:
            return exit_code::Done;
        case LinkStatus::LoginRefused:
            // loginWithoutTerminal_ is set by AskLoginPassword when the modem asked for a password
            // that nobody could type.
            if (loginWithoutTerminal_)
                return Fail(
                    exit_code::AuthFailed,
                    Say("the modem asks for its password, and there is no terminal to type it on: give "
                        "it with --password-file"));
            return Fail(exit_code::AuthFailed, Say("the modem did not accept the password"));
        case LinkStatus::PortFailed:
            return Fail(exit_code::PortFailed, SayMessage({MessageId::PortNotFound}));
        // Every other status is treated as no answer and gets the port hint.
        default:
            return Fail(exit_code::Refused, NoAnswerText());
    }
}

// For example, sessionMs 4350 gives "4.3 s", retries 0 is shown as 1 attempt, and timeoutTenths 25
// gives "2.5 s". The 200-byte buffer truncates longer text.
std::string CommandSession::BusyText() const {
    const BusyReport busy = core_.Busy();
    const int64_t sessionMs = busy.SessionMs();
    char text[200];
    std::snprintf(text, sizeof text,
                  Text("the local modem is busy with its remote session to %04X: up to %lld.%lld s "
                       "(%u attempts of %u.%u s over the air)")
                      .Format(),
                  unsigned(busy.peerId), (long long)(sessionMs / 1000), (long long)(sessionMs % 1000 / 100),
                  unsigned(std::max<int>(busy.retries, 1)), unsigned(busy.timeoutTenths / 10),
                  unsigned(busy.timeoutTenths % 10));
    return text;
}

// authorisationFailed_ comes from OnAnswerState during the exchange, and it outranks the link
// status.
int CommandSession::RemoteOutcome(const LinkResult& r) {
    char id[8];
    std::snprintf(id, sizeof id, "%04X", unsigned(RemoteId()));
    if (authorisationFailed_)
        return Fail(exit_code::AuthFailed, Say("the local modem did not accept the password"));
    if (r.status == LinkStatus::BackupFailed)
        return Fail(exit_code::Refused, Say("%s; nothing was changed", {core_.BackupError()}));
    switch (r.status) {
        case LinkStatus::Done:
            return exit_code::Done;
        case LinkStatus::RemoteNotOpened:
            return Fail(exit_code::AuthFailed,
                        Say("the answer of the remote modem %s did not open with its password", {id}));
        case LinkStatus::RemoteFailed: {
            const RemoteState state = core_.RemoteSessionState();
            // Only a wrong remote password maps to AuthFailed; other remote states map to Refused.
            const std::string text = Say("remote modem %s: %s", {id, RemoteFailureSaid(state)});
            return Fail(state == RemoteState::WrongPassword ? exit_code::AuthFailed : exit_code::Refused,
                        text);
        }
        case LinkStatus::RemoteBusy:
            // Waited for in vain, or not to be waited for.
            if (options_.waitBusy)
                env_.err << "tavikctl: "
                         << Say("still busy after %s s",
                                {std::to_string(std::max<int64_t>(core_.Busy().SessionMs() * 2,
                                                                  ModemSession::kBusyWaitFloorMs) /
                                                1000)})
                         << "\n";
            else
                env_.err << "tavikctl: " << Say("%s; --wait-busy waits for it", {BusyText()}) << "\n";
            return exit_code::Busy;
        case LinkStatus::BadPassword:
            // The password is refused before any transmission, as a usage error.
            return Fail(exit_code::Usage, Say("the remote password holds a character the modem cannot take"));
        case LinkStatus::PortFailed:
            return Fail(exit_code::PortFailed, SayMessage({MessageId::PortNotFound}));
        default:
            return Fail(exit_code::Refused, NoAnswerText());
    }
}

// The outcome is chosen by whether a remote target is set.
int CommandSession::Outcome(const LinkResult& result) {
    return IsRemote() ? RemoteOutcome(result) : LocalOutcome(result);
}

// The flag is cleared first, so an authorisation failure from an earlier exchange does not colour
// this one.
int CommandSession::Local(uint32_t word, int64_t timeoutMs, bool showMessages, bool loginAllowed) {
    authorisationFailed_ = false;
    return LocalOutcome(core_.ExchangeLocal(word, {timeoutMs, showMessages, loginAllowed}));
}

int CommandSession::Remote(uint32_t word, bool loginAllowed) {
    authorisationFailed_ = false;
    // Remote exchanges use a fixed 1000 ms and always show the core's messages.
    return RemoteOutcome(core_.Exchange(word, {1000, true, loginAllowed}));
}

// Explains a job that failed, checked in this order: authorisation, the local modem busy with
// another session, backup error, remote session state, then no answer.
int CommandSession::JobFailure(const std::string& what) {
    if (authorisationFailed_)
        return Fail(exit_code::AuthFailed, Say("%s: the modem did not accept the password", {what}));
    char id[8];
    // A nonzero busy timeout is taken as the sign that the local modem reported itself busy.
    // errorsShown_ is cleared so that this line is printed even after a core error message.
    if (IsRemote() && core_.Busy().timeoutTenths != 0) {
        // The local modem turned the job away while it was busy with another session.
        errorsShown_ = 0;
        std::snprintf(id, sizeof id, "%04X", unsigned(core_.Busy().peerId));
        return Fail(exit_code::Busy,
                    Say("%s: the local modem is busy with its remote session to %s", {what, id}));
    }
    if (!core_.BackupError().empty())
        return Fail(exit_code::Refused, Say("%s: %s; nothing was changed", {what, core_.BackupError()}));
    if (IsRemote()) {
        const RemoteState state = core_.RemoteSessionState();
        std::snprintf(id, sizeof id, "%04X", unsigned(RemoteId()));
        const std::string text = Say("%s: remote modem %s: %s", {what, id, RemoteFailureSaid(state)});
        return Fail(state == RemoteState::WrongPassword ? exit_code::AuthFailed : exit_code::Refused, text);
    }
    // In a local session, only a missing answer remains as the reason.
    return Fail(exit_code::Refused, what + ": " + NoAnswerText());
}

int CommandSession::ConnectRemote() {
    authorisationFailed_ = false;
    return RemoteOutcome(core_.ConnectRemote());
}

// Only the first failure is kept, so a later consequence does not replace the cause.
int CommandSession::Fail(int code, const std::string& text) {
    if (failure_.empty())
        failure_ = text;
    return code;
}

// The failure is printed only when no error message already reached the person, so the same
// problem is not said twice.
void CommandSession::ReportFailure() {
    // A stopped command is explained once, by the command line itself.
    if (env_.interrupted && *env_.interrupted)
        return;
    if (errorsShown_ == 0 && !failure_.empty())
        env_.err << "tavikctl: " << failure_ << "\n";
}

std::string CommandSession::PortTried() const {
    const std::string device = core_.DeviceName();
    // A numbered port shows both forms, e.g. "COM3 (<device>)"; a device path shows only the path.
    const std::string port =
        portNumber_ > 0 ? "COM" + std::to_string(portNumber_) + " (" + device + ")" : device;
    const std::string settingsFile = folder_ + "/" + kSettingsFileName;
    switch (portChoice_) {
        case PortChoice::Option:
            return Say("the port tried: %s, given with --port", {port});
        case PortChoice::Settings:
            return Say("the port tried: %s, the port of the settings (%s)", {port, settingsFile});
        case PortChoice::Default:
            break;
    }
    return Say("the port tried: %s, the default, as neither --port nor a settings file names a port", {port});
}

std::string CommandSession::NoAnswerHint() const {
    return PortTried() + "\n" +
           Say("Is the modem on and its cable in? tavikctl scan lists the ports where a modem "
               "answers; --trace shows what was sent and what came back.");
}

std::string CommandSession::NoAnswerText() const {
    std::string text = SayMessage({MessageId::NoAnswer});
    // The port hint is added for local sessions and for remote ones whose session never started.
    // After that, the port evidently works.
    if (!IsRemote() || core_.RemoteSessionState() == RemoteState::None)
        text += "\ntavikctl: " + NoAnswerHint();
    return text;
}

void CommandSession::Report(const OperatorMessage& message) {
    std::string text = SayMessage(message);
    // The outcome line from LocalOutcome already explains this case, so the message is dropped.
    if (message.id == MessageId::NoFurtherWork && loginWithoutTerminal_) {
        // Nobody could have typed a password: the command's outcome says that, as its one line.
        return;
    }
    // The port hint is attached to the first "no answer" message of the session only.
    if (message.id == MessageId::NoAnswer && !noAnswerExplained_) {
        noAnswerExplained_ = true;
        text += "\ntavikctl: " + NoAnswerHint();
    }
    ShowMessage(text, message.caption ? SayCaption(*message.caption) : std::string(), message.icon,
                message.owner);
}

// Returning nothing means no password is offered. With a password file the key was already tried,
// so a request means the modem refused it.
std::optional<std::string> CommandSession::AskLoginPassword(bool again) {
    // The file's password was the context's key from the start: being asked means the modem refused it.
    if (filePassword_)
        return std::nullopt;
    // This is recorded so LocalOutcome can say that a password file is needed.
    if (!env_.terminal) {
        loginWithoutTerminal_ = true;
        return std::nullopt;
    }
    return env_.person.AskLoginPassword(again);
}

void CommandSession::ShowMessage(std::string_view text, std::string_view caption, MessageIcon icon,
                                 MessageOwner owner) {
    // Error messages are counted for ReportFailure, and the last one is kept for TakeFailure.
    if (icon == MessageIcon::Error) {
        ++errorsShown_;
        lastError_ = std::string(text);
    }
    env_.person.ShowMessage(text, caption, icon, owner);
}

std::optional<std::string> CommandSession::AskPassword(std::string_view caption) {
    // The file's password was the context's key from the start: being asked means the modem refused it.
    if (filePassword_)
        return std::nullopt;
    return env_.person.AskPassword(caption);
}

bool CommandSession::AskYesNo(std::string_view text, std::string_view caption, MessageIcon icon) {
    return env_.person.AskYesNo(text, caption, icon);
}

// The flag is read by the outcome methods and JobFailure, and cleared at the start of each
// exchange.
void CommandSession::OnAnswerState(AnswerState state) {
    if (state == AnswerState::AuthorisationFailed)
        authorisationFailed_ = true;
}

// Trace text goes to the error stream and is flushed each time, so it shows while an exchange is
// still waiting.
void CommandSession::Write(std::string_view text) {
    env_.err << text;
    env_.err.flush();
}

}  // namespace tavik::cli
