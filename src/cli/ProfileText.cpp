/*
 * Holds the table of every profile field and the text forms built on it. Each ProfileField joins
 * an accessor into Profile (a bit range, byte, word or array slot, with the largest code it can
 * hold) to a format that turns a code into the pages' text and back, plus labels indexed by code.
 * BuildFields makes the table once, on the first call to ProfileFields, and everything else reads
 * it. Export writes one "Name = value" line per field; ParseProfileText and ApplyAssignments go
 * the other way through ParseFieldValue, then the band and broadcast rules. ChangeLine,
 * CheckChangedFields and DifferentFields compare two records field by field; RssiThr's text
 * depends on the air speed, so the text parser reads it last.
 */
#include "cli/ProfileText.h"

#include <array>
#include <cstdio>
#include <map>
#include <set>

#include "core/profile/ProfileUnits.h"

namespace tavik::cli {
namespace {

// Strips spaces, tabs and carriage returns at both ends, so a "\r\n" file parses like a "\n" one.
// An all-blank text gives an empty string.
std::string Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r");
    return std::string(text.substr(first, last - first + 1));
}

// Decimal with an optional sign, nothing else around it.
std::optional<long> ParseDecimal(std::string_view text) {
    // Takes at most 11 characters: a sign and ten digits. An empty text, a lone "-" or "+", and
    // any space or other character are refused.
    if (text.empty() || text.size() > 11)
        return std::nullopt;
    std::size_t i = 0;
    bool negative = false;
    if (text[0] == '-' || text[0] == '+') {
        negative = text[0] == '-';
        i = 1;
    }
    if (i == text.size())
        return std::nullopt;
    long value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return negative ? -value : value;
}

std::optional<uint32_t> ParseHexText(std::string_view text, std::size_t maxDigits) {
    // A 0x or 0X prefix is dropped only when something follows it, so "0x" alone fails on the x.
    // maxDigits counts the digits after the prefix: with 4, "0x00FF" gives 255 and "0x100FF"
    // fails.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        text.remove_prefix(2);
    if (text.empty() || text.size() > maxDigits)
        return std::nullopt;
    uint32_t value = 0;
    for (char c : text) {
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else
            return std::nullopt;
        value = value * 16 + uint32_t(digit);
    }
    return value;
}

std::string Hex(uint32_t value, int digits) {
    char text[16];
    // Upper-case hex padded with zeros to digits places: Hex(0x1A, 4) gives "001A".
    std::snprintf(text, sizeof text, "%0*X", digits, value);
    return text;
}

using Getter = std::function<uint32_t(const Profile&)>;
using Setter = std::function<void(Profile&, uint32_t)>;

// How one field reads and writes its code in a Profile. maxCode is the largest code the slot
// holds, and it bounds "code:" values.
struct Access {
    Getter get;
    Setter set;
    uint32_t maxCode;
};

// The field's bits inside a 32-bit word. maxCode is all ones over the width, so width 3 gives 7. A
// width of 32 or more is handled apart because shifting 1u by 32 is undefined.
Access Bits(uint32_t Profile::*word, BitField field) {
    return {[=](const Profile& p) { return field.Get(p.*word); },
            [=](Profile& p, uint32_t v) { p.*word = field.Set(p.*word, v); },
            field.width >= 32 ? 0xFFFFFFFFu : (1u << field.width) - 1u};
}
// Setters narrow to the member's width. Codes are kept within maxCode by the parse step that comes
// before any set.
Access Byte(uint8_t Profile::*member) {
    return {[=](const Profile& p) { return uint32_t(p.*member); },
            [=](Profile& p, uint32_t v) { p.*member = uint8_t(v); }, 0xFF};
}
Access Word(uint16_t Profile::*member) {
    return {[=](const Profile& p) { return uint32_t(p.*member); },
            [=](Profile& p, uint32_t v) { p.*member = uint16_t(v); }, 0xFFFF};
}
// A signed 16-bit frequency code, held as its 16-bit pattern.
Access FreqWord(int16_t Profile::*member) {
    // The code is the unsigned pattern, so -1 is held as 65535, and maxCode 0xFFFF covers every
    // value.
    return {[=](const Profile& p) { return uint32_t(uint16_t(p.*member)); },
            [=](Profile& p, uint32_t v) { p.*member = int16_t(uint16_t(v)); }, 0xFFFF};
}

// --- How codes read and are typed.
struct Format {
    // text and parse both get the record's air speed. parse returns nullopt for text it refuses;
    // expected goes into error messages.
    std::function<std::string(uint32_t, unsigned)> text;
    std::function<std::optional<uint32_t>(std::string_view, unsigned)> parse;
    std::string expected;
    std::vector<std::string> labels;
};

// Plain decimal 0 to max. Every code up to max has a text that parses back to itself.
Format DecimalFormat(uint32_t max) {
    return {[](uint32_t c, unsigned) { return std::to_string(c); },
            [=](std::string_view t, unsigned) -> std::optional<uint32_t> {
                auto v = ParseDecimal(t);
                if (!v || *v < 0 || *v > long(max))
                    return std::nullopt;
                return uint32_t(*v);
            },
            "0 to " + std::to_string(max),
            {}};
}
Format SignedByteFormat() {
    // Stored as the byte's pattern: -1 becomes code 255, and code 255 reads as "-1".
    return {[](uint32_t c, unsigned) { return std::to_string(int(int8_t(uint8_t(c)))); },
            [](std::string_view t, unsigned) -> std::optional<uint32_t> {
                auto v = ParseDecimal(t);
                if (!v || *v < -128 || *v > 127)
                    return std::nullopt;
                return uint32_t(uint8_t(int8_t(*v)));
            },
            "-128 to 127",
            {}};
}
Format HexFormat(int digits) {
    return {[=](uint32_t c, unsigned) { return Hex(c, digits); },
            [=](std::string_view t, unsigned) { return ParseHexText(t, std::size_t(digits)); },
            std::to_string(digits) + " hexadecimal digits",
            {}};
}
Format EndCharFormat() {
    return {[](uint32_t c, unsigned) { return EndCharToText(uint8_t(c)); },
            [](std::string_view t, unsigned) -> std::optional<uint32_t> {
                auto v = EndCharFromText(t);
                if (!v)
                    return std::nullopt;
                return uint32_t(*v);
            },
            "1 or 2 hexadecimal digits",
            {}};
}
// The count, deci-second and half-millisecond formats hand both directions to the unit functions
// and only widen or narrow the code. Their expected texts are the ranges shown in error messages.
Format CountFormat() {
    return {[](uint32_t c, unsigned) { return CountCodeToText(uint8_t(c)); },
            [](std::string_view t, unsigned) -> std::optional<uint32_t> {
                auto v = CountTextToCode(t);
                if (!v)
                    return std::nullopt;
                return uint32_t(*v);
            },
            "1 to 256",
            {}};
}
Format DeciSecondsFormat() {
    return {[](uint32_t c, unsigned) { return DeciSecondsCodeToText(uint8_t(c)); },
            [](std::string_view t, unsigned) -> std::optional<uint32_t> {
                auto v = DeciSecondsTextToCode(t);
                if (!v)
                    return std::nullopt;
                return uint32_t(*v);
            },
            "0.1 to 25.6",
            {}};
}
Format HalfMsFormat() {
    return {[](uint32_t c, unsigned) { return HalfMsCodeToText(uint8_t(c)); },
            [](std::string_view t, unsigned) -> std::optional<uint32_t> {
                auto v = HalfMsTextToCode(t);
                if (!v)
                    return std::nullopt;
                return uint32_t(*v);
            },
            "0.5 to 128.0",
            {}};
}
// The lowest and highest kHz an int16 frequency code can stand for: codes -32768 and 32767 around
// kFreqBaseKhz, in steps of kFreqStepKhz. Parsing checks only this wide range; band rules are
// applied afterwards.
constexpr int kMinFreqKhz = kFreqBaseKhz - 32768 * kFreqStepKhz;
constexpr int kMaxFreqKhz = kFreqBaseKhz + 32767 * kFreqStepKhz;
Format FreqFormat() {
    return {[](uint32_t c, unsigned) { return std::to_string(FreqCodeToKhz(int16_t(uint16_t(c)))); },
            [](std::string_view t, unsigned) -> std::optional<uint32_t> {
                auto v = ParseDecimal(t);
                if (!v || *v < kMinFreqKhz || *v > kMaxFreqKhz)
                    return std::nullopt;
                // The kHz value becomes a signed code, held as its 16-bit pattern like FreqWord.
                return uint32_t(uint16_t(KhzToFreqCode(int(*v))));
            },
            std::to_string(kMinFreqKhz) + " to " + std::to_string(kMaxFreqKhz),
            {}};
}
// The Air page's slider: -107 to -45 dBm.
Format RssiFormat() {
    // Both directions take the speed passed in, which is why callers hand over the record's
    // AirSpeed code. The accepted dBm range does not depend on it.
    return {[](uint32_t c, unsigned speed) { return std::to_string(RssiRawToDbm(uint8_t(c), speed)); },
            [](std::string_view t, unsigned speed) -> std::optional<uint32_t> {
                auto v = ParseDecimal(t);
                if (!v || *v < -107 || *v > -45)
                    return std::nullopt;
                return uint32_t(RssiDbmToRaw(int(*v), speed));
            },
            "-107 to -45",
            {}};
}
// A list whose entries are values in a unit (baud, watts, bytes): the entry is the text.
Format ValueListFormat(std::vector<std::string> values) {
    std::string expected;
    for (const auto& v : values)
        expected += (expected.empty() ? "" : ", ") + v;
    // A code past the list gives empty text, which FieldValueText turns into "code:N". Parsing
    // needs the exact entry text: in MaxUnacked's list "1" to "4", "3" is code 2.
    return {[=](uint32_t c, unsigned) { return c < values.size() ? values[c] : std::string(); },
            [=](std::string_view t, unsigned) -> std::optional<uint32_t> {
                for (std::size_t i = 0; i < values.size(); ++i)
                    if (t == values[i])
                        return uint32_t(i);
                return std::nullopt;
            },
            expected,
            {}};
}
// A list of texts: the code is the value, the text its label; a typed label that names one code is taken.
Format LabelFormat(std::vector<std::string> labels, uint32_t max) {
    // Decimal codes are parsed before ParseFieldValue tries labels, so a label that is itself a
    // number is shadowed by that number. In StopBits2, labelled "1" and "2", typing "1" gives code
    // 1, whose label is "2"; typing "2" fails as a number and then matches the label at code 1.
    Format f = DecimalFormat(max);
    f.labels = std::move(labels);
    f.expected = "0 to " + std::to_string(max) + " or a label";
    return f;
}

std::vector<std::string> Texts(const std::string_view* begin, const std::string_view* end) {
    return std::vector<std::string>(begin, end);
}

// Copies one accessor and one format into a ProfileField. An empty page marks the spare bits.
ProfileField Make(std::string name, std::string page, std::string unit, Access access, Format format) {
    ProfileField f;
    f.name = std::move(name);
    f.page = std::move(page);
    f.unit = std::move(unit);
    f.maxCode = access.maxCode;
    f.get = std::move(access.get);
    f.set = std::move(access.set);
    f.text = std::move(format.text);
    f.parse = std::move(format.parse);
    f.expected = std::move(format.expected);
    f.labels = std::move(format.labels);
    return f;
}

// Table order is the order of export, show, diff and every change list.
std::vector<ProfileField> BuildFields() {
    std::vector<ProfileField> v;
    const std::string modem = "Модем", air = "Эфир", port = "Порт", cal = "Регулировка", flt = "Фильтры";
    const std::vector<std::string> offOn = {"Выкл", "Вкл"};
    const std::vector<std::string> noYes = {"Нет", "Да"};
    const std::vector<std::string> unitMs = {"x 100 мкс", "x 1 мс"};
    // One-bit fields: code 0 takes the first label, code 1 the second.
    const auto flag = [&](std::vector<std::string> labels) { return LabelFormat(std::move(labels), 1); };

    // Modem page
    v.push_back(Make("MYID", modem, "", Word(&Profile::MYID), HexFormat(4)));
    v.push_back(Make("TXID", modem, "", Word(&Profile::TXID), HexFormat(4)));
    v.push_back(Make("Connectionless", modem, "", Bits(&Profile::RadioCfg, Connectionless),
                     flag({"С установлением соединения", "Без установления соединения"})));
    v.push_back(Make("PacLen", modem, "байт", Byte(&Profile::PacLen), CountFormat()));
    v.push_back(Make("AckTimeout", modem, "Сек.", Byte(&Profile::AckTimeout), DeciSecondsFormat()));
    v.push_back(Make("AckDelay", modem, "x 5 мс", Byte(&Profile::AckDelay), CountFormat()));
    v.push_back(Make("MaxUnacked", modem, "", Bits(&Profile::ProtoCfg, MaxUnacked),
                     ValueListFormat({"1", "2", "3", "4"})));
    v.push_back(Make("BcastPause", modem, "x 10 мс", Byte(&Profile::BcastPause), CountFormat()));
    v.push_back(Make("BcastCopies", modem, "", Bits(&Profile::ProtoCfg, BcastCopies),
                     ValueListFormat({"1", "2", "3", "4"})));
    {
        // 0 to 7 is the repeater's number; 8 to 15 switch the repeater off ("Активен" clear).
        std::vector<std::string> labels(16);
        for (int i = 0; i < 8; ++i)
            labels[std::size_t(i)] = "Активен, номер " + std::to_string(i);
        for (int i = 8; i < 16; ++i)
            labels[std::size_t(i)] = "Не активен";
        // Every one of the 16 codes has a label, and codes 8 to 15 share one. Typing that shared
        // label gives code 8, the first of them.
        Format f = DecimalFormat(15);
        f.labels = labels;
        v.push_back(Make("RelayNum", modem, "", Bits(&Profile::ProtoCfg, RelayNum), f));
    }
    v.push_back(Make("RelayHold", modem, "Сек.", Byte(&Profile::RelayHold), DeciSecondsFormat()));
    v.push_back(Make("RelayFecChange", modem, "", Bits(&Profile::RadioCfg, RelayFecChange), flag(noYes)));
    v.push_back(Make("RelayFec", modem, "", Bits(&Profile::RadioCfg, RelayFec),
                     LabelFormat(Texts(kRelayFecLabels.begin(), kRelayFecLabels.end()), 7)));
    v.push_back(Make("RelayInterleave", modem, "", Bits(&Profile::RadioCfg, RelayInterleave), flag(noYes)));
    v.push_back(
        Make("LinkBufferTOsec", modem, "Сек.", Bits(&Profile::ProtoCfg, LinkBufferTOsec), DecimalFormat(31)));
    v.push_back(Make("LinkBufferTOact", modem, "", Bits(&Profile::ProtoCfg, LinkBufferTOact),
                     flag({"Удалить", "Выдать на последовательный порт"})));

    // Air page
    v.push_back(Make("WorkFreq", air, "кГц", FreqWord(&Profile::WorkFreq), FreqFormat()));
    v.push_back(Make("TxFreq", air, "кГц", FreqWord(&Profile::TxFreq), FreqFormat()));
    {
        std::vector<std::string> watts(kTxPowerWatts.begin(), kTxPowerWatts.end());
        v.push_back(Make("TxPower", air, "Вт", Bits(&Profile::RadioCfg, TxPower), ValueListFormat(watts)));
    }
    {
        std::vector<std::string> baud;
        for (int b : kAirSpeedBaud)
            baud.push_back(std::to_string(b));
        v.push_back(Make("AirSpeed", air, "бод", Bits(&Profile::RadioCfg, AirSpeed), ValueListFormat(baud)));
    }
    v.push_back(Make("TxDelay", air, "мс", Byte(&Profile::TxDelay), HalfMsFormat()));
    v.push_back(Make("Gauss", air, "", Bits(&Profile::RadioCfg, Gauss), flag(noYes)));
    v.push_back(Make("M2Code", air, "", Bits(&Profile::RadioCfg, M2Code), DecimalFormat(15)));
    v.push_back(Make("Randomize", air, "", Bits(&Profile::RadioCfg, Randomize), flag(offOn)));
    {
        // The Air page shows code 7 as its last entry, "Отключено".
        std::vector<std::string> labels = Texts(kFecLabels.begin(), kFecLabels.end());
        // The copy of the last label gives one more code a label. Typing that label yields the
        // earlier code, the first one with that text.
        labels.push_back(labels.back());
        v.push_back(Make("Fec", air, "", Bits(&Profile::RadioCfg, Fec), LabelFormat(labels, 7)));
    }
    v.push_back(Make("Interleave", air, "", Bits(&Profile::RadioCfg, Interleave), flag(noYes)));
    v.push_back(Make("RssiThr", air, "dBm", Byte(&Profile::RssiThr), RssiFormat()));

    // Port page
    {
        std::vector<std::string> baud;
        for (int b : kPortBaud)
            baud.push_back(std::to_string(b));
        v.push_back(Make("BaudCode", port, "бод", Bits(&Profile::PortCfg, BaudCode), ValueListFormat(baud)));
    }
    v.push_back(Make("ParityOn", port, "", Bits(&Profile::PortCfg, ParityOn), flag(noYes)));
    v.push_back(Make("ParityType", port, "", Bits(&Profile::PortCfg, ParityType),
                     LabelFormat({"Odd", "Even", "Mark", "Space"}, 3)));
    v.push_back(Make("DataBits", port, "бит", Bits(&Profile::PortCfg, DataBits),
                     ValueListFormat({"5", "6", "7", "8"})));
    v.push_back(Make("StopBits2", port, "", Bits(&Profile::PortCfg, StopBits2), flag({"1", "2"})));
    v.push_back(Make("Rs485", port, "", Bits(&Profile::PortCfg, Rs485), flag({"RS232", "RS485"})));
    v.push_back(Make("Rs485Term", port, "", Bits(&Profile::PortCfg, Rs485Term), flag(noYes)));
    v.push_back(Make("NoRtsCheck", port, "", Bits(&Profile::PortCfg, NoRtsCheck),
                     flag({"Анализ RTS", "Без анализа RTS"})));
    v.push_back(Make("DcdMode", port, "", Bits(&Profile::PortCfg, DcdMode),
                     LabelFormat({"Прием из эфира", "DCD232", "Неактивный", "Неактивный"}, 3)));
    v.push_back(Make("TurnActive", port, "", Bits(&Profile::PortTiming, TurnActive), flag(noYes)));
    v.push_back(Make("TurnTime", port, "", Bits(&Profile::PortTiming, TurnTime), DecimalFormat(63)));
    v.push_back(Make("TurnTimeMs", port, "", Bits(&Profile::PortTiming, TurnTimeMs), flag(unitMs)));
    v.push_back(Make("TxOnDelay", port, "", Bits(&Profile::PortTiming, TxOnDelay), DecimalFormat(63)));
    v.push_back(Make("TxOnDelayMs", port, "", Bits(&Profile::PortTiming, TxOnDelayMs), flag(unitMs)));
    v.push_back(Make("TxOffDelay", port, "", Bits(&Profile::PortTiming, TxOffDelay), DecimalFormat(63)));
    v.push_back(Make("TxOffDelayMs", port, "", Bits(&Profile::PortTiming, TxOffDelayMs), flag(unitMs)));
    v.push_back(Make("DceMode", port, "", Bits(&Profile::PortCfg, DceMode),
                     LabelFormat({"Тайм - аут, по последнему символу, при наличии данных на 1 пакет",
                                  "Тайм - аут, по последнему символу, при полном заполнении буфера",
                                  "Тайм - аут, по первому символу, при наличии данных на 1 пакет",
                                  "Тайм - аут, по первому символу, при полном заполнении буфера",
                                  "По символу, символ не передается", "По символу, символ передается",
                                  "Пакетный", "Пакетный"},
                                 7)));
    v.push_back(
        Make("DtePacket", port, "", Bits(&Profile::PortCfg, DtePacket), flag({"Прозрачный", "Пакетный"})));
    v.push_back(Make("TxBufCode", port, "байт", Bits(&Profile::PortCfg, TxBufCode),
                     ValueListFormat({"256", "512", "1024", "2048", "4096", "8192", "16384", "32768"})));
    v.push_back(Make("PortTimeout", port, "x 5 мс", Byte(&Profile::PortTimeout), CountFormat()));
    v.push_back(Make("EndChar", port, "", Bits(&Profile::PortTiming, EndChar), EndCharFormat()));

    // Calibration page
    v.push_back(Make("TxFreqCorr", cal, "x 100 Гц",
                     {[](const Profile& p) { return uint32_t(uint8_t(p.TxFreqCorr)); },
                      [](Profile& p, uint32_t c) { p.TxFreqCorr = int8_t(uint8_t(c)); }, 0xFF},
                     SignedByteFormat()));
    v.push_back(Make("RxFreqCorr", cal, "", Byte(&Profile::RxFreqCorr), DecimalFormat(255)));
    // Slots 0 to 7 each get a field named with its index, such as "PowerCal[3]". The index is
    // captured by value.
    for (std::size_t i = 0; i < 8; ++i) {
        v.push_back(Make("PowerCal[" + std::to_string(i) + "]", cal, "",
                         {[i](const Profile& p) { return uint32_t(p.PowerCal[i]); },
                          [i](Profile& p, uint32_t c) { p.PowerCal[i] = uint8_t(c); }, 0xFF},
                         HexFormat(2)));
    }
    v.push_back(Make("Phase", cal, "", Byte(&Profile::Phase), HexFormat(2)));
    v.push_back(Make("Gain", cal, "", Byte(&Profile::Gain), HexFormat(2)));

    // Filters dialog: the record's own filter fields, so that every bit travels.
    for (auto [name, member] : {std::pair{"FltRepeater", &Profile::FltRepeater},
                                {"FltRx", &Profile::FltRx},
                                {"FltIdIsRcv", &Profile::FltIdIsRcv},
                                {"FltRetrMask0", &Profile::FltRetrMask0},
                                {"FltOr", &Profile::FltOr},
                                {"FltAnd", &Profile::FltAnd}})
        v.push_back(Make(name, flt, "", Word(member), HexFormat(4)));
    // Each filter slot yields two fields, a 16-bit id and an 8-bit mask, named with the slot's
    // index.
    for (std::size_t i = 0; i < std::size_t(kFilterSlots); ++i) {
        v.push_back(Make("FltId[" + std::to_string(i) + "]", flt, "",
                         {[i](const Profile& p) { return uint32_t(p.FltId[i]); },
                          [i](Profile& p, uint32_t c) { p.FltId[i] = uint16_t(c); }, 0xFFFF},
                         HexFormat(4)));
        v.push_back(Make("FltMask[" + std::to_string(i) + "]", flt, "",
                         {[i](const Profile& p) { return uint32_t(p.FltMask[i]); },
                          [i](Profile& p, uint32_t c) { p.FltMask[i] = uint8_t(c); }, 0xFF},
                         HexFormat(2)));
    }

    // Bits no page edits; they travel unchanged.
    v.push_back(Make("RadioCfgSpare", "", "", Bits(&Profile::RadioCfg, BitField{21, 11}), HexFormat(3)));
    v.push_back(Make("ProtoCfgSpare", "", "", Bits(&Profile::ProtoCfg, BitField{0, 18}), HexFormat(5)));
    v.push_back(Make("PortCfgSpare", "", "", Bits(&Profile::PortCfg, BitField{21, 11}), HexFormat(3)));
    v.push_back(Make("PortTimingSpare", "", "", Bits(&Profile::PortTiming, BitField{22, 2}), HexFormat(1)));
    return v;
}

struct FrequencyBand {
    int min, max;
};
// The four bands, in kHz and inclusive at both ends, that a working or transmit frequency must
// fall in.
constexpr std::array<FrequencyBand, 4> kBands{
    {{402000, 406000}, {412000, 427000}, {433000, 447000}, {450000, 469000}}};

bool InBand(int khz) {
    for (const auto& b : kBands)
        if (khz >= b.min && khz <= b.max)
            return true;
    return false;
}

std::string NoBandText(const std::string& name, const std::string& value) {
    // The ranges in this text repeat kBands and must be kept in step with it by hand.
    return name + ": " + value +
           " kHz lies in no band (402000-406000, 412000-427000, 433000-447000, 450000-469000)";
}

// What the pages refuse in one field whatever the others hold; empty when nothing.
std::string RuleProblem(const std::string& name, uint32_t code, const std::string& value) {
    if ((name == "WorkFreq" || name == "TxFreq") && !InBand(FreqCodeToKhz(int16_t(uint16_t(code)))))
        return NoBandText(name, value);
    if (name == "MYID" && IsBroadcastId(uint16_t(code)))
        return "MYID: " + value + " is a broadcast address";
    return {};
}

// AirSpeed's code, not its baud; it is passed as the speed argument to every format.
unsigned SpeedOf(const Profile& p) {
    return AirSpeed.Get(p.RadioCfg);
}

}  // namespace

