#pragma once
// One simulated modem: what it stores (profile, password key, firmware version, firmware store, service
// strings, air journal), what it measures (clock, statistics, temperatures, levels) and its restarts.
// The commands it executes are in CommandExecutor; its line in ModemLine; the air in AirNetwork.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <utility>

#include "core/profile/Profile.h"
#include "sim/AirJournal.h"
#include "sim/FirmwareStore.h"
#include "sim/ModemSetup.h"
#include "sim/Session.h"

namespace tavik::sim {

class Modem {
  public:
    static constexpr int64_t kBootMs = 2000;          // restart until the modem hears again
    static constexpr int64_t kRebootDelayMs = 5000;   // ReqReboot acknowledgement until the restart
    static constexpr int64_t kInstallDelayMs = 3000;  // installed firmware until the restart
    static constexpr std::size_t kStringBlock = 128;
    static constexpr uint32_t kMemorySize = 0x10000;

    explicit Modem(const ModemSetup& setup);
    Modem(const Modem&) = delete;
    Modem& operator=(const Modem&) = delete;

    uint16_t Id() const { return profile.MYID; }
    // Firmware number of the running firmware (major x 100 + minor): fixes the text form and the block
    // limit until the next restart, even after a new image has been installed.
    uint32_t RunningFwNumber() const { return runningFwNumber_; }
    uint32_t MaxUpdateBlocks() const { return runningFwNumber_ >= 106 ? 8 : 6; }

    // The simulation's time origin; called once before anything else happens.
    void Start(int64_t nowMs);
    // Runs the modem's timers up to nowMs (scheduled restarts, background air traffic, test transmitter).
    // True when the challenge that follows a restart falls due now (the line sends it).
    bool Advance(int64_t nowMs);
    // Time of the next timer that changes what the modem sends; INT64_MAX when none.
    int64_t NextTimerMs() const;

    // Restart now. byPower counts a power-up, otherwise a reset. bootMs: how long it is deaf.
    void Restart(int64_t nowMs, bool byPower, int64_t bootMs = kBootMs);
    void ScheduleRestart(int64_t atMs, bool clearStore);
    bool Booting(int64_t nowMs) const { return nowMs < bootUntilMs_; }

    uint32_t ClockSeconds(int64_t nowMs) const;
    // 5 ms units since 28 July 2001, wrapping at 32 bits.
    uint32_t JournalStamp(int64_t nowMs) const;
    uint32_t RunTimeUnits(int64_t nowMs) const;
    void ClearStatistics(uint32_t mask, int64_t nowMs);
    uint8_t TemperatureRaw(int64_t nowMs) const;
    uint8_t TempBRaw(int64_t nowMs) const;
    uint8_t HwStatus(int64_t nowMs) const;
    uint8_t HwLevel();
    // 0xFFFF: until switched off; 0 or 1: off; otherwise units of 15 ms.
    void SetTestTransmitter(uint16_t duration, int64_t nowMs);
    bool Transmitting(int64_t nowMs) const { return nowMs < testTxUntilMs_; }
    void SetCalibrationRegisters(int8_t phase, int8_t gain);

    uint8_t MemoryByte(uint32_t address) const;
    std::array<uint8_t, 16> FixedBlock(uint8_t kind) const;
    std::array<uint8_t, kStringBlock> String(uint8_t selector) const;
    void SetString(uint8_t selector, const uint8_t* text);

    // level: the received level to log; none: a random one.
    void Journal(AirJournal::Direction direction, uint8_t type, uint16_t peer, uint8_t length, int64_t nowMs,
                 std::optional<int8_t> level = std::nullopt);
    // The level a heard station is received at, at that time: its level, drift, noise and now and then a
    // fade.
    int8_t HeardLevel(const HeardPeer& peer, int64_t atMs);
    // The same for a station by ID: none when this modem is not told how it hears it.
    std::optional<int8_t> LevelOf(uint16_t station, int64_t atMs);

    // What the modem stores. The firmware store, strings and key survive restarts and updates.
    Profile profile;
    Session session;
    std::array<uint8_t, 4> version;
    FirmwareStore store;
    std::map<uint8_t, std::array<uint8_t, kStringBlock>> strings;
    // A modem that mixes up its service strings: GetString of the first selector is answered with the
    // block and the selector of the second. Equal selectors: nothing is mixed up.
    std::pair<uint8_t, uint8_t> misfiledString{0, 0};
    AirJournal journal;
    // A modem whose firmware has its own ideas about some fields: called after every SetProfile with the
    // record as written (which it may change) and the one before. Empty: the record is kept as written.
    std::function<void(Profile& written, const Profile& before)> profileWritten;
    bool inRange = true;
    std::mt19937 rng;
    std::vector<HeardPeer> hears;

    uint16_t powerOnCount = 1;
    uint16_t resetCount = 0;
    uint16_t authErrorCount = 0;
    int8_t tempCorrection = -2;
    // Where the transmitter's residual level is smallest.
    int8_t bestPhase = 0x1B;
    int8_t bestGain = -0x2D;
    int8_t phase = 0;
    int8_t gain = 0;
    // The last SetTestTx as it arrived, and how many came (for the bench and the tests).
    struct TestTxRequest {
        uint16_t duration = 0;
        uint32_t pattern = 0;
        uint8_t powerCode = 0;
        int8_t offset = 0;
    };
    TestTxRequest lastTestTx;
    uint32_t testTxRequests = 0;
    bool calibrating = false;  // a SetCCRegs since the last restart
    int rssiMeanRaw = 26;
    uint32_t restarts = 0;  // every restart, so that owners notice one

  private:
    void GenerateTraffic(int64_t nowMs);
    // One record of the traffic of others on the air, heard or sent at atMs.
    void AddTrafficRecord(int64_t atMs);

    uint32_t clockStart_;
    int64_t originMs_ = 0;
    int64_t trafficOriginMs_ = 0;  // the first background record's time (the journal's fill goes back)
    int64_t runBaseMs_ = 0;  // run time counted before runFromMs_
    int64_t runFromMs_ = 0;
    int64_t bootUntilMs_ = 0;
    int64_t challengeAtMs_ = INT64_MAX;
    int64_t restartAtMs_ = INT64_MAX;
    bool clearStoreAtRestart_ = false;
    int64_t testTxUntilMs_ = 0;
    uint32_t runningFwNumber_;
    double journalRate_;
    unsigned journalFill_;
    int64_t trafficFromMs_ = 0;
    uint8_t sequence_ = 0;
};

}  // namespace tavik::sim
