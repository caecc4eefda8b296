/*
 * Checks how a Profile record converts to and from its two byte forms and how its filter slots are
 * read and written. In the wire form every multi-byte word is most significant byte first, and the
 * record is followed by four extra bytes. In the host form words are least significant byte first.
 * The helpers build profiles by parsing a host image and encode into buffers with a guard tail, so
 * any write past the form is caught. Other tests cover SetDefaultProfile and ResetFilters, and map
 * the FltOr, FltAnd and FltRepeater bitmaps to per-slot FilterRow values through RowsFromProfile
 * and RowsToProfile.
 */
#include "core/profile/Profile.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace tavik {
namespace {

using Bytes = std::vector<uint8_t>;

// A record in which every byte differs from its neighbours, so a swapped, shifted or dropped byte in
// either form shows up.
Profile DistinctProfile() {
    // Neighbouring bytes differ by 37 modulo 256, so no two adjacent bytes are equal; bytes 0, 1
    // and 2 are 11, 48 and 85.
    std::array<uint8_t, kProfileHostSize> host{};
    for (std::size_t i = 0; i < host.size(); ++i) {
        host[i] = static_cast<uint8_t>(i * 37 + 11);
    }
    Profile profile;
    // EXPECT rather than ASSERT, because gtest's ASSERT macros can only return from void
    // functions; a failed parse is still recorded.
    EXPECT_TRUE(ProfileFromHost(host.data(), host.size(), profile));
    return profile;
}

// A host image with every byte equal to byte, so preserved bits show up as all zeros or all ones.
Profile FilledProfile(uint8_t byte) {
    std::array<uint8_t, kProfileHostSize> host;
    host.fill(byte);
    Profile profile;
    EXPECT_TRUE(ProfileFromHost(host.data(), host.size(), profile));
    return profile;
}

Bytes Wire(const Profile& profile) {
    // Eight guard bytes past the wire form; any write into them fails the check below.
    Bytes out(kProfileWireSize + 8, 0xAA);  // bytes the encoder leaves alone stay visible as 0xAA
    ProfileToWire(profile, out.data());
    EXPECT_EQ(std::vector<uint8_t>(out.begin() + kProfileWireSize, out.end()), Bytes(8, 0xAA))
        << "wrote past the wire form";
    // Drops the guard so callers compare exactly kProfileWireSize bytes.
    out.resize(kProfileWireSize);
    return out;
}

// Same guard scheme as Wire, for the host form.
Bytes Host(const Profile& profile) {
    Bytes out(kProfileHostSize + 8, 0xAA);
    ProfileToHost(profile, out.data());
    EXPECT_EQ(std::vector<uint8_t>(out.begin() + kProfileHostSize, out.end()), Bytes(8, 0xAA))
        << "wrote past the host form";
    out.resize(kProfileHostSize);
    return out;
}

// --- Byte forms ---------------------------------------------------------------------------------------

struct FieldCase {
    std::string name;
    // Writes one distinctive value into a default-constructed profile.
    std::function<void(Profile&)> set;
    // The same offset holds in both forms for every entry, because the forms differ only in byte
    // order.
    std::size_t offset;
    Bytes wire;  // bytes at offset in the wire form
    Bytes host;  // bytes at offset in the host form
};

// Multi-byte words are reversed between the forms: WorkFreq 0x1234 is 12 34 on the wire and 34 12
// in host order, and TxFreq −2 is 0xFFFE. Arrays are probed at their first and last entries:
// FltId[15] at 36 + 15 × 2 = 66, FltMask[15] at 68 + 15 = 83.
std::vector<FieldCase> FieldCases() {
    return {
        {"TxFreq", [](Profile& p) { p.TxFreq = -2; }, 0, {0xFF, 0xFE}, {0xFE, 0xFF}},
        {"WorkFreq", [](Profile& p) { p.WorkFreq = 0x1234; }, 2, {0x12, 0x34}, {0x34, 0x12}},
        {"RadioCfg",
         [](Profile& p) { p.RadioCfg = 0x11223344; },
         4,
         {0x11, 0x22, 0x33, 0x44},
         {0x44, 0x33, 0x22, 0x11}},
        {"ProtoCfg",
         [](Profile& p) { p.ProtoCfg = 0x55667788; },
         8,
         {0x55, 0x66, 0x77, 0x88},
         {0x88, 0x77, 0x66, 0x55}},
        {"PortCfg",
         [](Profile& p) { p.PortCfg = 0x99AABBCC; },
         12,
         {0x99, 0xAA, 0xBB, 0xCC},
         {0xCC, 0xBB, 0xAA, 0x99}},
        {"PortTiming",
         [](Profile& p) { p.PortTiming = 0x01020304; },
         16,
         {0x01, 0x02, 0x03, 0x04},
         {0x04, 0x03, 0x02, 0x01}},
        {"MYID", [](Profile& p) { p.MYID = 0x1234; }, 20, {0x12, 0x34}, {0x34, 0x12}},
        {"TXID", [](Profile& p) { p.TXID = 0xABCD; }, 22, {0xAB, 0xCD}, {0xCD, 0xAB}},
        {"FltRepeater", [](Profile& p) { p.FltRepeater = 0x0102; }, 24, {0x01, 0x02}, {0x02, 0x01}},
        {"FltRx", [](Profile& p) { p.FltRx = 0x0304; }, 26, {0x03, 0x04}, {0x04, 0x03}},
        {"FltIdIsRcv", [](Profile& p) { p.FltIdIsRcv = 0x0506; }, 28, {0x05, 0x06}, {0x06, 0x05}},
        {"FltRetrMask0", [](Profile& p) { p.FltRetrMask0 = 0x0708; }, 30, {0x07, 0x08}, {0x08, 0x07}},
        {"FltOr", [](Profile& p) { p.FltOr = 0x090A; }, 32, {0x09, 0x0A}, {0x0A, 0x09}},
        {"FltAnd", [](Profile& p) { p.FltAnd = 0x0B0C; }, 34, {0x0B, 0x0C}, {0x0C, 0x0B}},
        // The filter addresses travel in the modem's memory order, little-endian on the line too.
        {"FltId[0]", [](Profile& p) { p.FltId[0] = 0x1234; }, 36, {0x34, 0x12}, {0x34, 0x12}},
        {"FltId[15]", [](Profile& p) { p.FltId[15] = 0xBEEF; }, 66, {0xEF, 0xBE}, {0xEF, 0xBE}},
        {"FltMask[0]", [](Profile& p) { p.FltMask[0] = 0x81; }, 68, {0x81}, {0x81}},
        {"FltMask[15]", [](Profile& p) { p.FltMask[15] = 0x7E; }, 83, {0x7E}, {0x7E}},
        {"PacLen", [](Profile& p) { p.PacLen = 0x84; }, 84, {0x84}, {0x84}},
        {"AckTimeout", [](Profile& p) { p.AckTimeout = 0x85; }, 85, {0x85}, {0x85}},
        {"PortTimeout", [](Profile& p) { p.PortTimeout = 0x86; }, 86, {0x86}, {0x86}},
        {"AckDelay", [](Profile& p) { p.AckDelay = 0x87; }, 87, {0x87}, {0x87}},
        {"BcastPause", [](Profile& p) { p.BcastPause = 0x88; }, 88, {0x88}, {0x88}},
        {"RelayHold", [](Profile& p) { p.RelayHold = 0x89; }, 89, {0x89}, {0x89}},
        {"TxDelay", [](Profile& p) { p.TxDelay = 0x8A; }, 90, {0x8A}, {0x8A}},
        {"RssiThr", [](Profile& p) { p.RssiThr = 0x8B; }, 91, {0x8B}, {0x8B}},
        {"TxFreqCorr", [](Profile& p) { p.TxFreqCorr = -3; }, 92, {0xFD}, {0xFD}},
        {"RxFreqCorr", [](Profile& p) { p.RxFreqCorr = 0x8D; }, 93, {0x8D}, {0x8D}},
        {"PowerCal[0]", [](Profile& p) { p.PowerCal[0] = 0x8E; }, 94, {0x8E}, {0x8E}},
        {"PowerCal[7]", [](Profile& p) { p.PowerCal[7] = 0x95; }, 101, {0x95}, {0x95}},
        {"Phase", [](Profile& p) { p.Phase = 0x96; }, 102, {0x96}, {0x96}},
        {"Gain", [](Profile& p) { p.Gain = 0x97; }, 103, {0x97}, {0x97}},
    };
}

// Returns an all-zero image of size bytes with bytes copied in at offset; offset plus bytes.size()
// must not exceed size.
Bytes OnlyAt(std::size_t size, std::size_t offset, const Bytes& bytes) {
    Bytes out(size, 0);
    std::copy(bytes.begin(), bytes.end(), out.begin() + static_cast<std::ptrdiff_t>(offset));
    return out;
}

// Because the expected images are zero outside the field, this also checks that a
// default-constructed Profile encodes every other field, and the four trailing wire bytes, as
// zero.
TEST(ProfileFormsTest, EachFieldSitsAtItsOffsetInItsByteOrder) {
    for (const FieldCase& c : FieldCases()) {
        SCOPED_TRACE(c.name);
        Profile profile;
        c.set(profile);

        const Bytes wire = OnlyAt(kProfileWireSize, c.offset, c.wire);
        const Bytes host = OnlyAt(kProfileHostSize, c.offset, c.host);
        EXPECT_EQ(Wire(profile), wire);
        EXPECT_EQ(Host(profile), host);

        Profile fromWire;
        // ASSERT returns from the whole test, so a failed parse also skips the remaining cases.
        ASSERT_TRUE(ProfileFromWire(wire.data(), wire.size(), fromWire));
        EXPECT_EQ(fromWire, profile);
        Profile fromHost;
        ASSERT_TRUE(ProfileFromHost(host.data(), host.size(), fromHost));
        EXPECT_EQ(fromHost, profile);
    }
}

// With every byte distinct, an overlapping or swapped field fails here even if each field passes
// on its own.
TEST(ProfileFormsTest, FullRecordSurvivesBothForms) {
    const Profile original = DistinctProfile();

    const Bytes wire = Wire(original);
    Profile fromWire;
    ASSERT_TRUE(ProfileFromWire(wire.data(), wire.size(), fromWire));
    EXPECT_EQ(fromWire, original);

    const Bytes host = Host(original);
    Profile fromHost;
    ASSERT_TRUE(ProfileFromHost(host.data(), host.size(), fromHost));
    EXPECT_EQ(fromHost, original);
}

// Bits no edit page touches must still go back unchanged, so a profile read from the modem can be
// written back without altering them.
TEST(ProfileFormsTest, BitsNoPageEditsAreSentBackAsTheyArrived) {
    // An answer with every bit of the words set, and junk in the four bytes the modem appends.
    Bytes answer(kProfileWireSize, 0xFF);
    Profile profile;
    ASSERT_TRUE(ProfileFromWire(answer.data(), answer.size(), profile));
    // The masks cover bits 21–31 of RadioCfg and PortCfg, bits 0–17 of ProtoCfg and bits 22–23 of
    // PortTiming.
    EXPECT_EQ(profile.RadioCfg & 0xFFE00000u, 0xFFE00000u);
    EXPECT_EQ(profile.ProtoCfg & 0x0003FFFFu, 0x0003FFFFu);
    EXPECT_EQ(profile.PortCfg & 0xFFE00000u, 0xFFE00000u);
    EXPECT_EQ(profile.PortTiming & 0x00C00000u, 0x00C00000u);

    // Every record byte returns as 0xFF, but the four appended bytes come out as zero: they are
    // not kept in Profile.
    Bytes expected(kProfileHostSize, 0xFF);
    expected.insert(expected.end(), 4, 0x00);
    EXPECT_EQ(Wire(profile), expected);
}

// A record read from a host file never had the appended bytes, so the encoder must supply zeros
// for them.
TEST(ProfileFormsTest, TrailingWireBytesAreZeroForARecordFromAFile) {
    const Profile fromFile = DistinctProfile();
    const Bytes wire = Wire(fromFile);
    EXPECT_EQ(Bytes(wire.begin() + kProfileHostSize, wire.end()), Bytes(4, 0x00));
}

// Each failing parse must leave its output untouched; a buffer of only host size is too short for
// the wire form.
TEST(ProfileFormsTest, ShortInputFailsAndLeavesTheRecordAlone) {
    const Bytes longEnough(kProfileWireSize, 0x5A);
    const Profile before = DistinctProfile();
    struct Case {
        const char* name;
        std::function<bool(Profile&)> parse;
    };
    const std::vector<Case> cases = {
        {"wire, one byte short",
         [&](Profile& p) { return ProfileFromWire(longEnough.data(), kProfileWireSize - 1, p); }},
        {"wire, host size only",
         [&](Profile& p) { return ProfileFromWire(longEnough.data(), kProfileHostSize, p); }},
        {"wire, nothing", [&](Profile& p) { return ProfileFromWire(longEnough.data(), 0, p); }},
        {"host, one byte short",
         [&](Profile& p) { return ProfileFromHost(longEnough.data(), kProfileHostSize - 1, p); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting from distinct bytes makes any partial write visible in the comparison below.
        Profile profile = before;
        EXPECT_FALSE(c.parse(profile));
        EXPECT_EQ(profile, before);
    }
}

TEST(ProfileFormsTest, WireParseTakesExactly108BytesAndIgnoresWhatFollows) {
    Bytes answer = Wire(DistinctProfile());
    answer.push_back(0x42);  // the next answer item
    Profile profile;
    ASSERT_TRUE(ProfileFromWire(answer.data(), answer.size(), profile));
    // DistinctProfile is deterministic, so a second call gives an equal record.
    EXPECT_EQ(profile, DistinctProfile());
}

// --- Defaults -----------------------------------------------------------------------------------------

TEST(SetDefaultProfileTest, WritesTheDefaultWordsAndKeepsEverythingElse) {
    struct Case {
        const char* name;
        uint8_t fill;  // every byte of the record before the defaults
        uint32_t radio, proto, port, timing;
    };
    // The carried-through bits are 21-31 of RadioCfg and PortCfg, 0-17 of ProtoCfg, 22-23 of PortTiming.
    const Case cases[] = {
        {"from zeros", 0x00, 0x001E3BA8, 0x503C0000, 0x0001C0C3, 0x47008081},
        {"from ones", 0xFF, 0xFFFE3BA8, 0x503FFFFF, 0xFFE1C0C3, 0x47C08081},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting from both fills shows which bits are kept: RadioCfg 0x001E3BA8 from zeros
        // becomes 0x001E3BA8 | 0xFFE00000 = 0xFFFE3BA8 from ones, and ProtoCfg 0x503C0000 becomes
        // 0x503C0000 | 0x0003FFFF = 0x503FFFFF.
        Profile profile = FilledProfile(c.fill);
        // Arguments are MYID, TxFreq and WorkFreq, as the expected values below show.
        SetDefaultProfile(profile, 0x0123, -416, -25552);

        // Only the fields listed below may change; everything else keeps the fill byte.
        Profile expected = FilledProfile(c.fill);
        expected.TxFreq = -416;
        expected.WorkFreq = -25552;
        expected.MYID = 0x0123;
        // 0xFFFF is a broadcast id by IsBroadcastId.
        expected.TXID = 0xFFFF;
        expected.RadioCfg = c.radio;
        expected.ProtoCfg = c.proto;
        expected.PortCfg = c.port;
        expected.PortTiming = c.timing;
        expected.PacLen = 0;
        expected.AckTimeout = 30;
        expected.PortTimeout = 1;
        expected.AckDelay = 1;
        expected.BcastPause = 50;
        expected.RelayHold = 10;
        EXPECT_EQ(profile, expected);
    }
}

TEST(SetDefaultProfileTest, StartUpDefaultsKeepFiltersAndCalibration) {
    Profile profile = DistinctProfile();
    const Profile before = profile;
    // static_cast<int16_t>(0x9C30) is 39984 − 65536 = −25552.
    SetDefaultProfile(profile, 0, static_cast<int16_t>(0x9C30), static_cast<int16_t>(0x9C30));

    EXPECT_EQ(profile.TxFreq, -25552);
    EXPECT_EQ(profile.WorkFreq, -25552);
    EXPECT_EQ(profile.MYID, 0);
    // The filter slots are compared as decoded rows, which covers the OR, AND, repeater, id and
    // mask fields in one check.
    EXPECT_EQ(RowsFromProfile(profile), RowsFromProfile(before));
    EXPECT_EQ(profile.FltRepeater, before.FltRepeater);
    EXPECT_EQ(profile.TxDelay, before.TxDelay);
    EXPECT_EQ(profile.RssiThr, before.RssiThr);
    EXPECT_EQ(profile.TxFreqCorr, before.TxFreqCorr);
    EXPECT_EQ(profile.RxFreqCorr, before.RxFreqCorr);
    EXPECT_EQ(profile.PowerCal, before.PowerCal);
    EXPECT_EQ(profile.Phase, before.Phase);
    EXPECT_EQ(profile.Gain, before.Gain);
}

// --- Filter slots -------------------------------------------------------------------------------------

TEST(FilterRowTest, FlagsByteLayout) {
    // Kind is bits 0–1, Logic bits 2–3, IdIsRcv bit 4, RetrMask0 bit 5 and Rx bit 6. Tracing 0x5B
    // = 0b0101'1011 gives Kind 3, Logic 2, IdIsRcv 1 and Rx 1; 0x24 gives Logic 1 and RetrMask0 1.
    FilterRow row;
    row.Kind = 3;
    row.Logic = 2;
    row.IdIsRcv = 1;
    row.RetrMask0 = 0;
    row.Rx = 1;
    EXPECT_EQ(row.FlagsByte(), 0x5B);  // 0b0101'1011: Rx, IdIsRcv, Logic 2, Kind 3
    row.RetrMask0 = 1;
    row.Rx = 0;
    row.IdIsRcv = 0;
    row.Logic = 1;
    row.Kind = 0;
    EXPECT_EQ(row.FlagsByte(), 0x24);

    // All 256 flag bytes are tried; Id and Mask pass through unchanged, and bit 7 is dropped.
    for (int flags = 0; flags < 256; ++flags) {
        SCOPED_TRACE(flags);
        const FilterRow decoded = FilterRow::FromFlagsByte(0xA55A, static_cast<uint8_t>(flags), 0x3C);
        EXPECT_EQ(decoded.Id, 0xA55A);
        EXPECT_EQ(decoded.Mask, 0x3C);
        EXPECT_EQ(decoded.FlagsByte(), flags & 0x7F);
        // Bit 7 means nothing and must not leak into a field.
        EXPECT_EQ(decoded, FilterRow::FromFlagsByte(0xA55A, static_cast<uint8_t>(flags & 0x7F), 0x3C));
    }
}

// Slot 5 is used by the single-slot tests, so kBit is 0x0020.
constexpr int kSlot = 5;
constexpr uint16_t kBit = 1u << kSlot;

// Returns the slot bit when set, otherwise 0.
uint16_t Bit(bool set) {
    return set ? kBit : 0;
}

// When OR and AND are both set, the slot is empty (Kind 0, Logic 2). When exactly one is set, OR
// gives Logic 0 and AND gives Logic 1, and the repeater bit picks Kind 2 over 3. When neither is
// set, Logic is 2 and the slot is Kind 2 with the repeater bit, otherwise Kind 1.
TEST(RowsFromProfileTest, KindAndLogicFromTheThreeBitmaps) {
    struct Case {
        bool inOr, inAnd, repeater;
        uint8_t kind, logic;
    };
    const Case cases[] = {
        {true, true, false, 0, 2},  {true, true, true, 0, 2},    // both set: empty, whatever the repeater bit
        {true, false, true, 2, 0},  {false, true, true, 2, 1},   // one set: repeater ...
        {true, false, false, 3, 0}, {false, true, false, 3, 1},  // ... or extended reception
        {false, false, true, 2, 2}, {false, false, false, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "or " << c.inOr << " and " << c.inAnd << " rep " << c.repeater);
        // The other slots hold the opposite bits, so a row that reads the wrong bit shows it.
        Profile profile;
        // Every other slot gets the opposite bit, so reading from the wrong bit position changes
        // the result.
        profile.FltOr = static_cast<uint16_t>(c.inOr ? kBit : ~kBit);
        profile.FltAnd = static_cast<uint16_t>(c.inAnd ? kBit : ~kBit);
        profile.FltRepeater = static_cast<uint16_t>(c.repeater ? kBit : ~kBit);
        const FilterRow row = RowsFromProfile(profile)[kSlot];
        EXPECT_EQ(row.Kind, c.kind);
        EXPECT_EQ(row.Logic, c.logic);
    }
}

// The single-bit bitmaps mark slot 0 (0x0001), slot 15 (0x8000) and slot 8 (0x0100), so an
// off-by-one or reversed bit order fails.
TEST(RowsFromProfileTest, PerSlotFieldsComeFromTheirOwnEntryAndBit) {
    Profile profile;
    for (int i = 0; i < kFilterSlots; ++i) {
        profile.FltId[i] = static_cast<uint16_t>(0x1000 + i);
        profile.FltMask[i] = static_cast<uint8_t>(0xF0 | i);
    }
    profile.FltIdIsRcv = 0x0001;
    profile.FltRetrMask0 = 0x8000;
    profile.FltRx = 0x0100;
    const FilterRows rows = RowsFromProfile(profile);
    for (int i = 0; i < kFilterSlots; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i].Id, 0x1000 + i);
        EXPECT_EQ(rows[i].Mask, 0xF0 | i);
        EXPECT_EQ(rows[i].IdIsRcv, i == 0 ? 1 : 0);
        EXPECT_EQ(rows[i].RetrMask0, i == 15 ? 1 : 0);
        EXPECT_EQ(rows[i].Rx, i == 8 ? 1 : 0);
    }
}

// Kind 0 sets both OR and AND and keeps the repeater bit. Kind 1 clears all three bits. Kind 2
// sets the repeater bit, and Kind 3 clears it. For both Kind 2 and Kind 3, Logic 0 sets OR, Logic
// 1 sets AND, and any other Logic sets neither.
TEST(RowsToProfileTest, KindAndLogicToTheThreeBitmaps) {
    struct Case {
        uint8_t kind, logic;
        bool repeaterBefore;
        bool inOr, inAnd, repeater;
    };
    const Case cases[] = {
        {0, 2, true, true, true, true},    {0, 0, false, true, true, false},  // empty keeps the repeater bit
        {1, 0, true, false, false, false}, {1, 2, true, false, false, false},
        {2, 0, false, true, false, true},  {2, 1, false, false, true, true},
        {2, 2, false, false, false, true}, {2, 3, false, false, false, true},
        {3, 0, true, true, false, false},  {3, 1, true, false, true, false},
        {3, 2, true, false, false, false},  // encodes like a base station
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << int(c.kind) << " logic " << int(c.logic)
                                        << " rep before " << c.repeaterBefore);
        // Start with every bit of this slot opposite to what it should become, and the other slots
        // holding a pattern that must not move.
        Profile profile;
        // The other slots hold patterns with this slot's bit masked out, and this slot starts
        // opposite to its target so each bit must actually be written.
        profile.FltOr = static_cast<uint16_t>(0x5A5A & ~kBit) | Bit(!c.inOr);
        profile.FltAnd = static_cast<uint16_t>(0xA5A5 & ~kBit) | Bit(!c.inAnd);
        profile.FltRepeater = static_cast<uint16_t>(0x3C3C & ~kBit) | Bit(c.repeaterBefore);
        const Profile before = profile;

        FilterRows rows = RowsFromProfile(profile);
        rows[kSlot].Kind = c.kind;
        rows[kSlot].Logic = c.logic;
        RowsToProfile(rows, profile);

        EXPECT_EQ(profile.FltOr & kBit, Bit(c.inOr));
        EXPECT_EQ(profile.FltAnd & kBit, Bit(c.inAnd));
        EXPECT_EQ(profile.FltRepeater & kBit, Bit(c.repeater));
        // XOR with the old value, masked to the other slots, must be zero: no other slot's bits
        // moved.
        EXPECT_EQ((profile.FltOr ^ before.FltOr) & ~kBit, 0);
        EXPECT_EQ((profile.FltAnd ^ before.FltAnd) & ~kBit, 0);
        EXPECT_EQ((profile.FltRepeater ^ before.FltRepeater) & ~kBit, 0);
    }
}