const std::vector<ProfileField>& ProfileFields() {
    // Built once on the first call. Pointers returned by FindProfileField stay valid from then on.
    static const std::vector<ProfileField> fields = BuildFields();
    return fields;
}

// A linear search by exact, case-sensitive name; null when unknown.
const ProfileField* FindProfileField(std::string_view name) {
    for (const auto& f : ProfileFields())
        if (f.name == name)
            return &f;
    return nullptr;
}

// The text is used only when parsing it back gives the same code; otherwise the field shows
// "code:N". A four-entry list holding code 5 gets empty text and so shows "code:5".
std::string FieldValueText(const ProfileField& field, const Profile& profile) {
    const uint32_t code = field.get(profile);
    const unsigned speed = SpeedOf(profile);
    const std::string text = field.text(code, speed);
    const auto back = text.empty() ? std::nullopt : field.parse(text, speed);
    if (back && *back == code)
        return text;
    return "code:" + std::to_string(code);
}

std::string FieldLabel(const ProfileField& field, const Profile& profile) {
    const uint32_t code = field.get(profile);
    // Labels are indexed by code; a code past the list gives empty.
    return code < field.labels.size() ? field.labels[code] : std::string();
}

std::optional<uint32_t> ParseFieldValue(const ProfileField& field, std::string_view text, unsigned airSpeed,
                                        std::string& error) {
    error.clear();
    // "code:" takes any decimal from 0 to maxCode, whatever the page would allow. "code:300" on a
    // byte field fails, since its maximum is 255.
    if (text.substr(0, 5) == "code:") {
        auto v = ParseDecimal(text.substr(5));
        if (v && *v >= 0 && uint64_t(*v) <= field.maxCode)
            return uint32_t(*v);
        error = field.name + ": \"" + std::string(text) + "\" is not a raw code 0 to " +
                std::to_string(field.maxCode);
        return std::nullopt;
    }
    // The format's own parse comes first; labels are tried only when it refuses.
    if (auto v = field.parse(text, airSpeed))
        return v;
    // A label shared by several codes means what the page stores for it: the first of them.
    for (std::size_t i = 0; i < field.labels.size(); ++i)
        if (field.labels[i] == text)
            return uint32_t(i);
    error = field.name + ": \"" + std::string(text) + "\" is out of range (expected " + field.expected +
            (field.unit.empty() ? "" : ", " + field.unit) + ")";
    return std::nullopt;
}

