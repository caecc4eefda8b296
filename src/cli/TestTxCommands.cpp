// test-tx and calibrate: the local modem's transmitter keyed with a test pattern, and the automatic
// search of its phase and gain registers.
#include <cstdio>

#include "cli/CliTexts.h"
#include "cli/CommandLine.h"
#include "cli/CommandSession.h"
#include "cli/Commands.h"
#include "cli/ExitCode.h"
#include "cli/JsonWriter.h"
#include "core/profile/ProfileFields.h"
#include "core/protocol/Commands.h"
#include "core/service/PhaseGainSearch.h"
#include "core/service/TestTransmit.h"

namespace tavik::cli {
namespace {

// Formats value as upper-case hexadecimal, zero-padded to at least digits. For example, Hex(0x1F,
// 2) is "1F" and Hex(5, 8) is "00000005"; a wider value is not cut.
std::string Hex(unsigned value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*X", digits, value);
    return text;
}

// A null interrupt flag counts as not interrupted.
bool Interrupted(const CommandContext& c) {
    return c.env.interrupted && c.env.interrupted->load();
}

}  // namespace

// All three options are checked before any connection, so a usage error never keys the
// transmitter. It then starts the session, reads the modem's profile, keys the transmitter and
// reports. A failed switch-on decides the exit code first; after that, an unacknowledged
// switch-off gives Refused.
int RunTestTx(CommandContext& c, const TestTxOptions& options) {
    const std::optional<int> level = PowerLevelFromText(options.power);
    if (!level)
        return Failure(c, exit_code::Usage,
                       Say("--power takes one of 0.25 0.50 1.00 1.50 2.00 2.50 3.00 3.50 (watts)"));
    const std::optional<uint32_t> pattern = PatternFromText(options.pattern);
    if (!pattern)
        return Failure(c, exit_code::Usage, Say("--pattern takes zeros, ones, alternating or 0xHHHHHHHH"));
    if (options.seconds < 1 || options.seconds > kTestTxMaxSeconds)
        return Failure(c, exit_code::Usage,
                       Say("--seconds takes 1 to %s", {std::to_string(kTestTxMaxSeconds)}));

    CommandSession session(c.env, c.options);
    int r = session.Start(false);
    if (r != exit_code::Done) {
        session.ReportFailure();
        return r;
    }
    // The power code and the offset the modem was calibrated with: its own profile's.
    Profile profile{};
    r = session.Outcome(session.Core().ReadProfile(profile));
    if (r != exit_code::Done) {
        session.ReportFailure();
        return r;
    }
    // The test signal combines the chosen level and pattern with the power code and offset taken
    // from the modem's own profile.
    const TestSignal signal = SignalFromProfile(profile, *level, *pattern);
    c.env.err << "tavikctl: "
              << Say("transmitter on at %s W (power code %s, offset %s), pattern 0x%s, %s s; Ctrl-C switches "
                     "it off",
                     {options.power, Hex(signal.powerCode, 2), std::to_string(int(signal.offset)),
                      Hex(signal.pattern, 8), std::to_string(options.seconds)})
              << "\n";
    // The notice is flushed before the transmission starts, because the run holds the program
    // until it ends.
    c.env.err.flush();

    // Seconds become milliseconds in 64 bits. The lambda lets the run end early on Ctrl-C.
    const TestRunOutcome run = RunTestTransmission(session.Core(), signal, int64_t(options.seconds) * 1000,
                                                   [&c] { return Interrupted(c); });
    // The warning mentions the modem's own limit only when the requested time is within
    // kTestTxModemLimitMs. On success, keyedMs becomes seconds with one decimal: 15234 ms prints
    // "15.2".
    if (run.switchedOffSent && !run.off.ok())
        c.env.err
            << "tavikctl: "
            << (options.seconds * 1000 <= kTestTxModemLimitMs
                    ? Say("the switch-off was not acknowledged: the transmitter may still be on until the "
                          "modem's own limit")
                    : Say("the switch-off was not acknowledged: the transmitter may still be on"))
            << "\n";
    else if (run.switchedOffSent)
        c.env.err << "tavikctl: "
                  << Say("transmitter off after %s s", {std::to_string(run.keyedMs / 1000) + "." +
                                                        std::to_string(run.keyedMs % 1000 / 100)})
                  << "\n";
    // The JSON object is written before the outcome is checked, so it appears even when switch-on
    // or switch-off failed.
    if (c.options.json) {
        JsonWriter j;
        j.BeginObject().Field("power", options.power).Field("powerCode", unsigned(signal.powerCode));
        j.Field("offset", int(signal.offset)).Field("pattern", "0x" + Hex(signal.pattern, 8));
        j.Field("keyedMs", (long long)run.keyedMs).FieldBool("switchedOff", run.off.ok()).EndObject();
        c.env.out << j.Text();
    }
    // A failed switch-on is turned into an exit code and reported through the session, like a
    // failure to start.
    if (!run.on.ok()) {
        r = session.Outcome(run.on);
        session.ReportFailure();
        return r;
    }
    if (!run.off.ok())
        return exit_code::Refused;
    return exit_code::Done;
}

// The session must start and the local hardware info request (flag::GetHwInfo) must succeed before
// the search runs. Either failure ends with the session's report.
int RunCalibrate(CommandContext& c) {
    CommandSession session(c.env, c.options);
    int r = session.Start(false);
    if (r == exit_code::Done)
        r = session.Local(flag::GetHwInfo);
    if (r != exit_code::Done) {
        session.ReportFailure();
        return r;
    }
    const PhaseGainResult result = RunPhaseGainCalibration(session.Core());
    // An incomplete search is reported as a job failure named "calibration", and nothing is
    // printed.
    if (!result.completed) {
        r = session.JobFailure(Say("calibration"));
        session.ReportFailure();
        return r;
    }
    if (c.options.json) {
        JsonWriter j;
        j.BeginObject().Field("phase", result.phase).Field("gain", result.gain).EndObject();
        c.env.out << j.Text();
    } else {
        // As the Calibration page shows them, and as numbers.
        c.env.out << "PHASE: " << Hex(unsigned(result.phase) & 0xFF, 1) << " (" << result.phase << ")\n";
        c.env.out << "GAIN: " << Hex(unsigned(result.gain) & 0xFF, 1) << " (" << result.gain << ")\n";
        c.env.err << "tavikctl: "
                  << Say("the modem uses the pair until it restarts; profile set Phase=... Gain=... keeps it")
                  << "\n";
    }
    return exit_code::Done;
}

// The test-tx handler captures o by reference. It therefore relies on line keeping that object for
// as long as commands can run.
void AddTestTxCommands(CommandLine& line) {
    auto& o = line.Keep<TestTxOptions>();
    CLI::App* s = line.App().add_subcommand(
        "test-tx", Say("key the transmitter with a test pattern; switched off at the end or on Ctrl-C"));
    s->add_option("--power", o.power,
                  Say("the power level in watts: 0.25 0.50 1.00 1.50 2.00 2.50 3.00 3.50"))
        ->required();
    s->add_option("--seconds", o.seconds, Say("how long, 1 to 3600 (default 15)"));
    s->add_option("--pattern", o.pattern, Say("zeros, ones, alternating (default) or 0xHHHHHHHH"));
    line.On(s, [&](CommandContext& c) { return RunTestTx(c, o); });
    line.On(line.App().add_subcommand("calibrate",
                                      Say("search the transmitter's phase and gain registers and set them")),
            RunCalibrate);
}

}  // namespace tavik::cli
