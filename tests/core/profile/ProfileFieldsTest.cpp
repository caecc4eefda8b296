// The table of the profile's fields: every bit has one owner, every code reads back from its own text, a
// typed value beyond its field's range or band is refused with the field's name, the pages' rules, and the
// texts the operators know.
#include <gtest/gtest.h>

#include <array>
#include <set>

#include "core/profile/ProfileFields.h"
#include "core/profile/ProfileUnits.h"

namespace tavik {
namespace {

// The table's field of a name a case gives; a name the table lacks fails the case here.
const ProfileField& Named(std::string_view name) {
    // Returned when the name is missing, so the case records the failure and carries on instead of
    // dereferencing null.
    static const ProfileField none{};
    const ProfileField* f = FindProfileField(name);
    EXPECT_NE(f, nullptr) << name;
    return f ? *f : none;
}

std::array<uint8_t, kProfileHostSize> Bytes(const Profile& p) {
    std::array<uint8_t, kProfileHostSize> b{};
    ProfileToHost(p, b.data());
    return b;
}

// A few codes of every field: all of them for a small field, the ends and a spread for a wide one.
std::vector<uint32_t> SomeCodes(const ProfileField& f) {
    std::vector<uint32_t> codes;
    const uint32_t max = f.MaxCode();
    // Example: a 16-bit field with max 65535 gets step 65535 / 997 + 1 = 66, giving about a
    // thousand codes, while a field up to 0xFF tries every code.
    const uint32_t step = max <= 0xFF ? 1 : max / 997 + 1;
    // The counter is 64-bit so that adding step to a code near a 32-bit max cannot wrap around and
    // loop forever.
    for (uint64_t c = 0; c <= max; c += step)
        codes.push_back(uint32_t(c));
    // max is appended even if the stride skipped it, so the top code is always tested. For small
    // fields this repeats it once.
    codes.push_back(max);
    return codes;
}

TEST(ProfileFieldTable, EveryBitBelongsToExactlyOneField) {
    std::array<uint8_t, kProfileHostSize> owned{};
    std::set<std::string> names;
    for (const auto& f : ProfileFields()) {
        EXPECT_TRUE(names.insert(f.name).second) << f.name << " is named twice";
        Profile p;
        // MaxCode is expected to set every bit of the field, so the bytes below show exactly the
        // bits this field owns in a default Profile.
        f.Set(p, f.MaxCode());
        EXPECT_EQ(f.Get(p), f.MaxCode()) << f.name;
        const auto bytes = Bytes(p);
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            // This relies on a default Profile turning into all-zero bytes. Any bit already owned
            // by an earlier field counts as an overlap.
            EXPECT_EQ(owned[i] & bytes[i], 0) << f.name << " overlaps another field in byte " << i;
            owned[i] |= bytes[i];
        }
        for (const auto& other : ProfileFields())
            if (&other != &f) {
                EXPECT_EQ(other.Get(p), 0u) << "setting " << f.name << " changed " << other.name;
            }
    }
    // After all fields have been checked, every bit of every host byte must be owned.
    for (std::size_t i = 0; i < owned.size(); ++i)
        EXPECT_EQ(owned[i], 0xFF) << "byte " << i << " has bits no field carries";
}

TEST(ProfileFieldTable, SignedFieldsKeepTheirSign) {
    Profile p;
    Field(FieldId::WorkFreq).Set(p, CodeFromText(Field(FieldId::WorkFreq), "433920", 0).value());
    // 433920 kHz becomes code -416 in the signed field, so Set must keep the sign when storing the
    // code.
    EXPECT_EQ(p.WorkFreq, -416);
    Field(FieldId::TxFreqCorr).Set(p, CodeFromText(Field(FieldId::TxFreqCorr), "-5", 0).value());
    EXPECT_EQ(p.TxFreqCorr, -5);
    EXPECT_EQ(CodeText(Field(FieldId::TxFreqCorr), Field(FieldId::TxFreqCorr).Get(p), 0), "-5");
}

// Text to value to text: every code that has a text in the page's units reads back as itself from it, and
// the text it reads back from is the one shown. Only codes the units cannot show fall back to "code:N".
TEST(ProfileFieldTable, EveryValueSurvivesTextAndBack) {
    for (const auto& f : ProfileFields()) {
        // Rssi text depends on air speed, so Rssi fields are checked at all four speeds and the
        // rest only at speed 0.
        for (unsigned speed = 0; speed < (f.format == FieldFormat::Rssi ? 4u : 1u); ++speed) {
            for (const uint32_t code : SomeCodes(f)) {
                Profile p;
                // The speed is stored first. For the AirSpeed field itself, the Set below then
                // overwrites it with the code under test.
                p.RadioCfg = AirSpeed.Set(p.RadioCfg, speed);
                f.Set(p, code);
                const std::string text = FieldValueText(f, p);
                if (text.rfind("code:", 0) == 0) {
                    // Only lists shorter than the place, and thresholds that have no exact dBm, lack a text.
                    EXPECT_TRUE(f.format == FieldFormat::ValueList || f.format == FieldFormat::Rssi)
                        << f.name << " code " << code << " has no text";
                    ProfileError error;
                    // A "code:N" text must still parse back to the same code.
                    EXPECT_EQ(ParseFieldValue(f, text, speed, error), code) << f.name << " " << text;
                    continue;
                }
                ProfileError error;
                const auto back = ParseFieldValue(f, text, speed, error);
                ASSERT_EQ(back, code) << f.name << " \"" << text << "\": " << int(error.kind);
                EXPECT_EQ(CodeText(f, *back, speed), text) << f.name;
            }
        }
    }
}

// The first value beyond each end of a field's range, in the page's units.
struct Beyond {
    const char* field;
    const char* below;
    const char* above;
};

class OutOfRange : public ::testing::TestWithParam<Beyond> {};

TEST_P(OutOfRange, IsRefusedWithTheFieldsName) {
    const Beyond& c = GetParam();
    const ProfileField& f = Named(c.field);
    for (const char* text : {c.below, c.above}) {
        // An empty text means that end has no value beyond it worth typing, so it is skipped.
        if (!*text)
            continue;
        ProfileError error;
        // Speed 1 is passed, so the Rssi bounds here are those of the second air speed.
        EXPECT_EQ(ParseFieldValue(f, text, 1, error), std::nullopt) << c.field << " = " << text;
        EXPECT_EQ(error.kind, ProfileErrorKind::OutOfRange) << text;
        EXPECT_EQ(error.field, f.name);
        EXPECT_EQ(error.value, text);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Fields, OutOfRange,
    ::testing::Values(Beyond{"PacLen", "0", "257"}, Beyond{"AckTimeout", "0.09", "25.7"},
                      Beyond{"TxDelay", "0.4", "128.5"}, Beyond{"RssiThr", "-108", "-44"},
                      Beyond{"TxFreqCorr", "-129", "128"}, Beyond{"M2Code", "-1", "16"},
                      Beyond{"LinkBufferTOsec", "-1", "32"}, Beyond{"TurnTime", "", "64"},
                      Beyond{"RelayNum", "", "16"}, Beyond{"Fec", "", "8"}, Beyond{"MYID", "", "10000"},
                      Beyond{"EndChar", "", "100"}, Beyond{"PowerCal[7]", "", "100"},
                      Beyond{"MaxUnacked", "0", "5"}, Beyond{"TxPower", "0.00", "4.00"},
                      Beyond{"BaudCode", "600", "230400"}, Beyond{"WorkFreq", "272159", "599841"}),
    [](const auto& info) {
        std::string name = info.param.field;
        // gtest parameter names allow only letters, digits and underscore, so "PowerCal[7]"
        // becomes "PowerCal7".
        std::erase_if(name, [](char ch) { return ch == '[' || ch == ']'; });
        return name;
    });

TEST(ProfileFieldRules, FrequenciesMustLieInABand) {
    // FrequencyBandOf gives a 1-based band number, or 0 outside every band. 430000 lies in the gap
    // between bands 2 and 3, and values 5 kHz past an edge fall outside.
    const std::pair<int, int> known[] = {{401995, 0}, {402000, 1}, {406000, 1}, {406005, 0}, {412000, 2},
                                         {427000, 2}, {433000, 3}, {433920, 3}, {447000, 3}, {450000, 4},
                                         {469000, 4}, {469005, 0}, {430000, 0}};
    for (const auto& [khz, band] : known)
        EXPECT_EQ(FrequencyBandOf(khz), band) << khz;
    for (std::size_t i = 0; i < kFrequencyBands.size(); ++i) {
        const FrequencyBand& b = kFrequencyBands[i];
        EXPECT_EQ(FrequencyBandOf(b.minimumKhz), int(i) + 1);
        EXPECT_EQ(FrequencyBandOf(b.maximumKhz), int(i) + 1);
        EXPECT_EQ(FrequencyBandOf(b.minimumKhz - 5), 0) << "below band " << i + 1;
        EXPECT_EQ(FrequencyBandOf(b.maximumKhz + 5), 0) << "above band " << i + 1;
        for (const char* name : {"WorkFreq", "TxFreq"}) {
            for (int khz : {b.minimumKhz, b.maximumKhz}) {
                Profile p;
                ProfileError error;
                EXPECT_TRUE(ApplyFieldTexts({{name, std::to_string(khz)}}, p, error)) << error.value;
            }
            Profile p;
            const Profile before = p;
            ProfileError error;
            EXPECT_FALSE(ApplyFieldTexts({{name, std::to_string(b.maximumKhz + 5)}}, p, error));
            EXPECT_EQ(error.kind, ProfileErrorKind::NoBand);
            EXPECT_EQ(error.field, name);
            EXPECT_EQ(error.value, std::to_string(b.maximumKhz + 5));
            // A refused text must leave the profile exactly as it was, not half-applied.
            EXPECT_EQ(p, before);
        }
    }
}

TEST(ProfileFieldRules, MyIdIsNoBroadcastAddress) {
    // A MYID with FF in either byte is refused as a broadcast address. The FEFE and TXID FFFF
    // below are accepted.
    for (const char* id : {"12FF", "FF12", "FFFF"}) {
        Profile p;
        ProfileError error;
        EXPECT_FALSE(ApplyFieldTexts({{"MYID", id}}, p, error)) << id;
        EXPECT_EQ(error.kind, ProfileErrorKind::Broadcast);
        EXPECT_EQ(error.field, "MYID");
        EXPECT_EQ(error.value, id);
    }
    Profile p;
    ProfileError error;
    EXPECT_TRUE(ApplyFieldTexts({{"MYID", "FEFE"}, {"TXID", "FFFF"}}, p, error)) << error.value;
    EXPECT_EQ(p.MYID, 0xFEFE);
    EXPECT_EQ(p.TXID, 0xFFFF) << "the receiving address may be a broadcast one";
}

TEST(ProfileFieldRules, TxFreqFollowsWorkFreq) {
    Profile p;
    SetDefaultProfile(p, 1, KhzToFreqCode(403000), KhzToFreqCode(403000));
    ProfileError error;
    Profile q = p;
    // A WorkFreq typed alone drags TxFreq along with it, and this is not reported as a problem.
    ASSERT_TRUE(ApplyFieldTexts({{"WorkFreq", "450000"}}, q, error)) << error.value;
    EXPECT_EQ(q.WorkFreq, KhzToFreqCode(450000));
    EXPECT_EQ(q.TxFreq, q.WorkFreq);
    EXPECT_TRUE(ChangedFieldProblems(p, q).empty());

    q = p;
    ASSERT_TRUE(ApplyFieldTexts({{"WorkFreq", "450000"}, {"TxFreq", "450100"}}, q, error)) << error.value;
    EXPECT_EQ(q.TxFreq, KhzToFreqCode(450100)) << "a TxFreq of its own still counts";
    // When both are typed and differ, the value is kept but reported once as TxNotFollowing,
    // naming the TxFreq text.
    const auto problems = ChangedFieldProblems(p, q);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].kind, FieldProblemKind::TxNotFollowing);
    EXPECT_EQ(problems[0].value, "450100");