std::string ProfileExportText(const Profile& profile) {
    std::string out = "# tavik profile: one field per line, \"Name = value\" in the units of the pages\n";
    std::string page = "-";
    for (const auto& f : ProfileFields()) {
        if (f.page != page) {
            page = f.page;
            out += "\n# " + (page.empty() ? std::string("Прочие биты") : page) + "\n";
        }
        std::string value = FieldValueText(f, profile);
        std::string note = f.unit;
        // A value the pages refuse goes out as its raw code, which import takes as it stands; the
        // readable value stays in the comment.
        if (!RuleProblem(f.name, f.get(profile), value).empty()) {
            note = value + (f.unit.empty() ? "" : " " + f.unit);
            value = "code:" + std::to_string(f.get(profile));
        }
        std::string line = f.name + " = " + value;
        const std::string label = FieldLabel(f, profile);
        // The note joins the unit (or the readable value of a refused field) and the label with ",
        // ".
        if (!label.empty())
            note += (note.empty() ? "" : ", ") + label;
        if (!note.empty())
            line += "  # " + note;
        out += line + "\n";
    }
    return out;
}

bool ParseProfileText(std::string_view text, const Profile* base, Profile& out, std::string& error) {
    // Editors on some systems start a UTF-8 file with a byte-order mark.
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    // Starts from the base, or from a default-made record. Without a base every field must be
    // present.
    Profile record = base ? *base : Profile{};
    std::map<std::string, std::pair<std::string, int>> values;  // name: value text, line number
    std::vector<std::string_view> lines;
    // Splits at each '\n'. A final newline leaves an empty last piece, which is skipped as blank.
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int lineNumber = int(i) + 1;
        const std::string_view line = lines[i];
        // Everything from the first '#' is comment, so no value can contain '#'.
        const auto hash = line.find('#');
        const std::string content = Trim(line.substr(0, hash));
        if (content.empty())
            continue;
        const auto equals = content.find('=');
        const std::string prefix = "line " + std::to_string(lineNumber) + ": ";
        if (equals == std::string::npos) {
            error = prefix + "expected \"Name = value\"";
            return false;
        }
        const std::string name = Trim(std::string_view(content).substr(0, equals));
        const std::string value = Trim(std::string_view(content).substr(equals + 1));
        if (!FindProfileField(name)) {
            error = prefix + "unknown field \"" + name + "\"";
            return false;
        }
        // A repeat is refused even with the same value, and the message points to the first line.
        if (values.count(name)) {
            error =
                prefix + name + " is given twice (first on line " + std::to_string(values[name].second) + ")";
            return false;
        }
        values[name] = {value, lineNumber};
    }
    // AirSpeed first: RssiThr was written in the dBm of the file's own speed.
    std::vector<const ProfileField*> order;
    for (const auto& f : ProfileFields())
        if (f.name != "RssiThr")
            order.push_back(&f);
    order.push_back(FindProfileField("RssiThr"));
    for (const ProfileField* f : order) {
        auto it = values.find(f->name);
        if (it == values.end()) {
            // With a base, an absent field keeps the base's code.
            if (base)
                continue;
            error = "the field " + f->name + " is missing";
            return false;
        }
        std::string why;
        const std::string& value = it->second.first;
        // SpeedOf(record) sees AirSpeed as set so far. Since RssiThr comes last, that is the
        // file's AirSpeed, or the base's when the file omits it.
        auto code = ParseFieldValue(*f, value, SpeedOf(record), why);
        const std::string prefix = "line " + std::to_string(it->second.second) + ": ";
        if (!code) {
            error = prefix + why;
            return false;
        }
        // A raw code is taken as it stands: export writes what the pages refuse that way.
        if (value.rfind("code:", 0) != 0) {
            const std::string problem = RuleProblem(f->name, *code, value);
            if (!problem.empty()) {
                error = prefix + problem;
                return false;
            }
        }
        f->set(record, *code);
    }
    // The Air page stores its one frequency into both fields; a TxFreq line of its own still counts.
    if (values.count("WorkFreq") && !values.count("TxFreq"))
        record.TxFreq = record.WorkFreq;
    out = record;
    return true;
}

