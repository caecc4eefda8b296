// The operator's form of the profile: field table, unit parsing and range errors, export and import.
#include <gtest/gtest.h>

#include <array>
#include <random>

#include "cli/CliTexts.h"
#include "cli/ProfilePlan.h"
#include "cli/ProfileText.h"
#include "core/profile/ProfileUnits.h"

namespace tavik::cli {
namespace {

// An error as a run in the given language says it.
std::string Said(const ProfileError& error, Language language = Language::English) {
    // The language is global state, so it is restored after formatting and later messages come out
    // in the language they had before.
    const Language was = CurrentLanguage();
    SetLanguage(language);
    std::string said = ProfileErrorSaid(error);
    SetLanguage(was);
    return said;
}

// The host-form bytes of p, used to compare two profiles byte for byte.
std::array<uint8_t, kProfileHostSize> Bytes(const Profile& p) {
    std::array<uint8_t, kProfileHostSize> b{};
    ProfileToHost(p, b.data());
    return b;
}

// Fills a whole host-size buffer from rng and decodes it, so any field may hold any code,
// including codes that no unit text shows.
Profile RandomProfile(std::mt19937& rng) {
    std::array<uint8_t, kProfileHostSize> b{};
    for (auto& x : b)
        x = uint8_t(rng());
    Profile p;
    ProfileFromHost(b.data(), b.size(), p);
    return p;
}

// One parse case: the field name, the typed text, the air speed code passed to the parser, and the
// code expected to be stored, or nullopt for a refusal.
struct ParseCase {
    const char* field;
    const char* text;
    unsigned airSpeed;
    std::optional<uint32_t> code;
};

class FieldParsing : public ::testing::TestWithParam<ParseCase> {};

TEST_P(FieldParsing, TypedValueGivesTheCodeThePageStores) {
    const ParseCase& c = GetParam();
    const ProfileField* f = FindProfileField(c.field);
    ASSERT_NE(f, nullptr) << c.field;
    ProfileError error;
    // airSpeed matters only for RssiThr, where the dBm text converts to a code that depends on the
    // speed.
    const auto code = ParseFieldValue(*f, c.text, c.airSpeed, error);
    EXPECT_EQ(code, c.code) << c.field << " = " << c.text;
    if (c.code) {
        EXPECT_FALSE(error);
    } else {
        const std::string said = Said(error);
        EXPECT_NE(said.find(c.field), std::string::npos) << "the error names the field: " << said;
        EXPECT_NE(said.find(c.text), std::string::npos) << "the error quotes the value: " << said;
    }
}

// Worked codes from the cases below. PacLen 256 is stored as 0. AckTimeout 25.6 s is 256 tenths
// and also wraps to 0; 0.15 s is 1.5 tenths, truncated to 1; 0.05 s gives 0 and is refused.
// TxDelay 0.7 is 1.4 half-milliseconds, truncated to 1; 128.5 gives 257 and is refused. WorkFreq
// 433920 is (433920-436000)/5 = -416, stored as a 16-bit value, and 469000 gives 6600. TxFreqCorr
// -5 is stored as the byte 251. TxPower must match the list's text "3.50" exactly.
INSTANTIATE_TEST_SUITE_P(
    Units, FieldParsing,
    ::testing::Values(
        // Counts of 1 to 256, 256 kept as 0.
        ParseCase{"PacLen", "256", 0, 0u}, ParseCase{"PacLen", "1", 0, 1u},
        ParseCase{"PacLen", "0", 0, std::nullopt}, ParseCase{"PacLen", "257", 0, std::nullopt},
        ParseCase{"PacLen", "12.5", 0, std::nullopt},
        // Tenths of seconds and half milliseconds, integer part of the scaled value.
        ParseCase{"AckTimeout", "25.6", 0, 0u}, ParseCase{"AckTimeout", "0.15", 0, 1u},
        ParseCase{"AckTimeout", "0.05", 0, std::nullopt}, ParseCase{"RelayHold", "3", 0, 30u},
        ParseCase{"TxDelay", "128.0", 0, 0u}, ParseCase{"TxDelay", "0.7", 0, 1u},
        ParseCase{"TxDelay", "128.5", 0, std::nullopt},
        // Frequencies in kHz around 436000 in 5 kHz steps.
        ParseCase{"WorkFreq", "433920", 0, uint32_t(uint16_t(-416))}, ParseCase{"TxFreq", "469000", 0, 6600u},
        ParseCase{"WorkFreq", "4339200", 0, std::nullopt}, ParseCase{"WorkFreq", "433.92", 0, std::nullopt},
        // Lists of unit values: only the list's own texts.
        ParseCase{"TxPower", "3.50", 0, 7u}, ParseCase{"TxPower", "3.5", 0, std::nullopt},
        ParseCase{"AirSpeed", "9600", 0, 1u}, ParseCase{"AirSpeed", "1", 0, std::nullopt},
        ParseCase{"BaudCode", "115200", 0, 7u}, ParseCase{"TxBufCode", "32768", 0, 7u},
        ParseCase{"MaxUnacked", "4", 0, 3u}, ParseCase{"MaxUnacked", "0", 0, std::nullopt},
        // Labels: the code, or the page's text; a text shared by codes is the one the page stores.
        ParseCase{"Fec", "7", 0, 7u}, ParseCase{"Fec", "Отключено", 0, 6u},
        ParseCase{"Fec", "HAM (12.8)", 0, 4u}, ParseCase{"RelayFec", "Код выключен", 0, 6u},
        ParseCase{"RelayFec", "8", 0, std::nullopt}, ParseCase{"DcdMode", "Неактивный", 0, 2u},
        ParseCase{"Randomize", "Вкл", 0, 1u},
        ParseCase{"Connectionless", "Без установления соединения", 0, 1u},
        // The RSSI threshold follows the air speed's offset; the slider's range bounds it.
        ParseCase{"RssiThr", "-100", 0, 30u}, ParseCase{"RssiThr", "-107", 2, 18u},
        ParseCase{"RssiThr", "-44", 0, std::nullopt},
        // Hexadecimal fields, signed correction, raw codes.
        ParseCase{"MYID", "1", 0, 1u}, ParseCase{"TXID", "fFfF", 0, 0xFFFFu},
        ParseCase{"MYID", "12345", 0, std::nullopt}, ParseCase{"EndChar", "d", 0, 0x0Du},
        ParseCase{"FltId[15]", "0x1234", 0, 0x1234u}, ParseCase{"TxFreqCorr", "-5", 0, 251u},
        ParseCase{"TxFreqCorr", "128", 0, std::nullopt}, ParseCase{"LinkBufferTOsec", "31", 0, 31u},
        ParseCase{"LinkBufferTOsec", "40", 0, std::nullopt}, ParseCase{"RssiThr", "code:31", 0, 31u},
        ParseCase{"PacLen", "code:256", 0, std::nullopt}));

TEST(ProfileExport, ImportGivesBackEveryByte) {
    // A fixed seed makes all 300 profiles the same on every run, so a failure can be reproduced.
    std::mt19937 rng(20240611);
    for (int i = 0; i < 300; ++i) {
        const Profile p = RandomProfile(rng);
        const std::string text = ProfileExportText(p);
        Profile back;
        ProfileError error;
        // With no base, the text alone must give every field. Export must therefore reach every
        // byte, using raw codes where no unit text fits.
        ASSERT_TRUE(ParseProfileText(text, nullptr, back, error)) << Said(error) << "\n" << text;
        ASSERT_EQ(Bytes(back), Bytes(p)) << text;
    }
}

TEST(ProfileExport, ShowsUnitsAndLabelsAndFallsBackToRawCodes) {
    Profile p;
    // The frequency arguments -416 are the codes that the export prints as 433920 kHz.
    SetDefaultProfile(p, 0x0001, -416, -416);
    p.RssiThr = 31;  // an odd raw level has no exact dBm text
    const std::string text = ProfileExportText(p);
    // Each line reads "Name = value", two spaces, then "# " and the field's unit or label.
    EXPECT_NE(text.find("WorkFreq = 433920  # кГц\n"), std::string::npos) << text;
    EXPECT_NE(text.find("PacLen = 256  # байт\n"), std::string::npos);
    EXPECT_NE(text.find("AckTimeout = 3.0  # Сек.\n"), std::string::npos);
    EXPECT_NE(text.find("TxPower = 3.50  # Вт\n"), std::string::npos);
    EXPECT_NE(text.find("Fec = 7  # Отключено\n"), std::string::npos);
    EXPECT_NE(text.find("RssiThr = code:31  # dBm\n"), std::string::npos);
}

// One import error case: the test name suffix, the text to import, and the English message.
struct ImportErrorCase {
    const char* name;
    std::string text;
    const char* error;
    const char* russian;  // the same in a Russian run
};

class ImportErrors : public ::testing::TestWithParam<ImportErrorCase> {};

// out starts from base but with MYID 0x7777. A failed import that still changed part of the record
// would then differ from before.
TEST_P(ImportErrors, NameTheLine) {
    Profile base;
    SetDefaultProfile(base, 1, 0, 0);
    Profile out = base;
    out.MYID = 0x7777;
    const Profile before = out;
    ProfileError error;
    EXPECT_FALSE(ParseProfileText(GetParam().text, &base, out, error));
    EXPECT_EQ(Said(error), GetParam().error);
    EXPECT_EQ(Said(error, Language::Russian), GetParam().russian);
    EXPECT_EQ(out, before) << "a failed import leaves the record alone";
}

INSTANTIATE_TEST_SUITE_P(
    Text, ImportErrors,
    ::testing::Values(
        ImportErrorCase{"Unknown", "# c\nMYID = 0002\nPackLen = 12\n", "line 3: unknown field \"PackLen\"",
                        "строка 3: неизвестное поле «PackLen»"},
        ImportErrorCase{"OutOfRange", "MYID = 0002\n\nPacLen = 300  # байт\n",
                        "line 3: PacLen: \"300\" is out of range (expected 1 to 256, байт)",
                        "строка 3: PacLen: «300» вне допустимых значений (ожидается от 1 до 256, байт)"},
        ImportErrorCase{"Twice", "TXID = 1\nTXID = 2\n", "line 2: TXID is given twice (first on line 1)",
                        "строка 2: TXID задано дважды (впервые в строке 1)"},
        ImportErrorCase{"NoEquals", "MYID 0002\n", "line 1: expected \"Name = value\"",
                        "строка 1: ожидается «Имя = значение»"},
        ImportErrorCase{"BadRawCode", "Gain = code:256\n",
                        "line 1: Gain: \"code:256\" is not a raw code 0 to 255",
                        "строка 1: Gain: «code:256» — не код от 0 до 255"},
        ImportErrorCase{"NoBand", "WorkFreq = 430000\n",
                        "line 1: WorkFreq: 430000 kHz lies in no band (402000-406000, 412000-427000, "
                        "433000-447000, 450000-469000)",
                        "строка 1: WorkFreq: 430000 кГц не входит ни в один диапазон (402000-406000, "
                        "412000-427000, 433000-447000, 450000-469000)"},
        ImportErrorCase{
            "HexDigits", "TXID = 12345\n",
            "line 1: TXID: \"12345\" is out of range (expected 4 hexadecimal digits)",
            "строка 1: TXID: «12345» вне допустимых значений (ожидается шестнадцатеричное число из 4 "
            "цифр)"}),
    [](const auto& info) { return info.param.name; });

TEST(ProfileImport, MissingFieldsNeedABase) {
    Profile base;
    SetDefaultProfile(base, 1, 0, 0);
    Profile out;
    ProfileError error;
    // Without a base, a text lacking fields is refused, and MYID is the first missing field it
    // names.
    EXPECT_FALSE(ParseProfileText("PacLen = 12\n", nullptr, out, error));
    EXPECT_EQ(Said(error), "the field MYID is missing");
    EXPECT_EQ(Said(error, Language::Russian), "нет поля MYID");
    // With a base, missing fields come from it. A CRLF line ending is also accepted.
    ASSERT_TRUE(ParseProfileText("PacLen = 12\r\nRssiThr = -100\n", &base, out, error)) << Said(error);
    Profile expected = base;
    expected.PacLen = 12;
    // The dBm value is converted at the base's own air speed.
    expected.RssiThr = RssiDbmToRaw(-100, AirSpeed.Get(base.RadioCfg));
    EXPECT_EQ(out, expected);
}

TEST(ProfileImport, RssiFollowsTheFilesOwnAirSpeed) {
    Profile p;
    SetDefaultProfile(p, 1, 0, 0);
    // The file's AirSpeed is code 0, while the base's is 9600.
    p.RadioCfg = AirSpeed.Set(p.RadioCfg, 0);
    p.RssiThr = 30;  // -100 dBm at 4800 baud, -91 dBm at 9600
    Profile base;
    SetDefaultProfile(base, 1, 0, 0);  // 9600 baud
    Profile out;
    ProfileError error;
    // Import must convert the exported RssiThr with the file's own AirSpeed, not the base's, so
    // the code comes back as 30.
    ASSERT_TRUE(ParseProfileText(ProfileExportText(p), &base, out, error)) << Said(error);
    EXPECT_EQ(out.RssiThr, 30);
}

TEST(ProfileSet, AppliesThePagesRules) {
    Profile p;
    SetDefaultProfile(p, 1, 0, 0);  // AirSpeed 9600
    ProfileError error;
    Profile q = p;
    // All assignments are applied in one call. AirSpeed=4800 stores code 0, but RssiThr=-91 is
    // still converted with speed code 1, the one the record held when loaded. Fec "RS (7.3)"
    // stores code 1.
    ASSERT_TRUE(ApplyAssignments(
        {"WorkFreq=450000", "PacLen=128", "AirSpeed=4800", "RssiThr=-91", "Fec=RS (7.3)"}, q, error))
        << Said(error);
    EXPECT_EQ(q.WorkFreq, KhzToFreqCode(450000));
    EXPECT_EQ(q.TxFreq, q.WorkFreq) << "the Air page stores one frequency into both";
    EXPECT_EQ(q.PacLen, 128);
    EXPECT_EQ(AirSpeed.Get(q.RadioCfg), 0u);
    EXPECT_EQ(q.RssiThr, RssiDbmToRaw(-91, 1)) << "converted with the speed the record was loaded with";
    EXPECT_EQ(Fec.Get(q.RadioCfg), 1u);

    q = p;
    // An explicit TxFreq after WorkFreq keeps its own value.
    ASSERT_TRUE(ApplyAssignments({"WorkFreq=450000", "TxFreq=450100"}, q, error)) << Said(error);
    EXPECT_EQ(q.TxFreq, KhzToFreqCode(450100));
}

// Several cases put a valid assignment before the bad one. The profile must still be unchanged, so
// nothing is applied unless every assignment passes.
TEST(ProfileSet, RefusalsLeaveTheRecordUnchanged) {
    struct Case {
        std::vector<std::string> assignments;
        const char* error;
    };
    const Case cases[] = {
        {{"PacLen=12", "MYID=12FF"}, "MYID: 12FF is a broadcast address"},
        {{"WorkFreq=430000"},
         "WorkFreq: 430000 kHz lies in no band (402000-406000, 412000-427000, 433000-447000, 450000-469000)"},
        {{"PacLen=12", "Speed=9600"}, "unknown field \"Speed\""},
        {{"PacLen"}, "\"PacLen\" is not NAME=VALUE"},
        {{"EndChar=123"}, "EndChar: \"123\" is out of range (expected 1 or 2 hexadecimal digits)"},
        {{"Fec=RS (9.9)"}, "Fec: \"RS (9.9)\" is out of range (expected 0 to 7 or a label)"},
        {{"AckTimeout=30"}, "AckTimeout: \"30\" is out of range (expected 0.1 to 25.6, Сек.)"},
    };
    for (const Case& c : cases) {
        Profile p;
        SetDefaultProfile(p, 1, 0, 0);
        const Profile before = p;
        ProfileError error;
        EXPECT_FALSE(ApplyAssignments(c.assignments, p, error));
        EXPECT_EQ(Said(error), c.error);
        EXPECT_EQ(p, before);
    }
}

}  // namespace
}  // namespace tavik::cli