    // Two frequencies apart in the modem's own record, left as they are: not the operator's change.
    Profile apart = p;
    apart.TxFreq = KhzToFreqCode(404000);
    Profile edited = apart;
    edited.PacLen = 12;
    // Only changed fields are judged, so a gap between the frequencies already present in both
    // profiles goes unreported.
    EXPECT_TRUE(ChangedFieldProblems(apart, edited).empty());
}

TEST(ProfileFieldRules, CheckJudgesOnlyChangedFieldsTheOperatorSees) {
    Profile before;
    SetDefaultProfile(before, 1, KhzToFreqCode(403000), KhzToFreqCode(403000));
    before.RssiThr = 255;  // beyond the slider, but the modem's own
    Profile after = before;
    after.RadioCfg |= 0x80000000u;  // a spare bit: no page edits it
    EXPECT_TRUE(ChangedFieldProblems(before, after).empty());
    // Code 3 is the list's fourth item, "4", which is in range, so this change adds no problem.
    after.ProtoCfg = MaxUnacked.Set(after.ProtoCfg, 3);
    after.MYID = 0x12FF;
    after.RssiThr = 254;
    const auto problems = ChangedFieldProblems(before, after);
    // Only the broadcast MYID and RssiThr 254 are reported, MYID first. The unchanged 255 before
    // them is not judged.
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[0].field, "MYID");
    EXPECT_EQ(problems[0].kind, FieldProblemKind::Broadcast);
    EXPECT_EQ(problems[0].value, "12FF");
    EXPECT_EQ(problems[1].field, "RssiThr");
    EXPECT_EQ(problems[1].kind, FieldProblemKind::OutOfRange);
    EXPECT_EQ(problems[1].value, "code:254");
}