// Rows with complemented ids and masks and varying flags (i × 7) are written, then the eight
// filter fields are restored; the record must then equal the original.
TEST(RowsToProfileTest, ChangesOnlyTheFilterFields) {
    Profile profile = DistinctProfile();
    const Profile before = profile;
    FilterRows rows;
    for (int i = 0; i < kFilterSlots; ++i) {
        rows[i] =
            FilterRow::FromFlagsByte(static_cast<uint16_t>(~before.FltId[i]), static_cast<uint8_t>(i * 7),
                                     static_cast<uint8_t>(~before.FltMask[i]));
    }
    RowsToProfile(rows, profile);

    Profile filtersRestored = profile;
    filtersRestored.FltRepeater = before.FltRepeater;
    filtersRestored.FltRx = before.FltRx;
    filtersRestored.FltIdIsRcv = before.FltIdIsRcv;
    filtersRestored.FltRetrMask0 = before.FltRetrMask0;
    filtersRestored.FltOr = before.FltOr;
    filtersRestored.FltAnd = before.FltAnd;
    filtersRestored.FltId = before.FltId;
    filtersRestored.FltMask = before.FltMask;
    EXPECT_EQ(filtersRestored, before);
    // The ids are complements of the old ones, so equality here would mean the rows were never
    // written.
    EXPECT_NE(profile.FltId, before.FltId);
}

