/*
 * Simulates one modem's stored state and measurements against a clock the caller supplies in
 * milliseconds. Start sets the time origins and back-fills the journal. Advance then runs
 * background traffic, a restart that has fallen due and the challenge timer that follows a
 * restart; NextTimerMs reports when the next of these falls due. Clock, run time and temperatures
 * are derived from the stored origins and nowMs, and the member rng feeds all noise and traffic.
 */
#include "sim/Modem.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tavik::sim {

namespace {

// Major times 100 plus minor, from the first two version bytes: version {1, 6, x, x} gives 106.
uint32_t FwNumber(const std::array<uint8_t, 4>& version) {
    return version[0] * 100u + version[1];
}

// Scales by 128/165 after a 50-degree offset, clamped to a byte: 24 degrees gives 74 * 128 / 165 =
// 57.
uint8_t RawOfCelsius(int celsius) {
    return uint8_t(std::clamp((celsius + 50) * 128 / 165, 0, 255));
}

}  // namespace

Modem::Modem(const ModemSetup& setup)
    : profile(setup.profile ? *setup.profile : DefaultSimProfile(setup.id)),
      version(setup.version),
      journal(setup.ringSize),
      inRange(setup.inRange),
      rng(setup.seed),
      clockStart_(setup.clockStart),
      runningFwNumber_(FwNumber(setup.version)),
      journalRate_(setup.journalRate),
      journalFill_(setup.journalFill) {
    hears = setup.hears;
    profile.MYID = setup.id;
    session.SetPasswordKey(PasswordKey(setup.password));
}

void Modem::Start(int64_t nowMs) {
    originMs_ = nowMs;
    runFromMs_ = nowMs;
    trafficFromMs_ = nowMs;
    // The back-filled records reach journalFill_ seconds into the past, so the traffic origin used
    // for silence and level drift starts there.
    trafficOriginMs_ = nowMs - int64_t(journalFill_) * 1000;
    // A modem that has been on the air for a while: a second between records, so that every one of them
    // shows a time of its own and a reader can tell a repeated or a missing one.
    for (unsigned i = journalFill_; i > 0; --i)
        AddTrafficRecord(nowMs - int64_t(i) * 1000);
}

void Modem::Restart(int64_t nowMs, bool byPower, int64_t bootMs) {
    runBaseMs_ += nowMs - runFromMs_;
    runFromMs_ = nowMs;
    if (byPower) {
        ++powerOnCount;
    } else {
        ++resetCount;
    }
    ++restarts;
    if (clearStoreAtRestart_)
        store.Clear();
    clearStoreAtRestart_ = false;
    restartAtMs_ = INT64_MAX;
    session.Reset();
    // Only now does an installed image's version become the running one, which changes the text
    // form and the block limit.
    runningFwNumber_ = FwNumber(version);
    testTxUntilMs_ = 0;
    calibrating = false;
    phase = gain = 0;
    bootUntilMs_ = nowMs + bootMs;
    // The modem stays deaf for bootMs, and its challenge falls due at the moment it can hear
    // again.
    challengeAtMs_ = nowMs + bootMs;
}

void Modem::ScheduleRestart(int64_t atMs, bool clearStore) {
    restartAtMs_ = std::min(restartAtMs_, atMs);
    clearStoreAtRestart_ = clearStoreAtRestart_ || clearStore;
}

bool Modem::Advance(int64_t nowMs) {
    GenerateTraffic(nowMs);
    // Restarts at the scheduled time rather than nowMs, so boot end and challenge are timed from
    // when the restart was due. Traffic up to nowMs is generated first.
    if (nowMs >= restartAtMs_)
        Restart(restartAtMs_, false);
    if (nowMs >= challengeAtMs_) {
        challengeAtMs_ = INT64_MAX;
        return true;
    }
    return false;
}

int64_t Modem::NextTimerMs() const {
    return std::min(restartAtMs_, challengeAtMs_);
}

uint32_t Modem::ClockSeconds(int64_t nowMs) const {
    return clockStart_ + uint32_t((nowMs - originMs_) / 1000);
}