// The texts the operators know, as the pages show them.
TEST(ProfileFieldTexts, ListsAsThePagesShowThem) {
    using L = std::vector<std::string>;
    const std::pair<const char*, L> lists[] = {
        {"TxPower", {"0.25", "0.50", "1.00", "1.50", "2.00", "2.50", "3.00", "3.50"}},
        {"AirSpeed", {"4800", "9600", "14400", "19200"}},
        {"Randomize", {"Выкл", "Вкл"}},
        {"Fec", {"RS (7.5)", "RS (7.3)", "RS (15.11)", "RS (15.9)", "HAM (12.8)", "HAM (12.8)", "Отключено"}},
        {"RelayFec",
         {"RS (7.5)", "RS (7.3)", "RS (15.11)", "RS (15.9)", "HAM (12.8)", "HAM (12.8)", "Код выключен"}},
        {"MaxUnacked", {"1", "2", "3", "4"}},
        {"BcastCopies", {"1", "2", "3", "4"}},
        {"RelayNum", {"0", "1", "2", "3", "4", "5", "6", "7"}},
        {"Connectionless", {"С установлением соединения", "Без установления соединения"}},
        {"LinkBufferTOact", {"Удалить", "Выдать на последовательный порт"}},
        {"BaudCode", {"1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200"}},
        {"DataBits", {"5 бит", "6 бит", "7 бит", "8 бит"}},
        {"StopBits2", {"1", "2"}},
        {"Rs485", {"RS232", "RS485"}},
        {"DcdMode", {"Прием из эфира", "DCD232", "Неактивный"}},
        {"TurnTimeMs", {"x 100 мкс", "x 1 мс"}},
        {"TxOnDelayMs", {"x 100 мкс", "x 1 мс"}},
        {"TxOffDelayMs", {"x 100 мкс", "x 1 мс"}},
        {"DtePacket", {"Прозрачный", "Пакетный"}},
        {"TxBufCode", {"256", "512", "1024", "2048", "4096", "8192"}},
    };
    for (const auto& [name, items] : lists)
        EXPECT_EQ(ListTexts(Named(name)), items) << name;
    // Parity texts come from their own array, not from the table's lists.
    EXPECT_EQ(std::vector<std::string_view>(kParityListTexts.begin(), kParityListTexts.end()),
              (std::vector<std::string_view>{"None", "Odd", "Even", "Mark", "Space"}));
    EXPECT_EQ(CodeLabel(Field(FieldId::ParityType), 3), "Space");
    EXPECT_EQ(CodeLabel(Field(FieldId::NoRtsCheck), 0), "Анализ RTS");
    EXPECT_EQ(CodeLabel(Field(FieldId::Fec), 7), "Отключено") << "code 7 reads as the list's last item";
    EXPECT_EQ(CodeLabel(Field(FieldId::RelayFec), 7), "") << "no item: the Modem page selects nothing";
}