// Every row the Filters dialog can store: kinds 0 and 1 hide the logic list (and read back as logic 2),
// kind 3 offers OR and AND only.
TEST(FilterRoundTripTest, EveryDialogRowSurvivesStoreAndReload) {
    // Seven kind and logic pairs times eight flag combinations give 56 rows, each with an id and
    // mask derived from its index.
    const std::array<std::pair<uint8_t, uint8_t>, 7> kindLogic = {
        {{0, 2}, {1, 2}, {2, 0}, {2, 1}, {2, 2}, {3, 0}, {3, 1}}};
    std::vector<FilterRow> all;
    for (auto [kind, logic] : kindLogic) {
        for (int flags = 0; flags < 8; ++flags) {
            FilterRow row;
            row.Kind = kind;
            row.Logic = logic;
            row.IdIsRcv = flags & 1;
            row.RetrMask0 = (flags >> 1) & 1;
            row.Rx = (flags >> 2) & 1;
            row.Id = static_cast<uint16_t>(0x0100 * all.size() + 0x21);
            row.Mask = static_cast<uint8_t>(all.size() * 5 + 1);
            all.push_back(row);
        }
    }
    // 56 rows over four records of sixteen slots, each slot starting from the opposite of its row.
    for (std::size_t first = 0; first < all.size(); first += kFilterSlots) {
        FilterRows rows;
        FilterRows opposite;
        for (int i = 0; i < kFilterSlots; ++i) {
            // The modulo wraps the last record: with first = 48, slots take rows 48–55 and then
            // 0–7.
            rows[i] = all[(first + i) % all.size()];
            opposite[i] = rows[i];
            // 3 − Kind swaps 0 with 3 and 1 with 2, and Logic 2 swaps with 0, so every field
            // differs from its target.
            opposite[i].Kind = static_cast<uint8_t>(3 - rows[i].Kind);
            opposite[i].Logic = rows[i].Logic == 2 ? 0 : 2;
            opposite[i].IdIsRcv ^= 1;
            opposite[i].RetrMask0 ^= 1;
            opposite[i].Rx ^= 1;
            opposite[i].Id = static_cast<uint16_t>(~rows[i].Id);
            opposite[i].Mask = static_cast<uint8_t>(~rows[i].Mask);
        }
        Profile profile;
        // Writing the opposite rows first means the second write must set or clear every bit, not
        // rely on zeros.
        RowsToProfile(opposite, profile);
        RowsToProfile(rows, profile);
        const FilterRows back = RowsFromProfile(profile);
        for (int i = 0; i < kFilterSlots; ++i) {
            SCOPED_TRACE(testing::Message() << "kind " << int(rows[i].Kind) << " logic " << int(rows[i].Logic)
                                            << " flags " << int(rows[i].FlagsByte()));
            EXPECT_EQ(back[i], rows[i]);
        }
    }
}

