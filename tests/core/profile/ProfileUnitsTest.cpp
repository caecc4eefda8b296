/*
 * Checks the conversions between raw profile codes and the values shown to a user. Frequency codes
 * are 5 kHz steps around 436000 kHz, and one-byte counts and durations treat 0 as the value one
 * past 255. RSSI readings convert to dBm with an offset that depends on air speed. Ids and end
 * characters are written as hex. Parsers return std::optional and give nullopt for any text they
 * reject.
 */
#include "core/profile/ProfileUnits.h"

#include <gtest/gtest.h>

#include <clocale>
#include <optional>
#include <string>

namespace tavik {
namespace {

TEST(FrequencyTest, CodeAndKilohertz) {
    struct Case {
        int16_t code;
        int khz;
    };
    // kHz = 436000 + 5 × code, so −416 gives 436000 − 2080 = 433920, and −6800 gives 402000.
    const Case both[] = {{0, 436000}, {-6800, 402000}, {6600, 469000}, {-416, 433920}, {-25552, 308240}};
    for (const Case& c : both) {
        EXPECT_EQ(FreqCodeToKhz(c.code), c.khz) << c.code;
        EXPECT_EQ(KhzToFreqCode(c.khz), c.code) << c.khz;
    }
    // Off the 5 kHz grid the division truncates toward zero, on both sides of the base.
    const Case truncating[] = {{0, 436004}, {0, 435996}, {-1, 435994}, {1, 436009}};
    // 435996 is −4 kHz from the base, and −4 / 5 truncates to 0; 435994 is −6, giving −1.
    for (const Case& c : truncating) {
        EXPECT_EQ(KhzToFreqCode(c.khz), c.code) << c.khz;
    }
}

// Code 0 stands for 256, so counts of 1–256 fit in one byte.
TEST(CountTest, ZeroStandsFor256) {
    EXPECT_EQ(CountCodeToText(0), "256");
    EXPECT_EQ(CountCodeToText(1), "1");
    EXPECT_EQ(CountCodeToText(255), "255");
    EXPECT_EQ(CountCodeToNumber(0), 256);
    EXPECT_EQ(CountCodeToNumber(50), 50);
    EXPECT_EQ(CountNumberToCode(256), 0);
    EXPECT_EQ(CountNumberToCode(1), 1);
}

// Leading zeros are accepted, but signs, spaces, fractions and any value outside 1–256 are
// rejected.
TEST(CountTest, ParsesOnlyOneTo256) {
    struct Case {
        const char* text;
        std::optional<uint8_t> code;
    };
    const Case cases[] = {{"256", 0},
                          {"1", 1},
                          {"255", 255},
                          {"050", 50},
                          {"0", std::nullopt},
                          {"257", std::nullopt},
                          {"", std::nullopt},
                          {"12a", std::nullopt},
                          {"1.0", std::nullopt},
                          {"-1", std::nullopt},
                          {" 1", std::nullopt}};
    for (const Case& c : cases) {
        EXPECT_EQ(CountTextToCode(c.text), c.code) << '"' << c.text << '"';
    }
}

struct TextCase {
    const char* text;
    std::optional<uint8_t> code;
};

// Each code is a tenth of a second, and code 0 is 256 tenths, shown as 25.6.
TEST(DeciSecondsTest, CodeToText) {
    EXPECT_EQ(DeciSecondsCodeToText(0), "25.6");
    EXPECT_EQ(DeciSecondsCodeToText(1), "0.1");
    EXPECT_EQ(DeciSecondsCodeToText(10), "1.0");
    EXPECT_EQ(DeciSecondsCodeToText(30), "3.0");
    EXPECT_EQ(DeciSecondsCodeToText(255), "25.5");
}

// The text is read as tenths and truncated, so 0.15 gives 1 and 4.35 gives 43. Values below 0.1 or
// above 25.6 are rejected, as is text with no digits on either side of the point, a comma or a
// second point.
TEST(DeciSecondsTest, TextToCodeTakesTheIntegerPartOfTenths) {
    const TextCase cases[] = {
        {"25.6", 0},
        {"3.0", 30},
        {"3", 30},
        {"0.1", 1},
        {"0.15", 1},
        {"0.29", 2},
        {"2.3", 23},
        {"4.35", 43},
        {"0.09", std::nullopt},
        {"0.0", std::nullopt},
        {"25.7", std::nullopt},
        {"", std::nullopt},
        {"1.", std::nullopt},
        {".5", std::nullopt},
        {"1,5", std::nullopt},
        {"1.2.3", std::nullopt},
        {"-1.0", std::nullopt},
    };
    for (const TextCase& c : cases) {
        EXPECT_EQ(DeciSecondsTextToCode(c.text), c.code) << '"' << c.text << '"';
    }
}

// Each code is half a millisecond, and code 0 is 256 halves, shown as 128.0.
TEST(HalfMsTest, CodeToText) {
    EXPECT_EQ(HalfMsCodeToText(0), "128.0");
    EXPECT_EQ(HalfMsCodeToText(1), "0.5");
    EXPECT_EQ(HalfMsCodeToText(2), "1.0");
    EXPECT_EQ(HalfMsCodeToText(255), "127.5");
}

// 127.9 ms is 255.8 halves, truncated to 255; 0.49 is under one half and is rejected.
TEST(HalfMsTest, TextToCodeTakesTheIntegerPartOfHalves) {
    const TextCase cases[] = {
        {"128.0", 0},
        {"0.5", 1},
        {"0.7", 1},
        {"0.99", 1},
        {"1", 2},
        {"127.9", 255},
        {"12.5", 25},
        {"0.49", std::nullopt},
        {"128.5", std::nullopt},
        {"", std::nullopt},
        {"1,5", std::nullopt},
    };
    for (const TextCase& c : cases) {
        EXPECT_EQ(HalfMsTextToCode(c.text), c.code) << '"' << c.text << '"';
    }
}

// Each of the 256 codes, including 0, must parse back to itself from its own text in all three
// units.
TEST(DecimalTextTest, EveryCodeReadsBackFromItsOwnText) {
    for (int code = 0; code < 256; ++code) {
        const auto byte = static_cast<uint8_t>(code);
        EXPECT_EQ(DeciSecondsTextToCode(DeciSecondsCodeToText(byte)), byte) << code;
        EXPECT_EQ(HalfMsTextToCode(HalfMsCodeToText(byte)), byte) << code;
        EXPECT_EQ(CountTextToCode(CountCodeToText(byte)), byte) << code;
    }
}

// A GUI process runs under the desktop's locale, where the decimal separator may be a comma.
TEST(DecimalTextTest, TextsDoNotFollowTheProcessLocale) {
    // The current numeric locale is saved and restored at the end. The test is skipped when
    // neither decimal-comma locale is installed.
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    if (std::setlocale(LC_NUMERIC, "ru_RU.UTF-8") == nullptr &&
        std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr) {
        GTEST_SKIP() << "no locale with a decimal comma installed";
    }
    EXPECT_EQ(DeciSecondsCodeToText(0), "25.6");
    EXPECT_EQ(HalfMsCodeToText(1), "0.5");
    EXPECT_EQ(DeciSecondsTextToCode("2.5"), 25);
    // EXPECT failures do not return, so this restore always runs once the locale has been
    // switched.
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(RssiTest, OffsetByAirSpeed) {
    // Speeds 2 and 3 share the offset 134.
    EXPECT_EQ(RssiSpeedOffset(0), 145);
    EXPECT_EQ(RssiSpeedOffset(1), 136);
    EXPECT_EQ(RssiSpeedOffset(2), 134);
    EXPECT_EQ(RssiSpeedOffset(3), 134);
}

// The cases fit dBm = raw × 3 / 2 − offset. For example, 30 at speed 0 gives 45 − 145 = −100, and
// 255 at speed 3 gives 382 − 134 = 248.
TEST(RssiTest, RawAndDbm) {
    struct Case {
        uint8_t raw;
        unsigned speed;
        int dbm;
    };
    const Case toDbm[] = {{30, 0, -100}, {30, 1, -91}, {31, 0, -99}, {0, 2, -134}, {255, 3, 248}};
    for (const Case& c : toDbm) {
        EXPECT_EQ(RssiRawToDbm(c.raw, c.speed), c.dbm) << int(c.raw) << " at " << c.speed;
    }
    // The reverse conversion fits raw = (dBm + offset) × 2 / 3: −107 at speed 2 gives 27 × 2 / 3 =
    // 18.
    const Case toRaw[] = {{18, 2, -107},
                          {18, 3, -107},
                          {25, 0, -107},
                          {59, 2, -45},
                          {30, 0, -100},
                          // (-16 x 2) / 3 truncates to -10, kept in eight bits
                          {246, 2, -150}};
    for (const Case& c : toRaw) {
        EXPECT_EQ(RssiDbmToRaw(c.dbm, c.speed), c.raw) << c.dbm << " at " << c.speed;
    }
}

// Ids are always four upper-case hex digits, zero-padded.
TEST(IdTextTest, FourUpperCaseDigits) {
    EXPECT_EQ(IdToText(0x1234), "1234");
    EXPECT_EQ(IdToText(0x00AB), "00AB");
    EXPECT_EQ(IdToText(0), "0000");
    EXPECT_EQ(IdToText(0xFFFF), "FFFF");
}

// One to four hex digits in either case are accepted; a prefix, a space or a fifth digit is
// rejected.
TEST(IdTextTest, Parse) {
    struct Case {
        const char* text;
        std::optional<uint16_t> id;
    };
    const Case cases[] = {{"1", 0x0001},           {"0001", 0x0001},       {"ff12", 0xFF12},
                          {"FFFF", 0xFFFF},        {"aB9", 0x0AB9},        {"", std::nullopt},
                          {"12345", std::nullopt}, {"12G4", std::nullopt}, {" 12", std::nullopt},
                          {"0x12", std::nullopt}};
    for (const Case& c : cases) {
        EXPECT_EQ(IdFromText(c.text), c.id) << '"' << c.text << '"';
    }
}

// End characters are hex with no padding; parsing accepts either case and rejects anything above
// 0xFF.
TEST(EndCharTextTest, HexWithoutPadding) {
    EXPECT_EQ(EndCharToText(0x0D), "D");
    EXPECT_EQ(EndCharToText(0x47), "47");
    EXPECT_EQ(EndCharToText(0), "0");
    EXPECT_EQ(EndCharToText(0xFF), "FF");

    const TextCase cases[] = {{"d", 0x0D},        {"47", 0x47},          {"0D", 0x0D},
                              {"", std::nullopt}, {"100", std::nullopt}, {"x", std::nullopt}};
    for (const TextCase& c : cases) {
        EXPECT_EQ(EndCharFromText(c.text), c.code) << '"' << c.text << '"';
    }
}

}  // namespace
}  // namespace tavik
