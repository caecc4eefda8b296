// Service strings: the container, the cache and its counters, and reading and writing them on a modem.
#include <gtest/gtest.h>

#include "ServiceFixture.h"
#include "core/protocol/Cp1251.h"
#include "core/service/ServiceStrings.h"

namespace tavik {
namespace {

TEST(Container, Layout) {
    const auto empty = FormatContainer("");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->size(), 512u);
    EXPECT_EQ(empty->substr(0, 13), "1234500012345");
    EXPECT_EQ(empty->substr(13), std::string(499, '0'));

    const std::string full(499, 'x');
    const auto c = FormatContainer(full);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->substr(0, 13), "1234549912345");
    EXPECT_EQ(c->substr(13), full) << "no '0' after a text of 499 characters";

    EXPECT_FALSE(FormatContainer(std::string(500, 'x'))) << "a text that does not fit is refused, never cut";
    EXPECT_EQ(*FormatContainer("Ab"), "1234500212345Ab" + std::string(497, '0'));
}

TEST(Container, Decoding) {
    struct Case {
        std::string joined;
        std::string text;
    } cases[] = {
        {*FormatContainer("hello"), "hello"},
        {*FormatContainer(""), ""},
        {"1234500512345abc", "abc"},   // ends before the announced length
        {"12346005123451234567", ""},  // first marker wrong
        {"1234500512346abcdef", ""},   // second marker wrong
        {"12345a0512345abcdef", ""},   // length not decimal
        {std::string(512, '\0'), ""},  // never written
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecodeContainer(c.joined), c.text) << c.joined.substr(0, 20);
}

TEST(Identification, FieldsEndAtTheirBars) {
    struct Case {
        std::string text;
        std::optional<std::string> serial, code, date;
    } cases[] = {
        {"0042|7|05.06.2026|", "0042", "7", "05.06.2026"},
        {"0042|7|", "0042", "7", std::nullopt},
        {"0042|7|05.06.2026", "0042", "7", std::nullopt},
        {"", std::nullopt, std::nullopt, std::nullopt},
        {"|||extra|", "", "", ""},
    };
    for (const auto& c : cases) {
        const auto f = SplitIdentification(c.text);
        EXPECT_EQ(f.serial, c.serial) << c.text;
        EXPECT_EQ(f.tunerCode, c.code) << c.text;
        EXPECT_EQ(f.date, c.date) << c.text;
    }
    EXPECT_EQ(JoinIdentification("1", "2", "3"), "1|2|3|");
}

TEST(StringCache, CountersDecideWhatDecodes) {
    StringCache cache;
    const std::string c = *FormatContainer("ident");
    for (int b = 0; b < 3; ++b)
        EXPECT_FALSE(cache.StoreStringBlock(c.substr(b * 128, 128), 0, b));
    EXPECT_EQ(cache.DecodeStringGroup(0), "") << "three blocks of four";
    EXPECT_TRUE(cache.StoreStringBlock(c.substr(384, 128), 0, 3));
    EXPECT_EQ(cache.DecodeStringGroup(0), "ident");
    EXPECT_FALSE(cache.StoreStringBlock(c.substr(384, 128), 0, 3));
    EXPECT_EQ(cache.DecodeStringGroup(0), "") << "five stores: not exactly four";

    const std::string n = *FormatContainer("note 2");
    for (int b = 0; b < 4; ++b)
        cache.StoreStringBlock(n.substr(b * 128, 128), 2, b);
    EXPECT_EQ(cache.DecodeStringGroup(2), "note 2");
    cache.StoreStringBlock("", 5, 0);
    EXPECT_EQ(cache.DecodeStringGroup(2), "") << "note counter not a multiple of four";
    cache.Clear();
    EXPECT_EQ(cache.NoteCounter(), 0);
    EXPECT_EQ(cache.IdentCounter(), 0);
    EXPECT_EQ(cache.Block(2, 0), "");
    EXPECT_FALSE(cache.StoreStringBlock("x", 8, 0)) << "no such group";
}

class StringsOnModem : public ::testing::Test {
  protected:
    test::SimPort sim;
    StringCache& cache = sim.session.Strings();
};