// Kinds 0 and 1 store no logic, so logic 0, 1 or 3 written with them decodes back as 2.
TEST(FilterRoundTripTest, HiddenLogicOfEmptyAndBaseStationRowsReadsBackAsIgnore) {
    for (uint8_t kind : {0, 1}) {
        for (uint8_t logic : {0, 1, 3}) {
            SCOPED_TRACE(testing::Message() << "kind " << int(kind) << " logic " << int(logic));
            Profile profile;
            FilterRows rows = RowsFromProfile(profile);
            rows[kSlot].Kind = kind;
            rows[kSlot].Logic = logic;
            RowsToProfile(rows, profile);
            const FilterRow back = RowsFromProfile(profile)[kSlot];
            EXPECT_EQ(back.Kind, kind);
            EXPECT_EQ(back.Logic, 2);
        }
    }
}

// Kind 3 with Logic 2 clears OR, AND and the repeater bit, the same bits as Kind 1, so it decodes
// as a base station; the 0xFFFF start shows the repeater bit being cleared.
TEST(FilterRoundTripTest, ExtendedReceptionWithIgnoreReadsBackAsBaseStation) {
    Profile profile;
    profile.FltRepeater = 0xFFFF;
    FilterRows rows = RowsFromProfile(profile);
    rows[kSlot].Kind = 3;
    rows[kSlot].Logic = 2;
    RowsToProfile(rows, profile);
    const FilterRow back = RowsFromProfile(profile)[kSlot];
    EXPECT_EQ(back.Kind, 1);
    EXPECT_EQ(back.Logic, 2);
}