TEST(ProfileFieldTexts, UnitsAsThePagesShowThem) {
    const std::pair<const char*, const char*> units[] = {
        {"PacLen", "байт"},        {"AckTimeout", "Сек."}, {"AckDelay", "x 5 мс"},
        {"BcastPause", "x 10 мс"}, {"RelayHold", "Сек."},  {"LinkBufferTOsec", "Сек."},
        {"WorkFreq", "кГц"},       {"TxPower", "Вт"},      {"AirSpeed", "бод"},
        {"TxDelay", "мс"},         {"RssiThr", "dBm"},     {"TxBufCode", "байт"},
        {"PortTimeout", "x 5 мс"},
    };
    for (const auto& [name, unit] : units)
        EXPECT_EQ(Named(name).unit, unit) << name;
}

TEST(ProfileFieldTexts, ALabelTypedMeansTheFirstCodeThatCarriesIt) {
    ProfileError error;
    // "HAM (12.8)" is carried by codes 4 and 5, and "Отключено" by 6 and 7, so the lower code wins
    // each time.
    EXPECT_EQ(ParseFieldValue(Field(FieldId::Fec), "HAM (12.8)", 0, error), 4u);
    EXPECT_EQ(ParseFieldValue(Field(FieldId::Fec), "Отключено", 0, error), 6u);
    // RelayNum's label maps to 8, a code beyond its eight-item list of 0 to 7.
    EXPECT_EQ(ParseFieldValue(Field(FieldId::RelayNum), "Не активен", 0, error), 8u);
    EXPECT_EQ(ParseFieldValue(Field(FieldId::DcdMode), "Неактивный", 0, error), 2u);
}

