// Exchanges on a line paced at 57600 baud both ways, as a real modem's serial port sends: an answer
// arrives a few characters at a time, its LF and CR often in different reads. Requests go out back to
// back; each must be answered once, by its own answer, and nothing may be asked twice.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "core/data/Settings.h"
#include "core/protocol/Commands.h"
#include "core/protocol/TestImage.h"
#include "core/service/FirmwareUpdate.h"
#include "core/service/JournalReader.h"
#include "core/session/ModemSession.h"
#include "core/transport/ForwardingDevice.h"
#include "core/transport/Recorders.h"
#include "sim/AirNetwork.h"
#include "sim/Modem.h"
#include "sim/ModemLine.h"
#include "sim/SimSerialDevice.h"

namespace tavik::test {
namespace {

constexpr uint16_t kRemoteId = 0x0002;

// A real port hands over what has arrived, and an answer's CR may arrive a moment after its LF: here the
// CR (and whatever follows it) is always a millisecond behind. A read then ends between LF and CR, and a
// purge made at that moment cannot drop the CR, which is not there yet.
class LateCr final : public ForwardingDevice {
  public:
    LateCr(SerialDevice& inner, VirtualClock& clock) : ForwardingDevice(inner), clock_(clock) {}
    bool Purge() override {
        if (!held_.empty() && clock_.NowMs() >= heldDue_)
            held_.clear();
        return Inner().Purge();
    }
    Status Query() override {
        Status s = Inner().Query();
        if (!held_.empty()) {
            // What is held comes first; nothing behind it is there before it.
            s.waiting = clock_.NowMs() >= heldDue_ ? held_.size() : 0;
        }
        return s;
    }
    long Read(char* out, std::size_t capacity) override {
        if (!held_.empty()) {
            if (clock_.NowMs() < heldDue_)
                return 0;
            const std::size_t n = std::min(capacity, held_.size());
            std::copy_n(held_.begin(), n, out);
            held_.erase(0, n);
            return long(n);
        }
        const long got = Inner().Read(out, capacity);
        for (long i = 0; i + 1 < got; ++i) {
            if (out[i] == '\n' && out[i + 1] == '\r') {
                held_.assign(out + i + 1, std::size_t(got - i - 1));
                heldDue_ = clock_.NowMs() + 1;
                return i + 1;
            }
        }
        return got;
    }
    Wait WaitReadable(int64_t timeoutMs) override {
        if (held_.empty())
            return Inner().WaitReadable(timeoutMs);
        const int64_t now = clock_.NowMs();
        if (now >= heldDue_)
            return Wait::Readable;
        if (heldDue_ - now > timeoutMs) {
            clock_.Advance(timeoutMs);
            return Wait::Timeout;
        }
        clock_.AdvanceTo(heldDue_);
        return Wait::Readable;
    }