bool ApplyAssignments(const std::vector<std::string>& assignments, Profile& profile, std::string& error) {
    Profile record = profile;
    // The speed is taken once, before any assignment. So RssiThr is read in the dBm of the
    // record's current speed, even when AirSpeed is changed in the same list.
    const unsigned loadedSpeed = SpeedOf(profile);
    // Assignments apply in order to a copy, and the first error leaves profile untouched. WorkFreq
    // also sets TxFreq, so "TxFreq=… WorkFreq=…" ends with both equal, while the reverse order
    // keeps a separate TxFreq.
    for (const std::string& a : assignments) {
        const auto equals = a.find('=');
        if (equals == std::string::npos) {
            error = "\"" + a + "\" is not NAME=VALUE";
            return false;
        }
        const std::string name = Trim(std::string_view(a).substr(0, equals));
        const std::string value = Trim(std::string_view(a).substr(equals + 1));
        const ProfileField* f = FindProfileField(name);
        if (!f) {
            error = "unknown field \"" + name + "\"";
            return false;
        }
        // ParseFieldValue writes its message straight into error.
        auto code = ParseFieldValue(*f, value, loadedSpeed, error);
        if (!code)
            return false;
        // Unlike ParseProfileText, these two rules apply to "code:" values too.
        if (name == "MYID" && IsBroadcastId(uint16_t(*code))) {
            error = "MYID: " + value + " is a broadcast address";
            return false;
        }
        if ((name == "WorkFreq" || name == "TxFreq") && !InBand(FreqCodeToKhz(int16_t(uint16_t(*code))))) {
            error = NoBandText(name, value);
            return false;
        }
        f->set(record, *code);
        // The Air page stores the one frequency it shows into both fields.
        if (name == "WorkFreq")
            FindProfileField("TxFreq")->set(record, *code);
    }
    profile = record;
    return true;
}