uint32_t Modem::JournalStamp(int64_t nowMs) const {
    // Each second of clockStart_ is 200 units, widened to 64 bits before the 32-bit wrap; 1.5 s
    // after the origin adds 300.
    return uint32_t(uint64_t(clockStart_) * 200 + uint64_t((nowMs - originMs_) / 5));
}

uint32_t Modem::RunTimeUnits(int64_t nowMs) const {
    return uint32_t((runBaseMs_ + nowMs - runFromMs_) / 30000);
}

void Modem::ClearStatistics(uint32_t mask, int64_t nowMs) {
    // Bit 0 resets run time, bit 1 the power-on count, bit 2 the reset count and bit 3 the
    // authentication errors; other bits do nothing.
    if (mask & 1) {
        runBaseMs_ = 0;
        runFromMs_ = nowMs;
    }
    if (mask & 2)
        powerOnCount = 0;
    if (mask & 4)
        resetCount = 0;
    if (mask & 8)
        authErrorCount = 0;
}

uint8_t Modem::TemperatureRaw(int64_t nowMs) const {
    // Warms up from 24 to 31 degrees over the first quarter of an hour and stays there.
    const int64_t up = std::min<int64_t>((nowMs - runFromMs_) / 128571, 7);
    return RawOfCelsius(24 + int(up));
}

uint8_t Modem::TempBRaw(int64_t nowMs) const {
    return RawOfCelsius(28 + int(std::min<int64_t>((nowMs - runFromMs_) / 90000, 10)) +
                        (Transmitting(nowMs) ? 6 : 0));
}

uint8_t Modem::HwStatus(int64_t nowMs) const {
    return Transmitting(nowMs) ? 0x01 : 0x00;
}

uint8_t Modem::HwLevel() {
    std::uniform_int_distribution<int> noise(-2, 2);
    if (!calibrating)
        return uint8_t(std::clamp(rssiMeanRaw + noise(rng), 0, 255));
    const int dp = phase - bestPhase;
    const int dg = gain - bestGain;
    // Grows with the squared distance from the best phase and gain. Phase 10 off with gain on
    // target gives 6 + 100 / 48 = 8, before noise halved to -1..+1.
    const int level = 6 + (dp * dp + dg * dg) / 48 + noise(rng) / 2;
    return uint8_t(std::clamp(level, 0, 255));
}

void Modem::SetTestTransmitter(uint16_t duration, int64_t nowMs) {
    if (duration == 0xFFFF) {
        testTxUntilMs_ = INT64_MAX;
    } else if (duration <= 1) {
        testTxUntilMs_ = 0;
    } else {
        testTxUntilMs_ = nowMs + int64_t(duration) * 15;
    }
}

void Modem::SetCalibrationRegisters(int8_t p, int8_t g) {
    phase = p;
    gain = g;
    calibrating = true;
}

uint8_t Modem::MemoryByte(uint32_t address) const {
    if (address >= kMemorySize)
        return 0xFF;
    // The modem's memory holds its stored profile at 0x0100; elsewhere a fixed pattern of its own.
    if (address >= 0x100 && address < 0x100 + kProfileHostSize) {
        uint8_t host[kProfileHostSize];
        ProfileToHost(profile, host);
        return host[address - 0x100];
    }
    return uint8_t((address * 37u) ^ (address >> 8) ^ Id());
}

std::array<uint8_t, 16> Modem::FixedBlock(uint8_t kind) const {
    std::array<uint8_t, 16> block{};
    for (std::size_t i = 0; i < block.size(); ++i)
        block[i] = uint8_t(kind * 16 + i) ^ uint8_t(Id() >> (i % 2 * 8));
    return block;
}

std::array<uint8_t, Modem::kStringBlock> Modem::String(uint8_t selector) const {
    // Bits 0x88 of the selector are ignored, so selectors that differ only there share one block.
    // A block never set reads as zeros.
    auto it = strings.find(selector & 0x77);
    if (it == strings.end())
        return {};
    return it->second;
}

void Modem::SetString(uint8_t selector, const uint8_t* text) {
    auto& block = strings[selector & 0x77];
    std::memcpy(block.data(), text, block.size());
}

