// Exchanges on a line paced at 57600 baud both ways and cut at random points, as a real modem's serial
// port delivers: what an earlier run left on the line, and remote jobs through a local line that damages
// characters.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "core/data/Settings.h"
#include "core/protocol/Commands.h"
#include "core/session/ModemSession.h"
#include "core/transport/Recorders.h"
#include "sim/AirNetwork.h"
#include "sim/Modem.h"
#include "sim/ModemLine.h"
#include "sim/SimSerialDevice.h"

namespace tavik::test {
namespace {

constexpr uint16_t kRemoteId = 0x0002;

struct PacedLine {
    explicit PacedLine(double lineNoise = 0, uint32_t seed = 1) {
        line.SetBaud(57600);
        line.SetRequestPacing(true);
        line.SetSplit(true, seed);
        sim::LineFaults faults;
        faults.lineNoise = lineNoise;
        faults.seed = seed;
        line.SetFaults(faults);
        line.SetTrace([this](const std::string& l) { trace.push_back(l); });
        session.SetOperator(&person);
        session.OpenDevice("sim");
        session.SetResends(kDefaultResends);
    }
    template <typename F>
    auto OnLocal(F f) {
        return line.Locked([&](sim::AirNetwork& net) { return f(net.Local()); });
    }
    // Requests of a command the modem took, by the name its trace gives it.
    long Seen(const std::string& command) const {
        long n = 0;
        for (const std::string& l : trace)
            n += l.find(": " + command) != std::string::npos;
        return n;
    }

    VirtualClock clock;
    sim::ModemLine line;
    sim::SimSerialDevice device{line, clock};
    ScriptedOperator person;
    ModemSession session{device, clock};
    std::vector<std::string> trace;
};

// A run stopped in the middle of an answer leaves the rest of it on the line; the next run must not take
// it for the answer to its own first request.
TEST(PacedLine, WhatAnEarlierRunLeftOnTheLineIsNotTaken) {
    PacedLine p;
    const Profile stored = p.OnLocal([](sim::Modem& m) { return m.profile; });
    ASSERT_TRUE(p.session.ReadHardwareInfo({1000, true, true}).ok());
    // The earlier run: a string read goes out and the program is gone before its answer has arrived.
    p.session.SetResends(0);
    std::string text;
    (void)p.session.ReadStringBlock(0, 0, text, {1, false, false});
    p.session.ClosePort();

    ModemSession next{p.device, p.clock};
    next.SetOperator(&p.person);
    ASSERT_TRUE(next.OpenDevice("sim").opened);
    next.SetResends(kDefaultResends);
    Profile read{};
    ASSERT_TRUE(next.ReadProfile(read, {1000, true, true}).ok());
    EXPECT_EQ(read, stored);
    EXPECT_EQ(next.ResendsMade(), 0);
}

// Remote jobs through a local line that damages one character in a thousand both ways: the polls that
// the line damages are polled again, a lost job request is sent again, an answer lost with its poll is
// asked for again (a read) or confirmed by reading back (a write). A few seeded runs of each.
struct RemoteRun : PacedLine {
    RemoteRun(uint32_t seed, double noise) : PacedLine(noise, seed * 7919u + 3u) {
        line.Locked([&](sim::AirNetwork& net) {
            sim::ModemSetup s;
            s.id = kRemoteId;
            s.password = "dal";
            s.seed = seed;
            Profile prof = sim::DefaultSimProfile(kRemoteId);
            prof.TxFreq = 5000 + seed;
            s.profile = prof;
            return &net.AddRemote(s);
        });
        session.SetTarget(RemoteTarget{kRemoteId, "dal", 3, 3});
    }
    Profile Remote() {
        return line.Locked([](sim::AirNetwork& net) { return net.Remote(kRemoteId)->profile; });
    }
};

TEST(PacedLineRemote, ReadsAndWritesGetThroughANoisyLocalLine) {
    int reads = 0, writes = 0, wrong = 0;
    long lost = 0;
    constexpr int kRunsEach = 8;
    for (uint32_t seed = 1; seed <= kRunsEach; ++seed) {
        RemoteRun run(seed, 0.001);
        Profile read{};
        if (run.session.ReadProfile(read, {1000, true, true}).ok()) {
            ++reads;
            wrong += !(read == run.Remote());
        }
        const Profile before = run.Remote();
        Profile changed = before;
        changed.PacLen = 91;
        const bool ok = run.session.WriteProfile(changed, {1000, true, true}).ok();
        const Profile stored = run.Remote();
        writes += ok;
        wrong += ok ? !(stored == changed) : !(stored == changed) && !(stored == before);
        lost += run.session.ResendsMade();
    }
    EXPECT_EQ(reads, kRunsEach);
    EXPECT_EQ(writes, kRunsEach);
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(lost, 0) << "the line damaged nothing: the case proves nothing";
}

}  // namespace
}  // namespace tavik::test