TEST(ProfileFieldDiff, NamesTheChangedFieldsWithTheirShownValues) {
    Profile a;
    SetDefaultProfile(a, 1, 0, 0);
    Profile b = a;
    b.PacLen = 100;
    b.RadioCfg = Fec.Set(b.RadioCfg, 6);
    b.FltId[3] = 0x1234;
    EXPECT_EQ(DifferentFields(a, b), (std::vector<std::string>{"PacLen", "Fec", "FltId[3]"}));
    EXPECT_EQ(FieldChangeText(Field(FieldId::PacLen), a, b), "PacLen: 256 байт -> 100 байт");
    // Both codes read as the same label, so the change text shows each code number with its label
    // in brackets.
    EXPECT_EQ(FieldChangeText(Field(FieldId::Fec), a, b), "Fec: 7 (Отключено) -> 6 (Отключено)");
    ASSERT_NE(FindProfileField("FltId[3]"), nullptr);
    EXPECT_EQ(FieldChangeText(*FindProfileField("FltId[3]"), a, b), "FltId[3]: 0000 -> 1234");
    EXPECT_TRUE(DifferentFields(a, a).empty());
}

TEST(ProfileFieldTable, AMisspeltNameIsNoField) {
    EXPECT_EQ(FindProfileField("PackLen"), nullptr);
}

// Code names fields by id: every id stands for the table's field of its name, and every field of the table
// but the filter slots ("FltId[3]") has an id.
TEST(ProfileFieldTable, EveryIdIsTheTablesFieldOfItsName) {
    std::size_t named = 0;
    // Each id from 0 up to Count must name a field that exists and must resolve to that same table
    // entry.
    for (std::size_t i = 0; i < std::size_t(FieldId::Count); ++i) {
        const FieldId id = FieldId(i);
        const ProfileField* found = FindProfileField(FieldName(id));
        ASSERT_NE(found, nullptr) << FieldName(id);
        EXPECT_EQ(&Field(id), found) << FieldName(id);
    }
    for (const ProfileField& f : ProfileFields())
        named += f.name.find('[') == std::string::npos;
    EXPECT_EQ(named, std::size_t(FieldId::Count));
}

}  // namespace
}  // namespace tavik
