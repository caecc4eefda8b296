// ports, scan and info.
#include <cstdio>
#include <optional>

#include "cli/CliTexts.h"
#include "cli/CommandLine.h"
#include "cli/CommandSession.h"
#include "cli/Commands.h"
#include "cli/ExitCode.h"
#include "cli/JsonWriter.h"
#include "core/profile/ProfileUnits.h"
#include "core/protocol/Commands.h"
#include "core/protocol/Firmware.h"
#include "core/service/FirmwareUpdate.h"
#include "core/service/StatisticsTexts.h"
#include "core/transport/PortNames.h"
#include "core/transport/SerialPortList.h"

namespace tavik::cli {
namespace {

// The port numbers with a device behind them (on Linux adapters numbered as the window numbers them at
// start; on Windows the system's own list).
std::vector<PresentPort> PresentPorts(const CliEnvironment& env, PortNames& names) {
    // Each entry carries the COM number, the shown name and the device path that the commands
    // below use. The list depends on the environment's device folder and existence check.
    return PresentSerialPorts(names, env.devDir, env.deviceExists);
}

// Four upper-case hex digits of the low 16 bits: 0x1A2B gives "1A2B", 0x12345 gives "2345" and 0
// gives "0000".
std::string Hex4(unsigned id) {
    char text[8];
    std::snprintf(text, sizeof text, "%04X", id & 0xFFFF);
    return text;
}

// Day, month and four-digit year, then hours, minutes and seconds, each field zero-padded to two
// digits.
std::string ClockText(const DateTime& t) {
    char text[32];
    std::snprintf(text, sizeof text, "%02u.%02u.%04u %02u:%02u:%02u", t.day, t.month, t.year, t.hour,
                  t.minute, t.second);
    return text;
}

}  // namespace

// Lists the ports with a device behind them. The session is only prepared, with remote use
// refused, and the settings it loaded supply the port table for PortNames.
int RunPorts(CommandContext& c) {
    CommandSession session(c.env, c.options);
    if (const int r = session.Prepare(false); r != exit_code::Done) {
        session.ReportFailure();
        return r;
    }
    PortNames names(PortMap(session.LoadedSettings().ports.begin(), session.LoadedSettings().ports.end()));
    const auto ports = PresentPorts(c.env, names);
    JsonWriter j;
    // The array is begun and ended in text mode too; it is printed only with --json.
    j.BeginArray();
    for (const PresentPort& port : ports) {
        // In JSON each port gives its settings key, number and device path; in text mode only its
        // shown name, one per line.
        if (c.options.json)
            j.BeginObject()
                .Field("port", PortNames::SettingsKey(port.number))
                .Field("number", port.number)
                .Field("path", port.device)
                .EndObject();
        else
            c.env.out << port.shown << "\n";
    }
    j.EndArray();
    if (c.options.json)
        c.env.out << j.Text();
    return exit_code::Done;
}

// Probes the candidate ports in turn and reports what answers on each. A port given by --port is
// the only candidate and serves as both shown name and device; otherwise every present port is
// tried.
int RunScan(CommandContext& c) {
    CommandSession session(c.env, c.options);
    if (const int r = session.Prepare(false); r != exit_code::Done) {
        session.ReportFailure();
        return r;
    }
    PortNames names(PortMap(session.LoadedSettings().ports.begin(), session.LoadedSettings().ports.end()));
    std::vector<std::pair<std::string, std::string>> candidates;  // shown name, device
    if (!c.options.port.empty()) {
        candidates.push_back({c.options.port, c.options.port});
    } else {
        for (const PresentPort& port : PresentPorts(c.env, names))
            candidates.push_back({port.shown, port.device});
    }
    JsonWriter j;
    j.BeginArray();
    int found = 0;
    for (const auto& [shown, device] : candidates) {
        // After Ctrl-C no further port is opened (an open raises a serial port's lines).
        if (c.env.interrupted && *c.env.interrupted)
            break;
        std::string state, shownState;  // for scripts (JSON) and for people
        // PortFailed stays the result when the open fails, so such a port counts neither as
        // answered nor as found.
        LinkStatus result = LinkStatus::PortFailed;
        if (!session.Core().OpenDevice(device).opened) {
            state = "cannot be opened";
            shownState = Say("cannot be opened");
        } else {
            // The start dialog's probe: a short wait, no messages, no password asked for.
            result = session.Core().ExchangeLocal(flag::GetHwInfo, {200, false, false}).status;
            // state is a fixed English word for scripts and shownState the same through Say for
            // the reader. Only Done and LoginRefused name a modem; any other status reads as "no
            // answer".
            state = result == LinkStatus::Done           ? "modem"
                    : result == LinkStatus::LoginRefused ? "modem, password protected"
                                                         : "no answer";
            shownState = result == LinkStatus::Done           ? Say("modem")
                         : result == LinkStatus::LoginRefused ? Say("modem, password protected")
                                                              : Say("no answer");
        }
        const bool answered = result == LinkStatus::Done;
        // A password-protected modem counts as found even though it did not answer the probe in
        // full.
        found += answered || result == LinkStatus::LoginRefused;
        // A modem whose answers did not agree on its ID is asked for its profile; if that fails too, its ID
        // is left out rather than guessed.
        const std::optional<uint16_t> known =
            answered ? session.Core().ConfirmLocalId({200, false, false}) : std::nullopt;
        // An ID is asked only of a modem that answered. When it could not be confirmed the string
        // stays empty and the output leaves the ID out entirely.
        const std::string id = known ? Hex4(*known) : "";
        // The version comes from the local answer that the probe left in the core.
        const std::string version = answered ? VersionText(session.Core().LocalAnswer().fw_ver) : "";
        if (c.options.json) {
            j.BeginObject().Field("port", shown).Field("device", device).Field("state", state);
            if (answered && known)
                j.Field("id", id);
            if (answered)
                j.Field("version", version);
            j.EndObject();
        } else {
            c.env.out << shown << ": " << shownState;
            if (answered && known)
                c.env.out << ", ID " << id;
            if (answered)
                c.env.out << ", " << version;
            c.env.out << "\n";
        }
        // The port is closed before the next candidate is tried, whatever the result on this one.
        session.Core().ClosePort();
    }
    j.EndArray();
    if (c.options.json)
        c.env.out << j.Text();
    return exit_code::Done;
}

// Reports a modem's hardware information, clock and statistics. A local session asks for
// GetHwInfo; a remote one connects through ConnectRemote.
int RunInfo(CommandContext& c) {
    CommandSession session(c.env, c.options);
    int r = session.Start();
    if (r == exit_code::Done)
        r = session.IsRemote() ? session.ConnectRemote() : session.Local(flag::GetHwInfo);
    // An ID heard in one answer only may have been damaged on the line (no checksum covers it): the
    // modem's profile, which carries it under the checksums, settles it.
    if (r == exit_code::Done && !session.IsRemote() && !session.Core().LocalId())
        r = session.Local(flag::GetProfile);
    if (r != exit_code::Done) {
        session.ReportFailure();
        return r;
    }
    const AnswerSet& a = session.Answer();
    // If the profile still gave no confirmed local ID, 0 is used and prints as 0000.
    const unsigned id = session.IsRemote() ? session.RemoteId() : session.Core().LocalId().value_or(0);
    const bool memoryError = a.MemoryFault();
    const bool noLock = a.SynthesizerUnlocked();
    if (c.options.json) {
        JsonWriter j;
        j.BeginObject();
        j.Field("version", VersionText(a.fw_ver))
            .Field("id", Hex4(id))
            .FieldBool("remote", session.IsRemote());
        j.Field("clock", ClockText(a.hw_clock));
        j.Field("temperature", int(a.temperature)).Field("temperatureCorrection", int(a.temp_correction));
        j.Field("runTime", (long long)a.run_time).Field("operatingTime", OperatingTimeText(a.run_time));
        j.Field("powerOnCount", unsigned(a.power_on_count)).Field("resetCount", unsigned(a.reset_count));
        j.Field("authErrorCount", unsigned(a.auth_error_count));
        j.FieldBool("memoryOk", !memoryError).FieldBool("locked", !noLock);
        j.FieldBool("transmitting", a.TransmitterOn());
        j.Key("lastRemoteSession").BeginObject();
        j.Field("id", Hex4(a.rc_peer_id))
            .Field("triesLeft", unsigned(a.rc_count))
            .Field("state", unsigned(a.rc_state));
        // rc_state 0 means no remote session took place, and the fixed text is written as is. Any
        // other state is turned into text by the remote-state helpers.
        j.Field("stateText", a.rc_state == 0
                                 ? "Отсутствовало"
                                 : RemoteStateText(RemoteStateOf(a.rc_state), RemoteStateView::Update));
        j.EndObject();
        j.EndObject();
        c.env.out << j.Text();
        return exit_code::Done;
    }
    std::ostream& o = c.env.out;
    // The code takes run_time as 30-second units: 125 units give 3750 / 60 = 62 minutes, printed
    // as 1h 2m.
    const uint64_t minutes = uint64_t(a.run_time) * 30 / 60;
    o << Say("Firmware version: ") << VersionText(a.fw_ver) << "\n";
    o << "ID: " << Hex4(id) << (session.IsRemote() ? Say(" (remote)") : std::string()) << "\n";
    o << Say("Modem clock: ") << ClockText(a.hw_clock) << "\n";
    o << Say("Temperature: ") << int(a.temperature) << " 'C\n";
    o << Say("Temperature compensation: ") << int(a.temp_correction) << "\n";
    o << Say("Operating time: ")
      << Say("%sh %sm", {std::to_string(minutes / 60), std::to_string(minutes % 60)}) << "\n";
    o << Say("Number of power-ons: ") << a.power_on_count << "\n";
    o << Say("Number of resets: ") << a.reset_count << "\n";
    o << Say("Number of authorization errors: ") << a.auth_error_count << "\n";
    o << Say("Memory: ") << (memoryError ? Say("Error") : Say("OK")) << "\n";
    // Lock reads Yes unless the answer reports the synthesizer unlocked.
    o << "Lock: " << (noLock ? Say("No") : Say("Yes")) << "\n";
    o << Say("Last connection: ");
    if (a.rc_state == 0)
        o << Say("None") << "\n";
    else
        o << Say("ID %s, tries left %s, state %s", {Hex4(a.rc_peer_id), std::to_string(unsigned(a.rc_count)),
                                                    RemoteStateSaid(RemoteStateOf(a.rc_state))})
          << "\n";
    return exit_code::Done;
}

// Registers the three subcommands with the CLI11 app, each bound to its Run function.
void AddModemCommands(CommandLine& line) {
    CLI::App& app = line.App();
    line.On(app.add_subcommand("ports", Say("the COM numbers with their device paths")), RunPorts);
    line.On(app.add_subcommand("scan", Say("which ports have a modem that answers")), RunScan);
    line.On(
        app.add_subcommand("info", Say("version, ID, clock, temperature, statistics, last remote session")),
        RunInfo);
}

}  // namespace tavik::cli
