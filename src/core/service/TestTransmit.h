#pragma once
// Test transmissions of the local modem: the patterns and duration codes, the signal a profile gives
// for a power level, switching on and off, and the whole keyed run of the command-line tool. The
// session keeps count of a transmitter it keyed (ModemSession::TestTxKeyed), so that whoever ends the
// conversation can switch it off first.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/profile/Profile.h"
#include "core/session/ModemSession.h"

namespace tavik {

inline constexpr uint32_t kPatternZeros = 0x00000000u;
inline constexpr uint32_t kPatternOnes = 0xFFFFFFFFu;
inline constexpr uint32_t kPatternAlternating = 0xAAAAAAAAu;
// Duration codes (units of 15 ms): until switched off, off, and the 15-second test of the test mode.
inline constexpr uint16_t kTestTxContinuous = ModemSession::kTestTxEndless;
inline constexpr uint16_t kTestTxOff = ModemSession::kTestTxStop;
inline constexpr uint16_t kTestTxFifteenSeconds = 1000;
// The longest transmission the modem ends by itself.
inline constexpr int64_t kTestTxModemLimitMs = int64_t(kTestTxFifteenSeconds) * ModemSession::kTestTxUnitMs;

// The transmitter's exchanges: 1000 ms, messages shown, no login (the modem is logged in by then).
inline constexpr ExchangeOptions kTestTxExchange{1000, true, false};

// What goes on the air: the bit pattern, the power code and the frequency offset.
struct TestSignal {
    uint32_t pattern = kPatternAlternating;
    uint8_t powerCode = 0;
    int8_t offset = 0;
};

// Four bytes, most significant first, into one pattern word (the calibration page's own pattern).
uint32_t PatternFromBytes(uint8_t b3, uint8_t b2, uint8_t b1, uint8_t b0);
// "zeros", "ones", "alternating" or "0x" and one to eight hexadecimal digits.
std::optional<uint32_t> PatternFromText(std::string_view text);
// "0.25" … "3.50" as the Air page lists them: level 0 to 7.
std::optional<int> PowerLevelFromText(std::string_view text);
// The modem's own calibration for a level: PowerCal of the level and TxFreqCorr.
TestSignal SignalFromProfile(const Profile& profile, int level, uint32_t pattern);
// The duration code of a transmission of ms: the modem's own limit up to 15 s, rounded up to whole
// units; beyond it no limit (the sender then switches off itself).
uint16_t TestTxDurationFor(int64_t ms);

LinkResult SwitchTestTxOn(ModemSession& session, uint16_t duration, const TestSignal& signal,
                          const ExchangeOptions& options = kTestTxExchange);
// The switch-off, sent even from a conversation that is being given up (Ctrl-C, a window closing):
// the stop flag and a cancel are set aside for it and put back afterwards.
LinkResult SwitchTestTxOffNow(ModemSession& session, const ExchangeOptions& options = kTestTxExchange);

struct TestRunOutcome {
    LinkResult on;
    LinkResult off;
    bool switchedOffSent = false;  // a switch-off went out (after any switch-on that was written)
    bool stopped = false;          // stop() ended the wait early
    int64_t keyedMs = 0;           // from the switch-on's answer to the switch-off
};

// Keys the transmitter for ms, looking at stop() every 50 ms of the clock, then switches it off. The
// switch-off goes out whatever became of the switch-on (an unanswered one may still have keyed it),
// unless the switch-on could not even be written.
TestRunOutcome RunTestTransmission(ModemSession& session, const TestSignal& signal, int64_t ms,
                                   const std::function<bool()>& stop);

}  // namespace tavik