// Every slot bit pattern the modem may send, decoded into rows and encoded again, gives the same bits.
TEST(FilterRoundTripTest, EveryBitmapPatternSurvivesLoadAndStore) {
    // Four groups of sixteen slots give 64 = 2⁶ patterns, so every combination of the six bitmap
    // bits appears once; group 2 slot 5 is pattern 37 = 0b100101, which sets OR, repeater and Rx.
    for (int group = 0; group < 4; ++group) {
        Profile original;
        for (int i = 0; i < kFilterSlots; ++i) {
            const int pattern = group * kFilterSlots + i;  // six bits: or, and, repeater, rcv, retr, rx
            const uint16_t m = static_cast<uint16_t>(1u << i);
            original.FltOr |= (pattern & 0x01) ? m : 0;
            original.FltAnd |= (pattern & 0x02) ? m : 0;
            original.FltRepeater |= (pattern & 0x04) ? m : 0;
            original.FltIdIsRcv |= (pattern & 0x08) ? m : 0;
            original.FltRetrMask0 |= (pattern & 0x10) ? m : 0;
            original.FltRx |= (pattern & 0x20) ? m : 0;
            // The product is truncated to 16 bits, which still gives each slot its own id.
            original.FltId[i] = static_cast<uint16_t>(0x0F01 * (pattern + 1));
            original.FltMask[i] = static_cast<uint8_t>(pattern * 3 + 1);
        }
        // The record written into holds the opposite of everything but the repeater bits, which an empty
        // slot takes from the record it is written into.
        Profile target = original;
        // Complementing the five bitmaps and zeroing ids and masks forces every value to come from
        // the decoded rows.
        target.FltOr = static_cast<uint16_t>(~original.FltOr);
        target.FltAnd = static_cast<uint16_t>(~original.FltAnd);
        target.FltIdIsRcv = static_cast<uint16_t>(~original.FltIdIsRcv);
        target.FltRetrMask0 = static_cast<uint16_t>(~original.FltRetrMask0);
        target.FltRx = static_cast<uint16_t>(~original.FltRx);
        target.FltId.fill(0);
        target.FltMask.fill(0);

        // RowsFromProfile followed by RowsToProfile must reproduce the exact bits for every
        // pattern, including OR and AND both set with any repeater bit.
        RowsToProfile(RowsFromProfile(original), target);
        EXPECT_EQ(target, original) << "group " << group;
    }
}