namespace {

std::string ShownValue(const ProfileField& f, const Profile& p) {
    const std::string value = FieldValueText(f, p);
    std::string text = value;
    if (!f.unit.empty())
        text += " " + f.unit;
    const std::string label = FieldLabel(f, p);
    // A label is added only when it says more than the value.
    if (!label.empty() && label != value)
        text += " (" + label + ")";
    return text;
}

}  // namespace

std::string ChangeLine(const ProfileField& field, const Profile& before, const Profile& after) {
    return field.name + ": " + ShownValue(field, before) + " -> " + ShownValue(field, after);
}

std::vector<std::string> CheckChangedFields(const Profile& before, const Profile& after) {
    std::vector<std::string> problems;
    bool frequencyChanged = false;
    for (const auto& f : ProfileFields()) {
        const uint32_t code = f.get(after);
        // Unchanged fields and page-less spare bits are never judged.
        if (code == f.get(before) || f.page.empty())
            continue;
        const std::string value = FieldValueText(f, after);
        if (f.name == "WorkFreq" || f.name == "TxFreq") {
            frequencyChanged = true;
            if (!InBand(FreqCodeToKhz(int16_t(uint16_t(code)))))
                problems.push_back(NoBandText(f.name, value));
        } else if (value.rfind("code:", 0) == 0) {
            problems.push_back(f.name + ": " + value + " is out of range (expected " + f.expected +
                               (f.unit.empty() ? "" : ", " + f.unit) + ")");
        } else if (f.name == "MYID" && IsBroadcastId(uint16_t(code))) {
            problems.push_back("MYID: " + value + " is a broadcast address");
        }
    }
    // Once either frequency changed, the two must end equal, since the page writes one value into
    // both.
    if (frequencyChanged && after.TxFreq != after.WorkFreq)
        problems.push_back("TxFreq: " + std::to_string(FreqCodeToKhz(after.TxFreq)) +
                           " kHz does not follow WorkFreq " + std::to_string(FreqCodeToKhz(after.WorkFreq)) +
                           " kHz (the Air page writes one frequency into both)");
    return problems;
}

std::vector<std::string> DifferentFields(const Profile& a, const Profile& b) {
    std::vector<std::string> names;
    // Codes are compared field by field, and names come out in table order.
    for (const auto& f : ProfileFields())
        if (f.get(a) != f.get(b))
            names.push_back(f.name);
    return names;
}

}  // namespace tavik::cli
