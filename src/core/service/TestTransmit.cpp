/*
 * Parses pattern and power-level texts, and derives the signal and the duration code for a test
 * transmission. It keys and unkeys the local modem's transmitter through ModemSession.
 * RunTestTransmission ties these together: a switch-on with the duration code, then a wait checked
 * in 50 ms slices of the session clock, then SwitchTestTxOffNow. That switch-off lifts the
 * session's stop flag and cancel for its one exchange and restores them afterwards.
 */
#include "core/service/TestTransmit.h"

#include <algorithm>
#include <cctype>

#include "core/profile/ProfileFields.h"

namespace tavik {

uint32_t PatternFromBytes(uint8_t b3, uint8_t b2, uint8_t b1, uint8_t b0) {
    return (uint32_t(b3) << 24) | (uint32_t(b2) << 16) | (uint32_t(b1) << 8) | b0;
}

std::optional<uint32_t> PatternFromText(std::string_view text) {
    if (text == "zeros")
        return kPatternZeros;
    if (text == "ones")
        return kPatternOnes;
    if (text == "alternating")
        return kPatternAlternating;
    // "0x" needs one to eight digits after it, so the size is 3 to 10. A bare "0x" is refused.
    if (text.size() < 3 || text.size() > 10 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X'))
        return std::nullopt;
    uint32_t value = 0;
    for (char c : text.substr(2)) {
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return std::nullopt;
        // One nibble per digit: "0x1F" gives 1, then 0x1F = 31. Eight digits fill exactly 32 bits.
        value = value << 4 | uint32_t(std::isdigit(static_cast<unsigned char>(c))
                                          ? c - '0'
                                          : std::tolower(static_cast<unsigned char>(c)) - 'a' + 10);
    }
    return value;
}

std::optional<int> PowerLevelFromText(std::string_view text) {
    // The level is the exact text's index in kTxPowerValues.
    const auto found = std::find(kTxPowerValues.begin(), kTxPowerValues.end(), text);
    if (found == kTxPowerValues.end())
        return std::nullopt;
    return int(found - kTxPowerValues.begin());
}

TestSignal SignalFromProfile(const Profile& profile, int level, uint32_t pattern) {
    TestSignal s;
    s.pattern = pattern;
    // A level outside 0..7 is clamped: 9 reads PowerCal[7].
    s.powerCode = profile.PowerCal[std::size_t(std::clamp(level, 0, 7))];
    s.offset = profile.TxFreqCorr;
    return s;
}

uint16_t TestTxDurationFor(int64_t ms) {
    if (ms > kTestTxModemLimitMs)
        return kTestTxContinuous;
    // Rounded up to whole units: with 15 ms units, 100 ms gives (100 + 14) / 15 = 7.
    const int64_t units = (ms + ModemSession::kTestTxUnitMs - 1) / ModemSession::kTestTxUnitMs;
    // 0 and 1 would switch off.
    return uint16_t(std::max<int64_t>(units, 2));
}

LinkResult SwitchTestTxOn(ModemSession& session, uint16_t duration, const TestSignal& signal,
                          const ExchangeOptions& options) {
    return session.SetTestTx(duration, signal.pattern, signal.powerCode, signal.offset, options);
}

LinkResult SwitchTestTxOffNow(ModemSession& session, const ExchangeOptions& options) {
    // ExchangeLocal returns Cancelled without sending while the session is cancelled, so the state
    // is saved and cleared for this exchange.
    const std::atomic<bool>* stop = session.StopFlag();
    const bool cancelled = session.Cancelled();
    session.SetStopFlag(nullptr);
    session.Resume();
    const LinkResult r = session.SwitchOffTestTx(options);
    // Restored so the caller's stop and cancel still hold afterwards.
    session.SetStopFlag(stop);
    if (cancelled)
        session.Cancel();
    return r;
}

TestRunOutcome RunTestTransmission(ModemSession& session, const TestSignal& signal, int64_t ms,
                                   const std::function<bool()>& stop) {
    TestRunOutcome out;
    Clock& clock = session.GetClock();
    out.on = SwitchTestTxOn(session, TestTxDurationFor(ms), signal);
    // Nothing was written, so no switch-off is sent; off and keyedMs keep their defaults.
    if (out.on.status == LinkStatus::PortFailed)
        return out;
    const int64_t start = clock.NowMs();
    // The wait happens only after an answered switch-on. Any other result goes straight to the
    // switch-off.
    if (out.on.ok()) {
        constexpr int64_t kLookMs = 50;
        for (;;) {
            if (stop && stop()) {
                out.stopped = true;
                break;
            }
            // Recomputed from the clock on each pass. Each sleep is min(left, 50) ms, so the wait
            // ends close to ms.
            const int64_t left = ms - (clock.NowMs() - start);
            if (left <= 0)
                break;
            clock.SleepMs(std::min(left, kLookMs));
        }
    }
    out.keyedMs = clock.NowMs() - start;
    out.off = SwitchTestTxOffNow(session);
    out.switchedOffSent = true;
    return out;
}

}  // namespace tavik
