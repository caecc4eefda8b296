/*
 * Builds the one table of profile fields and converts each field's codes to and from the texts the
 * pages show. BuildFields fills the table once, ProfileFields keeps it in a function-local static,
 * and lookups go by name (FindProfileField) or by FieldId (Field, which caches pointers into the
 * table). A value travels as a uint32_t code: Get and Set reach the record through the field's
 * FieldPlace variant, and CodeText and CodeFromText translate by FieldFormat. ApplyFieldTexts
 * chains ParseFieldValue, FieldRuleProblem and SetFieldValue on a copy of the record.
 * ChangedFieldProblems, WorkBandChange and DifferentFields compare two records field by field in
 * table order.
 */
#include "core/profile/ProfileFields.h"

#include <algorithm>

#include <cstdio>
#include <stdexcept>

#include "core/profile/ProfileUnits.h"

namespace tavik {

namespace {

// Decimal with an optional sign, nothing else around it.
std::optional<long> ParseDecimal(std::string_view text) {
    // Refuses empty text and text longer than 11 characters. A sign alone is refused, and so is
    // any space, so "-107" gives -107 while " 5" gives nothing.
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
    // "0x" is stripped only when a digit follows it; "0x" alone keeps its 'x' and is refused.
    // maxDigits counts the digits after the prefix, so "0x00FF" passes with 4.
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
    // "%0*X" pads with zeros to digits in upper case: 0x1F with 4 digits gives "001F". A value
    // wider than digits prints all of its digits.
    std::snprintf(text, sizeof text, "%0*X", digits, value);
    return text;
}

// Lifts the unit converters' byte codes to the uint32_t code every field uses, keeping nothing as
// nothing.
std::optional<uint32_t> Widen(std::optional<uint8_t> code) {
    if (!code)
        return std::nullopt;
    return uint32_t(*code);
}

int16_t FreqCode(uint32_t code) {
    // Frequency places are int16_t, so the code's low 16 bits are read as signed: code 0xFFFF
    // gives -1.
    return int16_t(uint16_t(code));
}

// --- Building the table.

constexpr std::string_view kModem = "Модем", kAir = "Эфир", kPort = "Порт", kCalibration = "Регулировка",
                           kFilters = "Фильтры";

// The base builder: range, digits, rule, lists and alsoSets stay at their defaults.
ProfileField Plain(std::string name, std::string_view page, FieldPlace place, FieldFormat format,
                   std::string_view unit = {}) {
    ProfileField f;
    f.name = std::move(name);
    f.page = page;
    f.place = place;
    f.format = format;
    f.unit = unit;
    return f;
}

ProfileField Decimal(std::string name, std::string_view page, FieldPlace place, std::string_view unit = {}) {
    ProfileField f = Plain(std::move(name), page, place, FieldFormat::Decimal, unit);
    // The range is 0 to the place's largest code, for example 255 for a whole byte.
    f.maximum = int(f.MaxCode());
    return f;
}

ProfileField Hexadecimal(std::string name, std::string_view page, FieldPlace place, int digits) {
    ProfileField f = Plain(std::move(name), page, place, FieldFormat::Hex);
    f.digits = digits;
    return f;
}

// A code whose texts are its labels, shown by the page as a list or a row of buttons.
ProfileField Labelled(std::string name, std::string_view page, FieldPlace place,
                      std::span<const std::string_view> labels, FieldList list = FieldList::Labels,
                      uint32_t listCodes = 0) {
    // Built on Decimal, so a number in range is accepted as well as a label.
    ProfileField f = Decimal(std::move(name), page, place);
    f.labels = labels;
    f.list = list;
    // With a list, listCodes is the given count or else the number of labels. Fec passes 7, so its
    // list offers codes 0 to 6 of its 8 labels.
    f.listCodes = list == FieldList::None ? 0 : (listCodes ? listCodes : uint32_t(labels.size()));
    return f;
}

// A list whose entries are values in a unit (baud, watts, bytes): the entry is the text.
ProfileField Values(std::string name, std::string_view page, FieldPlace place,
                    std::span<const std::string_view> values, std::string_view unit = {},
                    FieldList list = FieldList::Values, uint32_t listCodes = 0) {
    ProfileField f = Plain(std::move(name), page, place, FieldFormat::ValueList, unit);
    f.values = values;
    f.list = list;
    // listCodes is set even for FieldList::None; ListTexts then yields nothing.
    f.listCodes = listCodes ? listCodes : uint32_t(values.size());
    return f;
}

// The order of push_back is the table order used by every comparison and listing: pages first,
// spare bits last. The lambdas pair a BitField with the 32-bit word it lives in.
std::vector<ProfileField> BuildFields() {
    std::vector<ProfileField> v;
    const auto radio = [](BitField b) { return WordBits{&Profile::RadioCfg, b}; };
    const auto proto = [](BitField b) { return WordBits{&Profile::ProtoCfg, b}; };
    const auto port = [](BitField b) { return WordBits{&Profile::PortCfg, b}; };
    const auto timing = [](BitField b) { return WordBits{&Profile::PortTiming, b}; };
    const auto byte = [](uint8_t Profile::*m) { return WholeMember<uint8_t>{m}; };
    // Two-state fields with no list texts; the number or the label "Нет"/"Да" selects the code.
    const auto noYes = [&](std::string name, std::string_view page, FieldPlace place) {
        return Labelled(std::move(name), page, place, kNoYesLabels, FieldList::None);
    };

    // Modem page
    {
        ProfileField f = Hexadecimal("MYID", kModem, WholeMember<uint16_t>{&Profile::MYID}, 4);
        // FieldRuleProblem refuses a broadcast id in this field.
        f.rule = FieldRule::NotBroadcast;
        v.push_back(f);
    }
    v.push_back(Hexadecimal("TXID", kModem, WholeMember<uint16_t>{&Profile::TXID}, 4));
    v.push_back(Labelled("Connectionless", kModem, radio(Connectionless), kConnectionlessLabels));
    v.push_back(Plain("PacLen", kModem, byte(&Profile::PacLen), FieldFormat::Count, "байт"));
    v.push_back(Plain("AckTimeout", kModem, byte(&Profile::AckTimeout), FieldFormat::DeciSeconds, "Сек."));
    v.push_back(Plain("AckDelay", kModem, byte(&Profile::AckDelay), FieldFormat::Count, "x 5 мс"));
    v.push_back(Values("MaxUnacked", kModem, proto(MaxUnacked), kOneToFourValues));
    v.push_back(Plain("BcastPause", kModem, byte(&Profile::BcastPause), FieldFormat::Count, "x 10 мс"));
    v.push_back(Values("BcastCopies", kModem, proto(BcastCopies), kOneToFourValues));
    // The page's list offers the repeater numbers 0 to 7 as numbers.
    v.push_back(Labelled("RelayNum", kModem, proto(RelayNum), kRelayNumLabels, FieldList::Values, 8));
    v.push_back(Plain("RelayHold", kModem, byte(&Profile::RelayHold), FieldFormat::DeciSeconds, "Сек."));
    v.push_back(noYes("RelayFecChange", kModem, radio(RelayFecChange)));
    v.push_back(Labelled("RelayFec", kModem, radio(RelayFec), kRelayFecLabels));
    v.push_back(noYes("RelayInterleave", kModem, radio(RelayInterleave)));
    v.push_back(Decimal("LinkBufferTOsec", kModem, proto(LinkBufferTOsec), "Сек."));
    v.push_back(Labelled("LinkBufferTOact", kModem, proto(LinkBufferTOact), kLinkBufferTOactLabels));

    // Air page: one frequency, stored into both fields.
    {
        // WorkFreq and TxFreq share format, unit, rule and page. Only WorkFreq names the other in
        // alsoSets, so SetFieldValue copies from WorkFreq to TxFreq and not back.
        ProfileField work =
            Plain("WorkFreq", kAir, WholeMember<int16_t>{&Profile::WorkFreq}, FieldFormat::Frequency, "кГц");
        work.rule = FieldRule::InBand;
        work.alsoSets = "TxFreq";
        ProfileField tx = work;
        tx.name = "TxFreq";
        tx.place = WholeMember<int16_t>{&Profile::TxFreq};
        // Cleared so that a value given for TxFreq stays on TxFreq. ApplyFieldTexts relies on
        // this, so a later TxFreq still counts.
        tx.alsoSets = {};
        v.push_back(work);
        v.push_back(tx);
    }
    v.push_back(Values("TxPower", kAir, radio(TxPower), kTxPowerValues, "Вт"));
    v.push_back(Values("AirSpeed", kAir, radio(AirSpeed), kAirSpeedValues, "бод"));
    v.push_back(Plain("TxDelay", kAir, byte(&Profile::TxDelay), FieldFormat::HalfMs, "мс"));
    v.push_back(noYes("Gauss", kAir, radio(Gauss)));
    v.push_back(Decimal("M2Code", kAir, radio(M2Code)));
    v.push_back(Labelled("Randomize", kAir, radio(Randomize), kRandomizeLabels));
    v.push_back(Labelled("Fec", kAir, radio(Fec), kFecLabels, FieldList::Labels, 7));
    v.push_back(noYes("Interleave", kAir, radio(Interleave)));
    {
        // The range is in dBm, not codes: CodeFromText checks it before converting with the air
        // speed.
        ProfileField f = Plain("RssiThr", kAir, byte(&Profile::RssiThr), FieldFormat::Rssi, "dBm");
        f.minimum = -107;  // the slider's ends
        f.maximum = -45;
        v.push_back(f);
    }

    // Port page
    v.push_back(Values("BaudCode", kPort, port(BaudCode), kPortBaudValues, "бод"));
    v.push_back(noYes("ParityOn", kPort, port(ParityOn)));
    // subspan(1) drops the "None" entry, so labels 0 to 3 line up with ParityType codes 0 to 3.
    v.push_back(Labelled("ParityType", kPort, port(ParityType), std::span(kParityListTexts).subspan(1),
                         FieldList::None));
    v.push_back(Values("DataBits", kPort, port(DataBits), kDataBitsValues, "бит", FieldList::ValuesWithUnit));
    v.push_back(Labelled("StopBits2", kPort, port(StopBits2), kStopBitsLabels));
    v.push_back(Labelled("Rs485", kPort, port(Rs485), kRs485Labels));
    v.push_back(noYes("Rs485Term", kPort, port(Rs485Term)));
    v.push_back(Labelled("NoRtsCheck", kPort, port(NoRtsCheck), kNoRtsCheckLabels, FieldList::None));
    v.push_back(Labelled("DcdMode", kPort, port(DcdMode), kDcdModeLabels, FieldList::Labels, 3));
    v.push_back(noYes("TurnActive", kPort, timing(TurnActive)));
    v.push_back(Decimal("TurnTime", kPort, timing(TurnTime)));
    v.push_back(Labelled("TurnTimeMs", kPort, timing(TurnTimeMs), kDelayUnitLabels));
    v.push_back(Decimal("TxOnDelay", kPort, timing(TxOnDelay)));
    v.push_back(Labelled("TxOnDelayMs", kPort, timing(TxOnDelayMs), kDelayUnitLabels));
    v.push_back(Decimal("TxOffDelay", kPort, timing(TxOffDelay)));
    v.push_back(Labelled("TxOffDelayMs", kPort, timing(TxOffDelayMs), kDelayUnitLabels));
    v.push_back(Labelled("DceMode", kPort, port(DceMode), kDceModeLabels, FieldList::None));
    v.push_back(Labelled("DtePacket", kPort, port(DtePacket), kPortModeLabels));
    // The list offers codes 0 to 5 of the 8 value texts.
    v.push_back(Values("TxBufCode", kPort, port(TxBufCode), kTxBufValues, "байт", FieldList::Values, 6));
    v.push_back(Plain("PortTimeout", kPort, byte(&Profile::PortTimeout), FieldFormat::Count, "x 5 мс"));
    v.push_back(Plain("EndChar", kPort, timing(EndChar), FieldFormat::EndChar));

    // Calibration page
    {
        // The whole int8_t range, checked in CodeFromText before the value is stored as its eight
        // bits.
        ProfileField f = Plain("TxFreqCorr", kCalibration, WholeMember<int8_t>{&Profile::TxFreqCorr},
                               FieldFormat::SignedByte, "x 100 Гц");
        f.minimum = -128;
        f.maximum = 127;
        v.push_back(f);
    }
    v.push_back(Decimal("RxFreqCorr", kCalibration, byte(&Profile::RxFreqCorr)));
    // Eight entries named "PowerCal[0]" to "PowerCal[7]", each two hex digits.
    for (std::size_t i = 0; i < 8; ++i)
        v.push_back(Hexadecimal("PowerCal[" + std::to_string(i) + "]", kCalibration,
                                ArrayEntry<uint8_t, 8>{&Profile::PowerCal, i}, 2));
    v.push_back(Hexadecimal("Phase", kCalibration, byte(&Profile::Phase), 2));
    v.push_back(Hexadecimal("Gain", kCalibration, byte(&Profile::Gain), 2));

    // Filters dialog: the record's own filter fields, so that every bit travels.
    for (auto [name, member] : {std::pair{"FltRepeater", &Profile::FltRepeater},
                                {"FltRx", &Profile::FltRx},
                                {"FltIdIsRcv", &Profile::FltIdIsRcv},
                                {"FltRetrMask0", &Profile::FltRetrMask0},
                                {"FltOr", &Profile::FltOr},
                                {"FltAnd", &Profile::FltAnd}})
        v.push_back(Hexadecimal(name, kFilters, WholeMember<uint16_t>{member}, 4));
    // Each slot gives a 16-bit id and an 8-bit mask, named "FltId[i]" and "FltMask[i]" with the
    // same index.
    for (std::size_t i = 0; i < std::size_t(kFilterSlots); ++i) {
        const std::string slot = "[" + std::to_string(i) + "]";
        v.push_back(
            Hexadecimal("FltId" + slot, kFilters, ArrayEntry<uint16_t, kFilterSlots>{&Profile::FltId, i}, 4));
        v.push_back(Hexadecimal("FltMask" + slot, kFilters,
                                ArrayEntry<uint8_t, kFilterSlots>{&Profile::FltMask, i}, 2));
    }

    // Bits no page edits; they travel unchanged.
    v.push_back(Hexadecimal("RadioCfgSpare", {}, radio(BitField{21, 11}), 3));
    v.push_back(Hexadecimal("ProtoCfgSpare", {}, proto(BitField{0, 18}), 5));
    v.push_back(Hexadecimal("PortCfgSpare", {}, port(BitField{21, 11}), 3));
    v.push_back(Hexadecimal("PortTimingSpare", {}, timing(BitField{22, 2}), 1));

    // What the radio link rides on. The radio word's spare bits count too: a later firmware may give
    // them a meaning on the air.
    constexpr std::string_view kRadioLink[] = {"MYID",       "WorkFreq",   "TxFreq",       "TxPower",
                                               "AirSpeed",   "TxDelay",    "Gauss",        "M2Code",
                                               "Randomize",  "Fec",        "Interleave",   "RssiThr",
                                               "TxFreqCorr", "RxFreqCorr", "RadioCfgSpare"};
    // Every Filters field is radio-linked, plus each name in kRadioLink. A name that matches no
    // field marks nothing.
    for (ProfileField& f : v)
        f.radioLink = f.page == kFilters ||
                      std::find(std::begin(kRadioLink), std::end(kRadioLink), f.name) != std::end(kRadioLink);
    return v;
}

// Place access.
template <class T>
uint32_t CodeOf(T value) {
    // Passing through the unsigned type keeps a negative member to its own width: int16_t -1 gives
    // 0xFFFF, not 0xFFFFFFFF.
    return uint32_t(std::make_unsigned_t<T>(value));
}
template <class T>
T FromCode(uint32_t code) {
    // Keeps only the low bits that fit T, so a code wider than the place is cut down to it.
    return T(std::make_unsigned_t<T>(code));
}

}  // namespace

int FrequencyBandOf(int khz) {
    // Bands are numbered from 1 so that 0 can mean none, and the first band that holds khz wins.
    // For example, 433920 kHz lies in the third band and returns 3.
    for (std::size_t i = 0; i < kFrequencyBands.size(); ++i)
        if (khz >= kFrequencyBands[i].minimumKhz && khz <= kFrequencyBands[i].maximumKhz)
            return int(i) + 1;
    return 0;
}

uint32_t ProfileField::Get(const Profile& profile) const {
    // WordBits reads its bits out of the 32-bit word. A place with a member is a WholeMember;
    // anything else is an ArrayEntry, read at its stored index.
    return std::visit(
        [&](const auto& p) -> uint32_t {
            using P = std::decay_t<decltype(p)>;
            if constexpr (std::is_same_v<P, WordBits>)
                return p.bits.Get(profile.*p.word);
            else if constexpr (requires { p.member; })
                return CodeOf(profile.*p.member);
            else
                return CodeOf((profile.*p.array)[p.index]);
        },
        place);
}

// A WordBits place goes through BitField::Set, so the word's other bits are kept. Whole members
// and array entries are cut to their type by FromCode.
void ProfileField::Set(Profile& profile, uint32_t code) const {
    std::visit(
        [&](const auto& p) {
            using P = std::decay_t<decltype(p)>;
            if constexpr (std::is_same_v<P, WordBits>) {
                profile.*p.word = p.bits.Set(profile.*p.word, code);
            } else if constexpr (requires { p.member; }) {
                using T = std::decay_t<decltype(profile.*p.member)>;
                profile.*p.member = FromCode<T>(code);
            } else {
                using T = typename std::decay_t<decltype(profile.*p.array)>::value_type;
                (profile.*p.array)[p.index] = FromCode<T>(code);
            }
        },
        place);
}

uint32_t ProfileField::MaxCode() const {
    return std::visit(
        [](const auto& p) -> uint32_t {
            using P = std::decay_t<decltype(p)>;
            if constexpr (std::is_same_v<P, WordBits>) {
                // The width check avoids shifting 1u by 32. A width of 4 gives 15, and an int16_t
                // member gives 0xFFFF.
                return p.bits.width >= 32 ? 0xFFFFFFFFu : (1u << p.bits.width) - 1u;
            } else if constexpr (requires { p.member; }) {
                using T = std::remove_reference_t<decltype(std::declval<Profile&>().*p.member)>;
                return uint32_t(std::make_unsigned_t<T>(-1));
            } else {
                using T =
                    typename std::remove_reference_t<decltype(std::declval<Profile&>().*p.array)>::value_type;
                return uint32_t(std::make_unsigned_t<T>(-1));
            }
        },
        place);
}

const std::vector<ProfileField>& ProfileFields() {
    // Built on the first call; later calls return the same vector, so pointers into it stay valid.
    static const std::vector<ProfileField> fields = BuildFields();
    return fields;
}

const ProfileField* FindProfileField(std::string_view name) {
    // A linear search by exact name; the first match is returned.
    for (const auto& f : ProfileFields())
        if (f.name == name)
            return &f;
    return nullptr;
}

namespace {

// One name for each FieldId, in the ids' order.
// clang-format off
constexpr std::string_view kFieldNames[] = {
    "MYID", "TXID", "Connectionless", "PacLen", "AckTimeout", "AckDelay", "MaxUnacked", "BcastPause",
    "BcastCopies", "RelayNum", "RelayHold", "RelayFecChange", "RelayFec", "RelayInterleave",
    "LinkBufferTOsec", "LinkBufferTOact", "WorkFreq", "TxFreq", "TxPower", "AirSpeed", "TxDelay", "Gauss",
    "M2Code", "Randomize", "Fec", "Interleave", "RssiThr", "BaudCode", "ParityOn", "ParityType", "DataBits",
    "StopBits2", "Rs485", "Rs485Term", "NoRtsCheck", "DcdMode", "TurnActive", "TurnTime", "TurnTimeMs",
    "TxOnDelay", "TxOnDelayMs", "TxOffDelay", "TxOffDelayMs", "DceMode", "DtePacket", "TxBufCode",
    "PortTimeout", "EndChar", "TxFreqCorr", "RxFreqCorr", "Phase", "Gain", "FltRepeater", "FltRx",
    "FltIdIsRcv", "FltRetrMask0", "FltOr", "FltAnd", "RadioCfgSpare", "ProtoCfgSpare", "PortCfgSpare",
    "PortTimingSpare",
};
// clang-format on
static_assert(std::size(kFieldNames) == std::size_t(FieldId::Count),
              "one name for each id, in the ids' order");

}  // namespace

std::string_view FieldName(FieldId id) {
    // An id past the names gives an empty view.
    return std::size_t(id) < std::size(kFieldNames) ? kFieldNames[std::size_t(id)] : std::string_view();
}

const ProfileField& Field(FieldId id) {
    // Resolved once by name against the static table. This is only valid because that vector is
    // never changed after it is built.
    static const std::array<const ProfileField*, std::size(kFieldNames)> byId = [] {
        std::array<const ProfileField*, std::size(kFieldNames)> out{};
        for (std::size_t i = 0; i < std::size(kFieldNames); ++i)
            out[i] = FindProfileField(kFieldNames[i]);
        return out;
    }();
    // Every id names a field of the table (the tests hold the two lists together); an empty field stands
    // for one that does not, rather than a dangling reference.
    static const ProfileField none{};
    const std::size_t i = std::size_t(id);
    return i < byId.size() && byId[i] ? *byId[i] : none;
}

unsigned AirSpeedOf(const Profile& profile) {
    // Reads the AirSpeed bits of RadioCfg directly, without going through the table.
    return AirSpeed.Get(profile.RadioCfg);
}

// SignedByte reads the low eight bits as signed: code 0xF6 gives "-10". ValueList gives empty text
// past its values, which FieldValueText turns into "code:N".
std::string CodeText(const ProfileField& field, uint32_t code, unsigned airSpeed) {
    switch (field.format) {
        case FieldFormat::Decimal:
            return std::to_string(code);
        case FieldFormat::SignedByte:
            return std::to_string(int(int8_t(uint8_t(code))));
        case FieldFormat::Hex:
            return Hex(code, field.digits);
        case FieldFormat::EndChar:
            return EndCharToText(uint8_t(code));
        case FieldFormat::Count:
            return CountCodeToText(uint8_t(code));
        case FieldFormat::DeciSeconds:
            return DeciSecondsCodeToText(uint8_t(code));
        case FieldFormat::HalfMs:
            return HalfMsCodeToText(uint8_t(code));
        case FieldFormat::Frequency:
            return std::to_string(FreqCodeToKhz(FreqCode(code)));
        case FieldFormat::Rssi:
            return std::to_string(RssiRawToDbm(uint8_t(code), airSpeed));
        case FieldFormat::ValueList:
            return code < field.values.size() ? std::string(field.values[code]) : std::string();
    }
    return {};
}

// inRange uses the field's minimum and maximum, which are set for Decimal, SignedByte and Rssi.
// Frequency checks only kMinFreqKhz to kMaxFreqKhz; bands are left to FieldRuleProblem.
std::optional<uint32_t> CodeFromText(const ProfileField& field, std::string_view text, unsigned airSpeed) {
    const auto inRange = [&](std::optional<long> v) -> std::optional<long> {
        if (!v || *v < field.minimum || *v > field.maximum)
            return std::nullopt;
        return v;
    };
    switch (field.format) {
        case FieldFormat::Decimal:
            if (const auto v = inRange(ParseDecimal(text)))
                return uint32_t(*v);
            return std::nullopt;
        case FieldFormat::SignedByte:
            if (const auto v = inRange(ParseDecimal(text)))
                return uint32_t(uint8_t(int8_t(*v)));
            return std::nullopt;
        case FieldFormat::Hex:
            return ParseHexText(text, std::size_t(field.digits));
        case FieldFormat::EndChar:
            return Widen(EndCharFromText(text));
        case FieldFormat::Count:
            return Widen(CountTextToCode(text));
        case FieldFormat::DeciSeconds:
            return Widen(DeciSecondsTextToCode(text));
        case FieldFormat::HalfMs:
            return Widen(HalfMsTextToCode(text));
        case FieldFormat::Frequency: {
            const auto v = ParseDecimal(text);
            if (!v || *v < kMinFreqKhz || *v > kMaxFreqKhz)
                return std::nullopt;
            // The frequency code is stored through uint16_t, so a negative int16_t code becomes
            // its 16-bit pattern.
            return uint32_t(uint16_t(KhzToFreqCode(int(*v))));
        }
        case FieldFormat::Rssi:
            if (const auto v = inRange(ParseDecimal(text)))
                return uint32_t(RssiDbmToRaw(int(*v), airSpeed));
            return std::nullopt;
        case FieldFormat::ValueList:
            // Text must equal a value text exactly: for TxPower, "0.5" does not match "0.50".
            for (std::size_t i = 0; i < field.values.size(); ++i)
                if (text == field.values[i])
                    return uint32_t(i);
            return std::nullopt;
    }
    return std::nullopt;
}

std::string_view CodeLabel(const ProfileField& field, uint32_t code) {
    return code < field.labels.size() ? field.labels[code] : std::string_view();
}

// Adds one entry per code below listCodes, except for None. Air speed 0 does no harm here: the
// table's list fields are ValueList or Decimal, and neither text uses the speed.
std::vector<std::string> ListTexts(const ProfileField& field) {
    std::vector<std::string> texts;
    for (uint32_t code = 0; code < field.listCodes; ++code) {
        switch (field.list) {
            case FieldList::None:
                break;
            case FieldList::Labels:
                texts.emplace_back(CodeLabel(field, code));
                break;
            case FieldList::Values:
                texts.push_back(CodeText(field, code, 0));
                break;
            case FieldList::ValuesWithUnit:
                texts.push_back(CodeText(field, code, 0) + " " + std::string(field.unit));
                break;
        }
    }
    return texts;
}

// Writes the unit text only if it parses back to the same code. For example, an RssiThr code whose
// dBm lies outside -107 to -45 fails inRange on the way back and is written as "code:N".
std::string FieldValueText(const ProfileField& field, const Profile& profile) {
    const uint32_t code = field.Get(profile);
    const unsigned speed = AirSpeedOf(profile);
    const std::string text = CodeText(field, code, speed);
    const auto back = text.empty() ? std::nullopt : CodeFromText(field, text, speed);
    if (back && *back == code)
        return text;
    return "code:" + std::to_string(code);
}

std::string FieldLabel(const ProfileField& field, const Profile& profile) {
    return std::string(CodeLabel(field, field.Get(profile)));
}

std::string FieldShownText(const ProfileField& field, const Profile& profile) {
    const std::string value = FieldValueText(field, profile);
    std::string text = value;
    if (!field.unit.empty())
        text += " " + std::string(field.unit);
    const std::string label = FieldLabel(field, profile);
    // A label is worth showing only when it says more than the value itself.
    if (!label.empty() && label != value)
        text += " (" + label + ")";
    return text;
}

// A "code:" prefix is tried first, so raw codes bypass the format's range. Any code from 0 to
// MaxCode is accepted, including codes the pages have no text for. After that, the number or unit
// text is tried, and a label is tried only when that fails.
std::optional<uint32_t> ParseFieldValue(const ProfileField& field, std::string_view text, unsigned airSpeed,
                                        ProfileError& error) {
    error = {};
    if (text.substr(0, 5) == "code:") {
        const auto v = ParseDecimal(text.substr(5));
        if (v && *v >= 0 && uint64_t(*v) <= field.MaxCode())
            return uint32_t(*v);
        error = {ProfileErrorKind::NotRawCode, field.name, std::string(text)};
        return std::nullopt;
    }
    if (const auto v = CodeFromText(field, text, airSpeed))
        return v;
    // A label shared by several codes means what the page stores for it: the first of them.
    for (std::size_t i = 0; i < field.labels.size(); ++i)
        if (field.labels[i] == text)
            return uint32_t(i);
    error = {ProfileErrorKind::OutOfRange, field.name, std::string(text)};
    return std::nullopt;
}

// InBand converts the code to kHz through FreqCode and looks for its band. NotBroadcast tests the
// code's low 16 bits.
ProfileError FieldRuleProblem(const ProfileField& field, uint32_t code, std::string_view valueText) {
    switch (field.rule) {
        case FieldRule::None:
            return {};
        case FieldRule::InBand:
            if (FrequencyBandOf(FreqCodeToKhz(FreqCode(code))) == 0)
                return {ProfileErrorKind::NoBand, field.name, std::string(valueText)};
            return {};
        case FieldRule::NotBroadcast:
            if (IsBroadcastId(uint16_t(code)))
                return {ProfileErrorKind::Broadcast, field.name, std::string(valueText)};
            return {};
    }
    return {};
}

// Goes one step only: the field named in alsoSets is set, but not whatever that field names in
// turn.
void SetFieldValue(const ProfileField& field, Profile& profile, uint32_t code) {
    field.Set(profile, code);
    if (const ProfileField* other = field.alsoSets.empty() ? nullptr : FindProfileField(field.alsoSets))
        other->Set(profile, code);
}

// Works on a copy, so an early return leaves profile as it was. The speed is taken from the record
// before any change, so an AirSpeed in the same list does not change how RssiThr converts. Later
// entries overwrite earlier ones: TxFreq after WorkFreq replaces the value WorkFreq copied.
bool ApplyFieldTexts(const std::vector<FieldText>& values, Profile& profile, ProfileError& error) {
    Profile record = profile;
    const unsigned loadedSpeed = AirSpeedOf(profile);
    for (const FieldText& v : values) {
        const ProfileField* f = FindProfileField(v.name);
        if (!f) {
            error = {ProfileErrorKind::UnknownField, v.name};
            return false;
        }
        const auto code = ParseFieldValue(*f, v.value, loadedSpeed, error);
        if (!code)
            return false;
        // A parse failure has already set error inside ParseFieldValue. On success, this call
        // leaves error empty.
        error = FieldRuleProblem(*f, *code, v.value);
        if (error)
            return false;
        SetFieldValue(*f, record, *code);
    }
    profile = record;
    return true;
}

// Fields unchanged between the records, and spare fields, are skipped. A broken rule is reported
// in place of an out-of-range text, so each field gives at most one problem. TxNotFollowing is
// added last, after a change to either frequency field.
std::vector<FieldProblem> ChangedFieldProblems(const Profile& before, const Profile& after) {
    std::vector<FieldProblem> problems;
    bool frequencyChanged = false;
    for (const auto& f : ProfileFields()) {
        const uint32_t code = f.Get(after);
        if (code == f.Get(before) || f.page.empty())
            continue;
        const std::string value = FieldValueText(f, after);
        if (f.format == FieldFormat::Frequency)
            frequencyChanged = true;
        if (FieldRuleProblem(f, code, value))
            problems.push_back(
                {f.name, f.rule == FieldRule::InBand ? FieldProblemKind::NoBand : FieldProblemKind::Broadcast,
                 value});
        // A frequency out of every band is one problem, whatever its code reads as.
        else if (f.format != FieldFormat::Frequency && value.rfind("code:", 0) == 0)
            problems.push_back({f.name, FieldProblemKind::OutOfRange, value});
    }
    // Compares the stored codes, so a TxFreq changed on its own also counts.
    if (frequencyChanged && after.TxFreq != after.WorkFreq)
        problems.push_back(
            {"TxFreq", FieldProblemKind::TxNotFollowing, std::to_string(FreqCodeToKhz(after.TxFreq))});
    return problems;
}

std::optional<BandChange> WorkBandChange(const Profile& before, const Profile& after) {
    // Bands are numbered from 1, so the index is one less. Moving from 433920 to 450000 kHz gives
    // bands 3 and 4, and a change.
    const int fromKhz = FreqCodeToKhz(before.WorkFreq);
    const int toKhz = FreqCodeToKhz(after.WorkFreq);
    const int from = FrequencyBandOf(fromKhz);
    const int to = FrequencyBandOf(toKhz);
    if (from == 0 || to == 0 || from == to)
        return std::nullopt;
    return BandChange{fromKhz, toKhz, kFrequencyBands[std::size_t(from - 1)],
                      kFrequencyBands[std::size_t(to - 1)]};
}

std::string BandChangeText(const BandChange& change) {
    // Formats both bands as "minimum-maximum", the same form FrequencyBandsText uses.
    const auto band = [](const FrequencyBand& b) {
        return std::to_string(b.minimumKhz) + "-" + std::to_string(b.maximumKhz);
    };
    return "WorkFreq: " + std::to_string(change.toKhz) + " kHz lies in band " + band(change.to) +
           ", the modem works in band " + band(change.from) + " (" + std::to_string(change.fromKhz) + " kHz)";
}

std::vector<std::string> DifferentFields(const Profile& a, const Profile& b) {
    std::vector<std::string> names;
    // Every field counts here, including spares and filters, by code rather than by shown text.
    for (const auto& f : ProfileFields())
        if (f.Get(a) != f.Get(b))
            names.push_back(f.name);
    return names;
}

std::string FieldChangeText(const ProfileField& field, const Profile& before, const Profile& after) {
    // Both sides use FieldShownText, so each side shows its value, unit and any label that adds to
    // the value.
    return field.name + ": " + FieldShownText(field, before) + " -> " + FieldShownText(field, after);
}

}  // namespace tavik
