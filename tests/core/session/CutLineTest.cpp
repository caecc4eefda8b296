// Jobs of many requests back to back over a clean line that hands the answers over as a serial adapter
// does: paced at 57600 baud and cut at random points, a frame's LF and CR apart included. Time is
// virtual, so a reader's next request always leaves before a held-back CR comes: one that takes the LF
// for the end of its answer meets that CR at the start of the next. Nothing on this line is lost or
// damaged, so every request is answered at its first attempt, and each job sends each request once.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <tuple>
#include <vector>

#include "core/data/Settings.h"
#include "core/protocol/Commands.h"
#include "core/protocol/Journal.h"
#include "core/protocol/TestImage.h"
#include "core/service/FirmwareUpdate.h"
#include "core/service/JournalReader.h"
#include "core/session/ModemSession.h"
#include "core/transport/Recorders.h"
#include "sim/AirNetwork.h"
#include "sim/Modem.h"
#include "sim/ModemLine.h"
#include "sim/SimSerialDevice.h"

namespace tavik::test {
namespace {

// A session on a fresh modem whose line hands answers over whole until Cut() is called.
struct CutRun {
    explicit CutRun(const sim::ModemSetup& setup = {}) : line(setup) {
        session.SetOperator(&person);
        session.OpenDevice("sim");
        // As the window and tavikctl have it: a request whose answer does not read goes out again.
        session.SetResends(kDefaultResends);
    }
    void Cut(uint32_t seed) {
        line.SetBaud(57600);
        line.SetSplit(true, seed);
    }
    template <typename F>
    auto OnLocal(F f) {
        return line.Locked([&](sim::AirNetwork& net) { return f(net.Local()); });
    }

    VirtualClock clock;
    sim::ModemLine line;
    sim::SimSerialDevice device{line, clock};
    ScriptedOperator person;
    ModemSession session{device, clock};
};

constexpr ExchangeOptions kAsk{1000, true, true};

// Seven notes of four blocks: what the window's "Считать" on the notes asks for.
TEST(CutLine, TwentyEightStringReadsEachAskedOnce) {
    for (uint32_t seed = 1; seed <= 4; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        CutRun run;
        const auto text = [](int group, int block) {
            std::array<uint8_t, kStringBlockSize> b{};
            for (std::size_t i = 0; i < b.size(); ++i)
                b[i] = uint8_t('A' + (group * 7 + block * 3 + int(i)) % 26);
            return b;
        };
        for (int g = 1; g <= 7; ++g)
            for (int b = 0; b < 4; ++b)
                ASSERT_TRUE(run.session.WriteStringBlock(g, b, text(g, b).data(), kAsk).ok());
        run.Cut(seed);
        const long before = run.line.RequestCount();
        for (int g = 1; g <= 7; ++g) {
            for (int b = 0; b < 4; ++b) {
                std::string read;
                ASSERT_TRUE(run.session.ReadStringBlock(g, b, read, kAsk).ok()) << g << "/" << b;
                const auto expected = text(g, b);
                EXPECT_EQ(read, std::string(expected.begin(), expected.end())) << g << "/" << b;
            }
        }
        EXPECT_EQ(run.line.RequestCount() - before, 28);
        EXPECT_EQ(run.session.ResendsMade(), 0);
        EXPECT_TRUE(run.person.shown.empty());
    }
}

// What tells one record from another: its time to 5 ms and its addresses and class.
auto Identity(const JournalEntry& e) {
    return std::tuple(e.je_date.year, e.je_date.month, e.je_date.day, e.je_date.hour, e.je_date.minute,
                      e.je_date.second, e.je_ms, e.je_addr_a, e.je_addr_b, e.je_class);
}

// A full ring that has wrapped (the modem holds 254 records, the oldest past the ring's start): every
// record once, in order.
TEST(CutLine, JournalReadOfAFullRingGivesEveryRecordOnce) {
    for (uint32_t seed = 1; seed <= 4; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        sim::ModemSetup setup;
        setup.journalFill = 300;
        CutRun run(setup);
        ASSERT_TRUE(run.session.ReadHardwareInfo(kAsk).ok());
        run.Cut(seed);
        std::vector<JournalEntry> entries;
        const JournalReadOutcome outcome =
            ReadWholeJournal(run.session, [&](const JournalEntry& e) { entries.push_back(e); });
        ASSERT_EQ(outcome, JournalReadOutcome::Done);
        const std::vector<JournalEntry> held = run.OnLocal([](sim::Modem& m) {
            std::vector<JournalEntry> all;
            for (uint8_t i = m.journal.First(); i != m.journal.Next();
                 i = uint8_t((i + 1) % m.journal.Size())) {
                JournalEntry e{};
                DecodeJournalRecord(m.journal.At(i).data(), e);
                all.push_back(e);
            }
            return all;
        });
        ASSERT_EQ(held.size(), 254u);
        ASSERT_EQ(entries.size(), held.size());
        for (std::size_t i = 0; i < held.size(); ++i)
            EXPECT_EQ(Identity(entries[i]), Identity(held[i])) << "record " << i;
        EXPECT_EQ(run.session.ResendsMade(), 0);
    }
}

// A whole local update of 256 blocks: 32 block requests of 8, no more.
TEST(CutLine, FirmwareUpdateSendsEachBlockRequestOnce) {
    const std::array<uint8_t, 4> version{1, 9, 1, 0};
    const auto img = MakeImage(255, version);
    for (uint32_t seed = 1; seed <= 2; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        CutRun run;
        ASSERT_TRUE(run.session.ReadHardwareInfo(kAsk).ok());
        run.Cut(seed);
        long blockRequests = 0;
        run.line.SetTrace(
            [&](const std::string& l) { blockRequests += l.find(": SetUpdBlk") != std::string::npos; });
        std::copy(img.begin(), img.end(), run.session.Image());
        run.session.Update().image_len = img.size();
        WakeEvent wake;
        EXPECT_EQ(RunLocalUpdate(run.session, wake, {}, 0), UpdateOutcome::Done);
        EXPECT_EQ(run.OnLocal([](sim::Modem& m) { return m.version; }), version);
        EXPECT_EQ(blockRequests, 32);
        EXPECT_EQ(run.session.ResendsMade(), 0);
    }
}

}  // namespace
}  // namespace tavik::test
