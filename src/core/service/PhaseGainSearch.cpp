#include "core/service/PhaseGainSearch.h"

#include <algorithm>

#include "core/protocol/Commands.h"
#include "core/session/ModemSession.h"

namespace tavik {

int PhaseGainStep(int l2, int l1, int l0, int m1, int m2, int s) {
    const int d = 2 * (l2 + m2 - l0) - l1 - m1;
    int m;
    if (d > 0)
        m = (7 * s * (2 * (m2 - l2) + m1 - l1)) / (10 * d);  // C++ division truncates towards zero
    else
        m = (m1 + m2 > l1 + l2) ? s : -s;
    return std::clamp(m, -s, s);
}

namespace {

// The five samples of one axis around centre c: c+2s (capped at 127), c+s, c, c-s, c-2s.
bool Sweep(const LevelProbe& probe, bool phaseAxis, int centre, int other, int s, int levels[5], int& count) {
    const int offsets[5] = {std::min(centre + 2 * s, 127), centre + s, centre, centre - s, centre - 2 * s};
    for (int i = 0; i < 5; ++i) {
        const int a = phaseAxis ? offsets[i] : other;
        const int b = phaseAxis ? other : offsets[i];
        ++count;
        if (!probe(a, b, levels[i]))
            return false;
    }
    return true;
}

}  // namespace

PhaseGainResult SearchPhaseGain(const LevelProbe& probe) {
    PhaseGainResult r;
    int p = 0, g = 0;
    for (int s = 64; s >= 1; s /= 2) {
        int lv[5];
        if (!Sweep(probe, true, p, g, s, lv, r.measurements))
            return r;
        p += PhaseGainStep(lv[0], lv[1], lv[2], lv[3], lv[4], s);
        if (!Sweep(probe, false, g, p, s, lv, r.measurements))
            return r;
        g += PhaseGainStep(lv[0], lv[1], lv[2], lv[3], lv[4], s);
    }
    r.completed = true;
    r.phase = p;
    r.gain = g;
    return r;
}

PhaseGainResult RunPhaseGainCalibration(ModemSession& session) {
    // Short waits, messages shown, no logins: the calibration runs on a modem that is logged in.
    // The registers are the local modem's, whatever modem the session is configuring.
    constexpr ExchangeOptions kQuick{100, true, false};
    if (!session.ExchangeLocal(flag::GetProfile, kQuick).ok())
        return {};
    PhaseGainResult r = SearchPhaseGain([&](int a, int b, int& level) {
        if (!session.SetPhaseGain(a, b, kQuick).ok())
            return false;
        if (!session.ExchangeLocal(flag::GetHwInfo, kQuick).ok())
            return false;
        level = session.LocalAnswer().hw_level;
        return true;
    });
    if (!r.completed)
        return r;
    session.SetPhaseGain(r.phase, r.gain, kQuick);
    return r;
}

}  // namespace tavik