  private:
    VirtualClock& clock_;
    std::string held_;
    int64_t heldDue_ = 0;
};

struct PacedLine {
    explicit PacedLine(double lineNoise = 0, uint32_t seed = 1) {
        line.SetBaud(57600);
        line.SetRequestPacing(true);
        sim::LineFaults faults;
        faults.lineNoise = lineNoise;
        faults.seed = seed;
        line.SetFaults(faults);
        line.SetTrace([this](const std::string& l) { trace.push_back(l); });
        session.SetOperator(&person);
        session.Port().SetDevicePath("sim");
        session.Port().OpenDefault();
        session.Port().SetResends(kDefaultResends);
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
    sim::SimSerialDevice simDevice{line, clock};
    LateCr device{simDevice, clock};
    ScriptedOperator person;
    ModemSession session{device, clock};
    std::vector<std::string> trace;
};

std::array<uint8_t, kStringBlockSize> Note(int group, int block) {
    std::array<uint8_t, kStringBlockSize> text{};
    std::snprintf(reinterpret_cast<char*>(text.data()), text.size(), "note %d.%d", group, block);
    return text;
}

// The repair notes and identification strings: 28 blocks read one after the other, as the
// identification page does.
TEST(PacedLine, StringReadsBackToBackEachGetTheirOwnAnswerOnce) {
    PacedLine p;
    p.OnLocal([](sim::Modem& m) {
        for (int g = 0; g < 4; ++g)
            for (int b = 0; b < 7; ++b)
                m.strings[uint8_t((g << 4) | b)] = Note(g, b);
        return 0;
    });
    ASSERT_TRUE(p.session.ReadHardwareInfo({1000, true, true}).ok());
    const long before = p.Seen("GetString");
    for (int g = 0; g < 4; ++g) {
        for (int b = 0; b < 7; ++b) {
            std::string text;
            ASSERT_TRUE(p.session.ReadStringBlock(g, b, text, {1000, true, true}).ok()) << g << "." << b;
            EXPECT_EQ(text, reinterpret_cast<const char*>(Note(g, b).data()));
        }
    }
    EXPECT_EQ(p.Seen("GetString") - before, 28) << "a request went out twice";
    EXPECT_EQ(p.session.Port().ResendsMade(), 0);
    EXPECT_TRUE(p.person.shown.empty());
}

// A full ring of 254 records read whole: every record once, in ring order.
TEST(PacedLine, WholeJournalOfAFullRingComesOnceInOrder) {
    PacedLine p;
    const std::vector<sim::AirJournal::Record> records = p.OnLocal([](sim::Modem& m) {
        std::vector<sim::AirJournal::Record> added;
        for (uint32_t i = 0; i < 300; ++i) {
            const auto r = sim::AirJournal::Make(1000 + 7 * i, uint16_t(i), 0x0001,
                                                 sim::AirJournal::Received, 3, uint8_t(i), 0, 8, -60, 0, 0, 0);
            m.journal.Add(r);
            added.push_back(r);
        }
        return added;
    });
    const uint8_t used = p.OnLocal([](sim::Modem& m) { return m.journal.Used(); });
    ASSERT_EQ(used, 254);
    std::vector<JournalEntry> got;
    ASSERT_EQ(ReadWholeJournal(p.session, [&](const JournalEntry& e) { got.push_back(e); }),
              JournalReadOutcome::Done);
    ASSERT_EQ(got.size(), 254u);
    // The ring keeps the newest 254 of the 300: the first address word counts them.
    for (std::size_t i = 0; i < got.size(); ++i)
        ASSERT_EQ(got[i].je_addr_a, uint16_t(300 - 254 + i)) << "row " << i + 1;
    EXPECT_EQ(p.session.Port().ResendsMade(), 0);
}

// A whole update: one request per eight blocks and nothing more.
TEST(PacedLine, UpdateSendsEachBlockRequestOnce) {
    PacedLine p;
    const std::array<uint8_t, 4> version{1, 9, 1, 0};
    const auto img = MakeImage(255, version);
    std::copy(img.begin(), img.end(), p.session.Image());
    p.session.Update().image_len = img.size();
    WakeEvent wake;
    ASSERT_EQ(RunLocalUpdate(p.session, wake, {}, 0), UpdateOutcome::Done);
    EXPECT_EQ(p.OnLocal([](sim::Modem& m) { return m.version; }), version);
    EXPECT_EQ(p.Seen("SetUpdBlk"), 32) << "256 blocks, 8 a request";
    EXPECT_EQ(p.session.Port().ResendsMade(), 0);
}

// A run stopped in the middle of an answer leaves the rest of it on the line; the next run must not take
// it for the answer to its own first request.
TEST(PacedLine, WhatAnEarlierRunLeftOnTheLineIsNotTaken) {
    PacedLine p;
    const Profile stored = p.OnLocal([](sim::Modem& m) { return m.profile; });
    ASSERT_TRUE(p.session.ReadHardwareInfo({1000, true, true}).ok());
    // The earlier run: a string read goes out and the program is gone before its answer has arrived.
    p.session.Port().SetResends(0);
    std::string text;
    (void)p.session.ReadStringBlock(0, 0, text, {1, false, false});
    p.session.Port().Close();

    ModemSession next{p.device, p.clock};
    next.SetOperator(&p.person);
    next.Port().SetDevicePath("sim");
    ASSERT_TRUE(next.Port().OpenDefault());
    next.Port().SetResends(kDefaultResends);
    Profile read{};
    ASSERT_TRUE(next.ReadProfile(read, {1000, true, true}).ok());
    EXPECT_EQ(read, stored);
    EXPECT_EQ(next.Port().ResendsMade(), 0);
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
        lost += run.session.Port().ResendsMade();
    }
    EXPECT_EQ(reads, kRunsEach);
    EXPECT_EQ(writes, kRunsEach);
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(lost, 0) << "the line damaged nothing: the case proves nothing";
}

}  // namespace
}  // namespace tavik::test
