#pragma once
// Automatic search of the transmitter's phase and gain correction registers: sweep five samples on
// each axis, fit a parabola, step towards its vertex, halve the step, seven passes.

#include <cstdint>
#include <functional>

namespace tavik {

class ModemSession;

// Levels at offsets +2s, +s, 0, -s, -2s. The move, clamped to -s..s.
int PhaseGainStep(int l2, int l1, int l0, int m1, int m2, int s);

struct PhaseGainResult {
    bool completed = false;
    int phase = 0;
    int gain = 0;
    int measurements = 0;
};

// One measurement: set the registers, read the level. Empty when an exchange failed.
using LevelProbe = std::function<bool(int phase, int gain, int& level)>;

// The search over any probe (the pure part, shared by the tests and the command-line tool).
PhaseGainResult SearchPhaseGain(const LevelProbe& probe);
// The whole run on the session's modem: presence check, the search, the final SetCCRegs.
PhaseGainResult RunPhaseGainCalibration(ModemSession& session);

}  // namespace tavik
