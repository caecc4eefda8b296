// test-tx and calibrate: the local modem's transmitter keyed with a test pattern, and the automatic
// search of its phase and gain registers.
#include <cstdio>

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

int Failure(CommandContext& c, int code, const std::string& text) {
    c.env.err << "tavikctl: " << text << "\n";
    return code;
}

std::string Hex(unsigned value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*X", digits, value);
    return text;
}

bool Interrupted(const CommandContext& c) {
    return c.env.interrupted && c.env.interrupted->load();
}

}  // namespace

int RunTestTx(CommandContext& c, const TestTxOptions& options) {
    const std::optional<int> level = PowerLevelFromText(options.power);
    if (!level)
        return Failure(c, exit_code::Usage,
                       "--power takes one of 0.25 0.50 1.00 1.50 2.00 2.50 3.00 3.50 (watts)");
    const std::optional<uint32_t> pattern = PatternFromText(options.pattern);
    if (!pattern)
        return Failure(c, exit_code::Usage, "--pattern takes zeros, ones, alternating or 0xHHHHHHHH");
    if (options.seconds < 1 || options.seconds > kTestTxMaxSeconds)
        return Failure(c, exit_code::Usage, "--seconds takes 1 to " + std::to_string(kTestTxMaxSeconds));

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
    const TestSignal signal = SignalFromProfile(profile, *level, *pattern);
    c.env.err << "tavikctl: transmitter on at " << options.power << " W (power code "
              << Hex(signal.powerCode, 2) << ", offset " << int(signal.offset) << "), pattern 0x"
              << Hex(signal.pattern, 8) << ", " << options.seconds << " s; Ctrl-C switches it off\n";
    c.env.err.flush();

    const TestRunOutcome run = RunTestTransmission(session.Core(), signal, int64_t(options.seconds) * 1000,
                                                   [&c] { return Interrupted(c); });
    if (run.switchedOffSent && !run.off.ok())
        c.env.err << "tavikctl: the switch-off was not acknowledged: the transmitter may still be on"
                  << (options.seconds * 1000 <= kTestTxModemLimitMs ? " until the modem's own limit" : "")
                  << "\n";
    else if (run.switchedOffSent)
        c.env.err << "tavikctl: transmitter off after " << run.keyedMs / 1000 << "."
                  << run.keyedMs % 1000 / 100 << " s\n";
    if (c.options.json) {
        JsonWriter j;
        j.BeginObject().Field("power", options.power).Field("powerCode", unsigned(signal.powerCode));
        j.Field("offset", int(signal.offset)).Field("pattern", "0x" + Hex(signal.pattern, 8));
        j.Field("keyedMs", (long long)run.keyedMs).FieldBool("switchedOff", run.off.ok()).EndObject();
        c.env.out << j.Text();
    }
    if (!run.on.ok()) {
        r = session.Outcome(run.on);
        session.ReportFailure();
        return r;
    }
    if (!run.off.ok())
        return exit_code::Refused;
    return exit_code::Done;
}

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
    if (!result.completed) {
        r = session.JobFailure("calibration");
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
        c.env.err << "tavikctl: the modem uses the pair until it restarts; profile set Phase=... Gain=... "
                     "keeps it\n";
    }
    return exit_code::Done;
}

}  // namespace tavik::cli
