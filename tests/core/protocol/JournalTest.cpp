// Air journal records and the modem's calendar.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/protocol/Crc.h"
#include "core/protocol/Journal.h"

namespace tavik {
namespace {

// Record builds a 17-byte record: a big-endian stamp in bytes 0–3 and fixed addresses in 4–7. Byte
// 8 packs class into its top three bits and type into its low five. Then come len, seq, 0xA5
// (je_bits) and 0xF6, which is read signed as je_level -10. Flags, b14 and status follow, and byte
// 16 stays zero.
std::vector<uint8_t> Record(uint8_t type, uint8_t cls, uint8_t seq = 0, uint8_t len = 0, uint8_t flags = 0,
                            uint8_t b14 = 0, uint8_t status = 0xFF, uint32_t stamp = 0) {
    std::vector<uint8_t> r(17, 0);
    PutBe32(r.data(), stamp);
    PutBe16(r.data() + 4, 0x1234);
    PutBe16(r.data() + 6, 0xABCD);
    r[8] = uint8_t((cls << 5) | type);
    r[9] = len;
    r[10] = seq;
    r[11] = 0xA5;
    r[12] = 0xF6;
    r[13] = flags;
    r[14] = b14;
    r[15] = status;
    return r;
}

TEST(Journal, Dates) {
    struct Case {
        uint32_t seconds;
        DateTime date;
    } cases[] = {
        {0, {2001, 7, 28, 0, 0, 0}},
        {86400, {2001, 7, 29, 0, 0, 0}},
        {4 * 86400 + 3 * 3600 + 25 * 60 + 9, {2001, 8, 1, 3, 25, 9}},
        {(365 + 215) * 86400u, {2003, 2, 28, 0, 0, 0}},  // 2002-07-28 + 215 days
        {0xFFFFFFFFu, {2137, 9, 3, 6, 28, 15}},
    };
    for (const auto& c : cases) {
        DateTime d;
        SecondsToDate(c.seconds, d);
        EXPECT_EQ(d, c.date) << c.seconds;
    }
    DateTime leap;
    // 365 + 365 days after 2001-07-28 is 2003-07-28. 157 more days reach 2004-01-01, and 59 more
    // land on 29 February.
    SecondsToDate(uint32_t((365 + 365 + 157 + 59) * 86400u), leap);
    EXPECT_EQ(leap, (DateTime{2004, 2, 29, 0, 0, 0})) << "2004 is a leap year";
}

TEST(Journal, TimeStampInFiveMillisecondUnits) {
    JournalEntry e;
    // The stamp counts 5 ms units: 200·86400 units is 86400 s, one day later. The 7 units left are
    // 35 ms.
    DecodeJournalRecord(Record(1, 0, 0, 0, 0, 0, 0xFF, 200 * 86400 + 7).data(), e);
    EXPECT_EQ(e.je_date, (DateTime{2001, 7, 29, 0, 0, 0}));
    EXPECT_EQ(e.je_ms, 35);
    DecodeJournalRecord(Record(1, 0).data(), e);
    EXPECT_EQ(e.je_date, (DateTime{2001, 7, 28, 0, 0, 0}));
    EXPECT_EQ(e.je_ms, 0);
}

TEST(Journal, TypeNamesLengthsAndFlags) {
    struct Case {
        const char* name;
        std::vector<uint8_t> record;
        std::string type, len, flags;
        uint8_t cls;
    } cases[] = {
        {"Ni class 0", Record(1, 0, 0x3A, 0, 0x9B, 0xC1, 0xFF), "Ni3A ", "256", "m1Ir7 C +  ", 0x08},
        {"Ni as attempt", Record(1, 2, 0x3A, 0), "Att  ", "   ", "           ", 2},
        {"Rr", Record(2, 0, 0x50), "Rr5  ", "   ", "           ", 0},
        {"Rnr", Record(3, 0, 0x50), "Rnr5 ", "   ", "           ", 0},
        {"Ui low digit", Record(6, 1, 0x3A, 12, 0x00, 0x20, 0x12), "UiA  ", "012", "l0N-- 2    ", 1},
        {"AReq", Record(9, 0, 0x3A, 1, 0x6B, 0, 0x12), "AReqA", "001", "m--r7 0 -12", 0},
        {"AAck", Record(10, 0, 0x3A), "AAck3", "   ", "           ", 0},
        {"Test", Record(16, 0, 0, 5), "Test ", "005", "l0N-- 0 +  ", 0},
        {"type 17", Record(17, 0), "?????", "   ", "           ", 0},
        {"type 0", Record(0, 0), "?????", "   ", "           ", 0},
        {"type 31", Record(31, 1), "?????", "   ", "           ", 1},
        {"CAns", Record(19, 0, 0xF1, 9), "CAnsF", "009", "l0N-- 0 +  ", 0},
    };
    for (const auto& c : cases) {
        JournalEntry e;
        EXPECT_EQ(DecodeJournalRecord(c.record.data(), e), c.record.data() + 17);
        EXPECT_EQ(std::string(e.je_type), c.type) << c.name;
        EXPECT_EQ(std::string(e.je_len), c.len) << c.name;
        EXPECT_EQ(std::string(e.je_flags), c.flags) << c.name;
        EXPECT_EQ(e.je_class, c.cls) << c.name;
        EXPECT_EQ(e.je_addr_a, 0x1234);
        EXPECT_EQ(e.je_addr_b, 0xABCD);
        EXPECT_EQ(e.je_bits, 0xA5);
        EXPECT_EQ(e.je_level, -10);
    }
}

TEST(Journal, AnswerHeaderAndRecords) {
    // Six header bytes come before the records. The expected ring_used values fit next − first,
    // plus 255 when next is below first: 4 − 250 + 255 = 9 here, and 10 − 3 = 7 in the forward
    // case.
    std::vector<uint8_t> item = {250, 4, 255, 1, 7, 2};
    for (auto& r : {Record(1, 0, 0x11, 3), Record(2, 1, 0x20)})
        item.insert(item.end(), r.begin(), r.end());
    JournalState j;
    EXPECT_EQ(ParseAirJ(item.data(), j, item.size()), item.data() + item.size());
    EXPECT_EQ(j.ring_first, 250);
    EXPECT_EQ(j.ring_next, 4);
    EXPECT_EQ(j.ring_used, 9);
    EXPECT_EQ(j.ja_mode, 1);
    EXPECT_EQ(j.ja_pos, 7);
    EXPECT_EQ(j.ja_count, 2);
    EXPECT_STREQ(j.entries[0].je_type, "Ni11 ");
    EXPECT_STREQ(j.entries[1].je_type, "Rr2  ");

    JournalState untouched;
    // A short item returns nullptr and leaves the state as it was; ring_first is still 0.
    EXPECT_EQ(ParseAirJ(item.data(), untouched, item.size() - 1), nullptr) << "one record byte missing";
    EXPECT_EQ(untouched.ring_first, 0);
    EXPECT_EQ(ParseAirJ(item.data(), untouched, 5), nullptr);
    const uint8_t forward[6] = {3, 10, 255, 0, 3, 0};
    ASSERT_NE(ParseAirJ(forward, untouched, 6), nullptr);
    EXPECT_EQ(untouched.ring_used, 7);
}

}  // namespace
}  // namespace tavik