// ResetFilters sets OR and AND to all ones, so every slot decodes as empty. It also sets Rx to all
// ones, ids to 0xFFFF and masks to 0, and clears IdIsRcv and RetrMask0, while FltRepeater keeps
// its value.
TEST(ResetFiltersTest, EmptiesEverySlotAndKeepsTheRepeaterBitmap) {
    Profile profile = DistinctProfile();
    profile.FltRepeater = 0x0005;
    const Profile before = profile;
    ResetFilters(profile);

    EXPECT_EQ(profile.FltRepeater, 0x0005);
    EXPECT_EQ(profile.FltRx, 0xFFFF);
    EXPECT_EQ(profile.FltIdIsRcv, 0);
    EXPECT_EQ(profile.FltRetrMask0, 0);
    EXPECT_EQ(profile.FltOr, 0xFFFF);
    EXPECT_EQ(profile.FltAnd, 0xFFFF);
    for (int i = 0; i < kFilterSlots; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(profile.FltId[i], 0xFFFF);
        EXPECT_EQ(profile.FltMask[i], 0);
    }
    for (const FilterRow& row : RowsFromProfile(profile)) {
        EXPECT_EQ(row.Kind, 0);
    }

    // With the reset fields put back, the whole record must equal the original, so nothing outside
    // the filters changed.
    Profile rest = profile;
    rest.FltRx = before.FltRx;
    rest.FltIdIsRcv = before.FltIdIsRcv;
    rest.FltRetrMask0 = before.FltRetrMask0;
    rest.FltOr = before.FltOr;
    rest.FltAnd = before.FltAnd;
    rest.FltId = before.FltId;
    rest.FltMask = before.FltMask;
    EXPECT_EQ(rest, before);
}

// An id is broadcast when its high or low byte is 0xFF; 0x1FF2 has FF spanning the two bytes but
// neither byte is 0xFF.
TEST(BroadcastIdTest, EitherByteAllOnesIsBroadcast) {
    struct Case {
        uint16_t id;
        bool broadcast;
    };
    const Case cases[] = {{0xFFFF, true},  {0x12FF, true},  {0xFF34, true},
                          {0x1FF2, false}, {0x0000, false}, {0xFEFE, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(IsBroadcastId(c.id), c.broadcast) << std::hex << c.id;
    }
}

}  // namespace
}  // namespace tavik
