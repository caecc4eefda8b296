#pragma once
// The serial line of a simulated modem: what the configurator writes goes in, what the modem sends comes
// out, and time is whatever the caller says it is (milliseconds of any monotonic origin, never going
// back). The line owns the air network (the local modem and the remote ones) and guards all of it with
// one mutex, so a device on a worker thread and a test on the main thread can both use it.
//
//   tavik::sim::ModemLine line;                       // local modem ID 0x0001, no password, firmware 1.6
//   tavik::sim::ModemLine line(setup);                // as set up (see ModemSetup)
//   line.Locked([](tavik::sim::AirNetwork& net) { net.AddRemote(...); });

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <string>

#include "sim/AirNetwork.h"
#include "sim/FrameReader.h"
#include "sim/ModemSetup.h"

namespace tavik::sim {

// Faults for robustness tests. Rates are probabilities in 0..1 per frame.
struct LineFaults {
    double noise = 0;        // random characters (never a frame start) before an answer
    double corrupt = 0;      // one character of an answer changed
    double drop = 0;         // an answer swallowed
    long silentAfter = -1;   // after N requests nothing is answered any more (-1: never)
    long restartAfter = -1;  // after N requests the modem restarts as after a power cut (-1: never)
    // Per character, in both directions, as a real line damages them: mostly one flipped bit of the
    // seven, sometimes a character lost or doubled.
    double lineNoise = 0;
    double corruptId = 0;  // one hex digit of an answer's ID changed (no checksum covers it)
    uint32_t seed = 1;
};

class ModemLine {
  public:
    explicit ModemLine(const ModemSetup& local = ModemSetup{});
    ModemLine(const ModemLine&) = delete;
    ModemLine& operator=(const ModemLine&) = delete;

    // Characters the configurator writes; they arrive at nowMs.
    void Receive(const char* data, std::size_t count, int64_t nowMs);
    // Runs everything that falls due up to nowMs (restarts, challenges, remote sessions).
    void Advance(int64_t nowMs);
    // Number of characters the modem has put on the line by nowMs and nobody has read yet.
    std::size_t Available(int64_t nowMs);
    // Moves up to capacity of those characters into out.
    std::size_t Take(char* out, std::size_t capacity, int64_t nowMs);
    // Forgets what has arrived by nowMs (a purge of the receiving side); characters still on their way
    // (pacing) keep coming.
    void DiscardArrived(int64_t nowMs);
    // When something next happens on its own: a character arrives or a timer of the modem runs out.
    // INT64_MAX when nothing is pending.
    int64_t NextEventMs();

    // 0 sends at once; otherwise N baud at 9 bits per character (7N1 with start and stop bits).
    void SetBaud(long baud);
    // Cuts what the modem sends into pieces at random points, as a serial adapter hands a line over to
    // the program a few characters at a time: the part after a cut comes 1 to 4 ms after the character
    // before it, however fast the line. About a third of the frames are cut between their LF and CR, so a
    // reader meets a frame whose terminator is not all there. The same seed cuts at the same places. Off
    // by default; works with and without a baud rate.
    void SetSplit(bool split, uint32_t seed = 1);
    // With a baud rate set, what the configurator writes also takes its wire time to arrive, as on a real
    // line (a pseudo-terminal delivers a whole request at once). Off by default.
    void SetRequestPacing(bool pace);
    void SetFaults(const LineFaults& faults);
    // Switches the local modem off and on now (a power cut): statistics count a power-up, and the
    // challenge follows about 2 s later.
    void PowerCycle(int64_t nowMs);
    // Called with one line per frame, key bytes never included; empty to switch off.
    void SetTrace(std::function<void(const std::string&)> trace);
    // A line has one end for the configurator: a device claims it while open.
    bool Claim();
    void Release();
    // Requests seen so far (well-formed frames of any kind).
    long RequestCount();

    // Runs f with the line locked, on the air network. It does not move the line's time: call Advance
    // first when what f changes must not apply to events that are already due.
    template <class F>
    auto Locked(F&& f) {
        std::lock_guard<std::mutex> guard(mutex_);
        return f(network_);
    }

  private:
    struct Pending {
        int64_t at;
        char c;
    };
    void AdvanceLocked(int64_t nowMs);
    // Characters that have arrived at nowMs go to the modem.
    void FeedLocked(const char* data, std::size_t count, int64_t nowMs);
    std::size_t AvailableLocked(int64_t nowMs) const;
    void HandleFrame(const ReadFrame& frame, int64_t nowMs);
    void SendChallenge(int64_t nowMs, const char* why);
    void PowerCycleLocked(int64_t nowMs);
    void Send(const std::string& text, int64_t nowMs, bool isAnswer);
    // The line's own damage (lineNoise) to characters on their way.
    std::string Damaged(const char* data, std::size_t count);
    // The cuts of SetSplit in the characters queued from out_[first] on.
    void CutLocked(std::size_t first);
    void TraceLine(const std::string& line);

    std::mutex mutex_;
    AirNetwork network_;
    FrameReader reader_;
    std::deque<Pending> out_;
    double lineFreeAtMs_ = 0;
    // Written by the configurator and still on their way (request pacing): each chunk arrives whole when
    // its last character would.
    std::deque<std::pair<int64_t, std::string>> in_;
    double inFreeAtMs_ = 0;
    bool paceRequests_ = false;
    int64_t now_ = INT64_MIN;
    long baud_ = 0;
    bool split_ = false;
    std::mt19937 splitRng_;
    LineFaults faults_;
    std::mt19937 faultRng_;
    long requests_ = 0;
    bool silent_ = false;
    bool claimed_ = false;
    std::function<void(const std::string&)> trace_;
};

}  // namespace tavik::sim