TEST_F(StringsOnModem, WrittenIdentificationAndNotesReadBack) {
    const std::string ident = *Utf8ToCp1251("А-0042|Иванов|05.06.2026|");
    ASSERT_TRUE(WriteStringGroup(sim.session, ident, 0));
    for (int g = 1; g <= 7; ++g)
        ASSERT_TRUE(WriteStringGroup(sim.session, "note " + std::to_string(g) + std::string(g * 60, 'n'), g));

    cache.Clear();
    EXPECT_EQ(ReadIdentification(sim.session), ident);
    ASSERT_TRUE(ReadAllNotes(sim.session));
    for (int g = 1; g <= 7; ++g)
        EXPECT_EQ(cache.DecodeStringGroup(g), "note " + std::to_string(g) + std::string(g * 60, 'n'));
    EXPECT_TRUE(sim.person.shown.empty());
}

TEST_F(StringsOnModem, NeverWrittenStringsDecodeEmpty) {
    EXPECT_EQ(ReadIdentification(sim.session), "");
    EXPECT_EQ(cache.IdentCounter(), 4);
}

TEST_F(StringsOnModem, TooLongTextSendsNothing) {
    const long before = sim.line.RequestCount();
    EXPECT_FALSE(WriteStringGroup(sim.session, std::string(500, 'x'), 1));
    EXPECT_EQ(sim.line.RequestCount(), before);
}

TEST_F(StringsOnModem, FailedNotesReadingEmptiesEveryNote) {
    for (int g = 1; g <= 7; ++g)
        ASSERT_TRUE(WriteStringGroup(sim.session, "n", g));
    ASSERT_TRUE(ReadAllNotes(sim.session));
    // A modem that no longer answers: the reading stops and every note block is emptied.
    sim.device.Unplug();
    EXPECT_FALSE(ReadAllNotes(sim.session));
    for (int g = 1; g <= 7; ++g)
        EXPECT_EQ(cache.DecodeStringGroup(g), "");
}

// The GetString answer names the group and block it carries; one for another group or block is not the
// block asked for. The reading fails, and a local notes reading empties every note.
struct MisfiledCase {
    const char* name;
    uint8_t asked, answered;  // selectors: group in the high half, block in the low
};
const MisfiledCase kMisfiled[] = {{"another block", 0x32, 0x31}, {"another group", 0x32, 0x42}};

TEST_F(StringsOnModem, LocalAnswerForAnotherBlockFailsTheReading) {
    for (const auto& c : kMisfiled) {
        SCOPED_TRACE(c.name);
        for (int g = 1; g <= 7; ++g)
            ASSERT_TRUE(WriteStringGroup(sim.session, "note " + std::to_string(g), g));
        ASSERT_TRUE(WriteStringGroup(sim.session, "A-1|B|01.01.2026|", 0));
        ASSERT_TRUE(ReadAllNotes(sim.session));
        ASSERT_EQ(cache.DecodeStringGroup(1), "note 1");

        sim.Modem([&](sim::Modem& m) { return m.misfiledString = {c.asked, c.answered}; });
        EXPECT_FALSE(ReadAllNotes(sim.session));
        for (int g = 1; g <= 7; ++g) {
            EXPECT_EQ(cache.DecodeStringGroup(g), "") << g;
            for (int b = 0; b < 4; ++b)
                EXPECT_EQ(cache.Block(g, b), "") << g << "." << b;
        }
        // The identification's block 2 answered as another: the identification reads empty.
        sim.Modem([&](sim::Modem& m) {
            return m.misfiledString = {uint8_t(c.asked & 0x0F), uint8_t(c.answered - 0x30)};
        });
        EXPECT_EQ(ReadIdentification(sim.session), std::nullopt);
        sim.Modem([](sim::Modem& m) { return m.misfiledString = {0, 0}; });
    }
}

TEST_F(StringsOnModem, RemoteAnswerForAnotherBlockFailsTheReading) {
    sim::ModemSetup remoteSetup;
    remoteSetup.id = 0x0456;
    sim.line.Locked([&](sim::AirNetwork& net) { net.AddRemote(remoteSetup); });
    sim.Remote(0x0456, [&](sim::Modem& m) {
        for (int g = 0; g <= 7; ++g) {
            const std::string container = *FormatContainer("text " + std::to_string(g));
            for (int b = 0; b < 4; ++b)
                m.SetString(uint8_t(g << 4 | b),
                            reinterpret_cast<const uint8_t*>(container.data()) + b * 128);
        }
        return 0;
    });
    sim.Target(0x0456, "");
    ASSERT_TRUE(ReadAllNotes(sim.session));
    ASSERT_EQ(cache.DecodeStringGroup(3), "text 3");
    for (const auto& c : kMisfiled) {
        SCOPED_TRACE(c.name);
        sim.Remote(0x0456, [&](sim::Modem& m) { return m.misfiledString = {c.asked, c.answered}; });
        EXPECT_FALSE(ReadAllNotes(sim.session));
        for (int g = 1; g <= 7; ++g)
            EXPECT_EQ(cache.DecodeStringGroup(g), "") << g;
        sim.Remote(0x0456, [&](sim::Modem& m) {
            return m.misfiledString = {uint8_t(c.asked & 0x0F), uint8_t(c.answered - 0x30)};
        });
        EXPECT_EQ(ReadIdentification(sim.session), std::nullopt);
        EXPECT_EQ(cache.DecodeStringGroup(0), "");
    }
}

