/*
 * Converts between Profile codes and operator text using integer arithmetic only. Private helpers
 * do the shared work: ScaledIntegerPart reads decimals exactly, ParseHex and HexText handle hex
 * text, and ByteCount with CountInRange implement the one-byte encoding in which 0 stands for 256.
 * As a result each count, tenths or half-millisecond parser accepts 1 to 256 units and stores 256
 * as 0.
 */
#include "core/profile/ProfileUnits.h"

namespace tavik {

namespace {

// Decimal texts are built and read with integer arithmetic: printf and strtod follow the process locale
// (a Russian desktop would turn "25.6" into "25,6"), and a double can land a hair below an exact tenth,
// so "the integer part of seconds x 10" must not go through floating point.

constexpr std::size_t kMaxIntegerDigits = 6;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Integer part of (text x scale) for a non-negative decimal "123" or "123.456", exactly.
std::optional<long> ScaledIntegerPart(std::string_view text, int scale) {
    // "12" has no point, so the whole text is the integer part and the fraction is empty; "12." is
    // refused below.
    const std::size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view{} : text.substr(point + 1);
    // Capping the integer part at six digits keeps value x scale far inside long's range for the
    // scales used here.
    if (whole.empty() || whole.size() > kMaxIntegerDigits) {
        return std::nullopt;
    }
    if (point != std::string_view::npos && fraction.empty()) {
        return std::nullopt;
    }
    long value = 0;
    for (char c : whole) {
        if (!IsDigit(c)) {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
    }
    // scale x 0.d1d2d3... worked from the last digit up; what carries out of the first digit is the
    // whole part it adds.
    int carry = 0;
    for (auto it = fraction.rbegin(); it != fraction.rend(); ++it) {
        if (!IsDigit(*it)) {
            return std::nullopt;
        }
        // For "0.15" at scale 10: '5' gives (50+0)/10 = 5, then '1' gives (10+5)/10 = 1, so the
        // result is 0 x 10 + 1 = 1. For "25.6": 25 x 10 + 6 = 256.
        carry = ((*it - '0') * scale + carry) / 10;
    }
    return value * scale + carry;
}

std::optional<long> ParseHex(std::string_view text, std::size_t maxDigits) {
    // maxDigits bounds the result: four digits fit a uint16_t and two fit a uint8_t.
    if (text.empty() || text.size() > maxDigits) {
        return std::nullopt;
    }
    long value = 0;
    for (char c : text) {
        int digit = 0;
        if (IsDigit(c)) {
            digit = c - '0';
        } else if (c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        } else if (c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else {
            return std::nullopt;
        }
        value = value * 16 + digit;
    }
    return value;
}

std::string HexText(unsigned value, int minDigits) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    // The do-while writes at least one digit, so 0 becomes "0" before any padding.
    do {
        text.insert(text.begin(), kDigits[value & 0x0F]);
        value >>= 4;
    } while (value != 0);
    while (static_cast<int>(text.size()) < minDigits) {
        text.insert(text.begin(), '0');
    }
    return text;
}

// A one-byte code whose 0 stands for 256.
int ByteCount(uint8_t code) {
    // For example, code 0 gives 256 and code 5 gives 5.
    return code == 0 ? 256 : code;
}

std::optional<uint8_t> CountInRange(std::optional<long> count) {
    if (!count || *count < 1 || *count > 256) {
        return std::nullopt;
    }
    // 256 is cast to 0, which matches the encoding in which 0 stands for 256.
    return static_cast<uint8_t>(*count);
}

}  // namespace

int FreqCodeToKhz(int16_t code) {
    // For example, code -1 gives 435995 kHz and code 2 gives 436010 kHz.
    return code * kFreqStepKhz + kFreqBaseKhz;
}

int16_t KhzToFreqCode(int khz) {
    // Integer division truncates toward zero, so both 436003 and 435997 give code 0, which is
    // 436000 kHz.
    return static_cast<int16_t>((khz - kFreqBaseKhz) / kFreqStepKhz);
}

int CountCodeToNumber(uint8_t code) {
    return ByteCount(code);
}

uint8_t CountNumberToCode(int count) {
    return static_cast<uint8_t>(count);
}

std::string CountCodeToText(uint8_t code) {
    return std::to_string(ByteCount(code));
}

std::optional<uint8_t> CountTextToCode(std::string_view text) {
    // A point is refused outright, because scale 1 would otherwise drop the fraction silently.
    if (text.find('.') != std::string_view::npos) {
        return std::nullopt;
    }
    return CountInRange(ScaledIntegerPart(text, 1));
}

std::string DeciSecondsCodeToText(uint8_t code) {
    const int tenths = ByteCount(code);
    // For example, code 30 gives "3.0", and code 0 is read as 256 tenths, giving "25.6".
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

std::optional<uint8_t> DeciSecondsTextToCode(std::string_view seconds) {
    return CountInRange(ScaledIntegerPart(seconds, 10));
}

std::string HalfMsCodeToText(uint8_t code) {
    const int halves = ByteCount(code);
    // For example, code 5 is five halves, giving "2.5", and code 0 gives "128.0".
    return std::to_string(halves / 2) + (halves % 2 ? ".5" : ".0");
}

std::optional<uint8_t> HalfMsTextToCode(std::string_view milliseconds) {
    return CountInRange(ScaledIntegerPart(milliseconds, 2));
}

int RssiSpeedOffset(unsigned speedCode) {
    switch (speedCode) {
        case 0:
            return 145;
        case 1:
            return 136;
        default:
            return 134;
    }
}

int RssiRawToDbm(uint8_t raw, unsigned speedCode) {
    // For example, raw 100 at speed code 0 gives 300/2 - 145 = 5 dBm, and odd raw 101 gives 151 -
    // 145 = 6 dBm.
    return (raw * 3) / 2 - RssiSpeedOffset(speedCode);
}

uint8_t RssiDbmToRaw(int dbm, unsigned speedCode) {
    // For example, 5 dBm at speed 0 gives (150 x 2)/3 = 100, but 6 dBm gives 302/3 = 100, not 101,
    // so an odd raw value does not come back from its dBm.
    return static_cast<uint8_t>(((dbm + RssiSpeedOffset(speedCode)) * 2) / 3);
}

std::string IdToText(uint16_t id) {
    // Padded to four digits, so 0x1 is written "0001".
    return HexText(id, 4);
}

std::optional<uint16_t> IdFromText(std::string_view text) {
    const auto value = ParseHex(text, 4);
    if (!value) {
        return std::nullopt;
    }
    return static_cast<uint16_t>(*value);
}

std::string EndCharToText(uint8_t endChar) {
    // With minDigits 1 there is no padding: 0x0D becomes "D".
    return HexText(endChar, 1);
}

std::optional<uint8_t> EndCharFromText(std::string_view text) {
    const auto value = ParseHex(text, 2);
    if (!value) {
        return std::nullopt;
    }
    return static_cast<uint8_t>(*value);
}

}  // namespace tavik