void Modem::Journal(AirJournal::Direction direction, uint8_t type, uint16_t peer, uint8_t length,
                    int64_t nowMs, std::optional<int8_t> heard) {
    // Anything but Received counts as sent, and sent records get level 0 and 0xFF in the last
    // byte. Received ones get the given level or a random -100..-60, and one time in four a random
    // last byte.
    const bool sent = direction != AirJournal::Received;
    std::uniform_int_distribution<int> random(-100, -60);
    const auto level = [&](std::mt19937& r) { return heard ? int(*heard) : random(r); };
    // The first address word is where the frame went, the second where it came from.
    journal.Add(AirJournal::Make(JournalStamp(nowMs), sent ? peer : Id(), sent ? Id() : peer, direction, type,
                                 length, uint8_t(sequence_++ * 0x11), uint8_t(rng()),
                                 sent ? 0 : int8_t(level(rng)), uint8_t(rng() & 0x9F), uint8_t(rng() & 0xF1),
                                 sent || rng() % 4 ? 0xFF : uint8_t(rng() & 0x7F)));
}

void Modem::GenerateTraffic(int64_t nowMs) {
    if (journalRate_ <= 0)
        return;
    // Records come every 1000/rate ms on a grid counted from trafficFromMs_. At rate 2 with 1300
    // ms elapsed, two records land at +500 and +1000 and the grid moves 1000 ms.
    const double period = 1000.0 / journalRate_;
    // More than a ring's worth at once would only overwrite itself.
    int64_t due = int64_t((nowMs - trafficFromMs_) / period);
    // After a long gap only a ring's worth is written, with the grid moved so that the last record
    // falls at nowMs.
    if (due > journal.Size()) {
        trafficFromMs_ = nowMs - int64_t(journal.Size() * period);
        due = journal.Size();
    }
    for (int64_t i = 0; i < due; ++i)
        AddTrafficRecord(trafficFromMs_ + int64_t(period * double(i + 1)));
    trafficFromMs_ += int64_t(period * double(due));
}

int8_t Modem::HeardLevel(const HeardPeer& peer, int64_t atMs) {
    constexpr double kPi = 3.14159265358979;
    // Drift follows a 10-minute sine from the traffic origin, its phase shifted by the peer's ID
    // so that peers do not swing together.
    const double t = double(atMs - trafficOriginMs_) / 600000.0;
    double level = peer.levelDbm + peer.driftDb * std::sin(2 * kPi * t + peer.id);
    level += std::uniform_int_distribution<int>(-2, 2)(rng);
    if (rng() % 12 == 0)
        level -= 12;  // a fade
    return int8_t(std::clamp(int(std::lround(level)), -128, 0));
}

std::optional<int8_t> Modem::LevelOf(uint16_t station, int64_t atMs) {
    for (const HeardPeer& peer : hears)
        if (peer.id == station)
            return HeardLevel(peer, atMs);
    return std::nullopt;
}

void Modem::AddTrafficRecord(int64_t atMs) {
    static constexpr uint8_t kTypes[] = {1, 1, 1, 2, 2, 3, 5, 6, 6, 7, 8, 12, 13, 14, 16};
    const uint8_t type = kTypes[rng() % sizeof kTypes];
    if (!hears.empty()) {
        const HeardPeer& peer = hears[rng() % hears.size()];
        const bool silent = peer.silentAfterS >= 0 && atMs - trafficOriginMs_ >= peer.silentAfterS * 1000;
        const unsigned pick = rng() % 20;
        // Otherwise 3 in 20 are attempts, 5 in 20 transmissions and 12 in 20 receptions at the
        // peer's current level.
        if (silent || pick < 3)
            Journal(AirJournal::Attempt, type, peer.id, uint8_t(rng()), atMs);
        else if (pick < 8)
            Journal(AirJournal::Transmitted, type, peer.id, uint8_t(rng()), atMs);
        else
            Journal(AirJournal::Received, type, peer.id, uint8_t(rng()), atMs, HeardLevel(peer, atMs));
        return;
    }
    const auto direction = AirJournal::Direction(rng() % 5 == 0 ? 2 : rng() % 2);
    Journal(direction, type, uint16_t(0x0100 + rng() % 8), uint8_t(rng()), atMs);
}

}  // namespace tavik::sim