// Each block the modem accepted is in the cache at once; a write that breaks off half-way leaves the
// modem holding part of the new text and part of the old, and the cache then holds what the modem holds
// (read back), or nothing when the modem cannot be read: never a mixture that decodes as garbage.
TEST_F(StringsOnModem, WriteKeepsTheCacheEqualToTheModem) {
    const std::string old = *FormatContainer("old");
    ASSERT_TRUE(WriteStringGroup(sim.session, "old", 4));
    for (int b = 0; b < 4; ++b)
        EXPECT_EQ(cache.Block(4, b), old.substr(std::size_t(b) * 128, 128)) << b;
    EXPECT_EQ(cache.DecodeStringGroup(4), "old") << "decoded from the cache, nothing read";

    const std::string text = std::string(200, 'a') + std::string(200, 'b');
    const auto modemBlock = [&](int b) {
        const auto bytes = sim.line.Locked([b](sim::AirNetwork& air) { return air.Local().String(uint8_t(4 << 4 | b)); });
        return std::string(bytes.begin(), bytes.end());
    };

    // The modem restarts after the second block: the third is not accepted, and the group is read back.
    sim::LineFaults restart;
    restart.restartAfter = sim.line.RequestCount() + 2;
    sim.line.SetFaults(restart);
    EXPECT_FALSE(WriteStringGroup(sim.session, text, 4));
    ASSERT_NE(modemBlock(0), old.substr(0, 128)) << "the modem took the new first block";
    for (int b = 0; b < 4; ++b)
        EXPECT_EQ(cache.Block(4, b), modemBlock(b)) << "block " << b << " as the modem holds it";

    // The modem falls silent after the second block: nothing can be read back, the cache knows nothing.
    sim.line.SetFaults(sim::LineFaults{});
    ASSERT_TRUE(WriteStringGroup(sim.session, "old", 4));
    sim::LineFaults silence;
    silence.silentAfter = sim.line.RequestCount() + 2;
    sim.line.SetFaults(silence);
    EXPECT_FALSE(WriteStringGroup(sim.session, text, 4));
    EXPECT_EQ(cache.DecodeStringGroup(4), "");
    for (int b = 0; b < 4; ++b)
        EXPECT_EQ(cache.Block(4, b), "") << b;
}

TEST_F(StringsOnModem, RemoteIdentificationThroughTheLocalModem) {
    sim::ModemSetup remoteSetup;
    remoteSetup.id = 0x0456;
    remoteSetup.password = "far";
    sim.line.Locked([&](sim::AirNetwork& net) { net.AddRemote(remoteSetup); });
    const std::string container = *FormatContainer("R-77|Петров|01.01.2026|");
    sim.Remote(0x0456, [&](sim::Modem& m) {
        for (int b = 0; b < 4; ++b)
            m.SetString(uint8_t(b), reinterpret_cast<const uint8_t*>(container.data()) + b * 128);
        return 0;
    });
    sim.Target(0x0456, "far");
    test::RecordingObserver progress;
    sim.session.SetRemoteProgress(&progress);
    EXPECT_EQ(ReadIdentification(sim.session), "R-77|Петров|01.01.2026|");
    EXPECT_EQ(cache.DecodeStringGroup(0), "R-77|Петров|01.01.2026|");
    EXPECT_FALSE(progress.progress.empty());

    sim.Target(0x0456, "near");
    cache.Clear();
    EXPECT_EQ(ReadIdentification(sim.session), std::nullopt);
    EXPECT_EQ(cache.DecodeStringGroup(0), "");
}

}  // namespace
}  // namespace tavik
