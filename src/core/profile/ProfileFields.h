#pragma once
// The profile as the operator sees it: one table of the record's fields, each with its name, where it lives
// in the record, the codes it takes, the units and list texts the pages show for it, and the rules the
// pages hold a typed value to. The pages build their lists and captions from it; tavikctl shows, sets,
// compares, checks, exports and imports with it, so a value reads the same in the window and in a script.
//
// Every bit of the record belongs to exactly one field (bits no page edits belong to the "...Spare" fields).
// Texts are UTF-8.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/profile/Profile.h"

namespace tavik {

// --- Frequency bands of the Air page (kHz, both ends included). A frequency outside all of them is refused.
struct FrequencyBand {
    int minimumKhz;
    int maximumKhz;
};
inline constexpr std::array<FrequencyBand, 4> kFrequencyBands{
    {{402000, 406000}, {412000, 427000}, {433000, 447000}, {450000, 469000}}};
// The number (1 to 4) of the band that holds khz; 0 when none does.
int FrequencyBandOf(int khz);

// --- List texts by code.
inline constexpr std::array<std::string_view, 2> kNoYesLabels = {"Нет", "Да"};
inline constexpr std::array<std::string_view, 2> kConnectionlessLabels = {"С установлением соединения",
                                                                          "Без установления соединения"};
inline constexpr std::array<std::string_view, 4> kOneToFourValues = {"1", "2", "3", "4"};
// RelayNum: 0 to 7 is the repeater's number; 8 to 15 switch the repeater off.
inline constexpr std::array<std::string_view, 16> kRelayNumLabels = {
    "Активен, номер 0", "Активен, номер 1", "Активен, номер 2", "Активен, номер 3",
    "Активен, номер 4", "Активен, номер 5", "Активен, номер 6", "Активен, номер 7",
    "Не активен",       "Не активен",       "Не активен",       "Не активен",
    "Не активен",       "Не активен",       "Не активен",       "Не активен"};
// RelayFec (Modem page list): code 6 switches the code off; code 7 has no item, the list shows nothing.
inline constexpr std::array<std::string_view, 7> kRelayFecLabels = {
    "RS (7.5)", "RS (7.3)", "RS (15.11)", "RS (15.9)", "HAM (12.8)", "HAM (12.8)", "Код выключен"};
inline constexpr std::array<std::string_view, 2> kLinkBufferTOactLabels = {"Удалить",
                                                                           "Выдать на последовательный порт"};
// TxPower in watts, as the Air page list shows them.
inline constexpr std::array<std::string_view, 8> kTxPowerValues = {"0.25", "0.50", "1.00", "1.50",
                                                                   "2.00", "2.50", "3.00", "3.50"};
inline constexpr std::array<std::string_view, 4> kAirSpeedValues = {"4800", "9600", "14400", "19200"};
inline constexpr std::array<std::string_view, 2> kRandomizeLabels = {"Выкл", "Вкл"};
// Fec (Air page list): the same codes as RelayFec with the Air page's own text for code 6. Code 7 has no
// item of its own: the page shows it, and stores it back, as code 6.
inline constexpr std::array<std::string_view, 8> kFecLabels = {
    "RS (7.5)", "RS (7.3)", "RS (15.11)", "RS (15.9)", "HAM (12.8)", "HAM (12.8)", "Отключено", "Отключено"};
inline constexpr std::array<std::string_view, 8> kPortBaudValues = {"1200",  "2400",  "4800",  "9600",
                                                                    "19200", "38400", "57600", "115200"};
// The Port page's one parity list: "None" clears ParityOn, the others are ParityType 0 to 3.
inline constexpr std::array<std::string_view, 5> kParityListTexts = {"None", "Odd", "Even", "Mark", "Space"};
inline constexpr std::array<std::string_view, 4> kDataBitsValues = {"5", "6", "7", "8"};
inline constexpr std::array<std::string_view, 2> kStopBitsLabels = {"1", "2"};
inline constexpr std::array<std::string_view, 2> kRs485Labels = {"RS232", "RS485"};
inline constexpr std::array<std::string_view, 2> kNoRtsCheckLabels = {"Анализ RTS", "Без анализа RTS"};
// DcdMode: 3 is treated as inactive; the page offers 0 to 2.
inline constexpr std::array<std::string_view, 4> kDcdModeLabels = {"Прием из эфира", "DCD232", "Неактивный",
                                                                   "Неактивный"};
// Unit of TurnTime, TxOnDelay and TxOffDelay.
inline constexpr std::array<std::string_view, 2> kDelayUnitLabels = {"x 100 мкс", "x 1 мс"};
inline constexpr std::array<std::string_view, 8> kDceModeLabels = {
    "Тайм - аут, по последнему символу, при наличии данных на 1 пакет",
    "Тайм - аут, по последнему символу, при полном заполнении буфера",
    "Тайм - аут, по первому символу, при наличии данных на 1 пакет",
    "Тайм - аут, по первому символу, при полном заполнении буфера",
    "По символу, символ не передается",
    "По символу, символ передается",
    "Пакетный",
    "Пакетный"};
// DtePacket, and the Port page's "В модем:" list (DceMode 6 and 7 are its packet mode).
inline constexpr std::array<std::string_view, 2> kPortModeLabels = {"Прозрачный", "Пакетный"};
// Transmit buffer, 256 x 2^code bytes; the Port page offers 0 to 5.
inline constexpr std::array<std::string_view, 8> kTxBufValues = {"256",  "512",  "1024",  "2048",
                                                                 "4096", "8192", "16384", "32768"};
// The Filters dialog's lists, by the codes of FilterRow.
inline constexpr std::array<std::string_view, 4> kFilterKindLabels = {"Пусто", "Базовая станция",
                                                                      "Ретранслятор", "Расширенный прием"};
inline constexpr std::array<std::string_view, 3> kFilterLogicLabels = {"Или", "И", "Игнор"};
inline constexpr std::array<std::string_view, 2> kFilterRoleLabels = {"Отправитель", "Получатель"};

// --- Where a field lives in the record.
struct WordBits {
    uint32_t Profile::*word;
    BitField bits;
};
template <class T>
struct WholeMember {
    T Profile::*member;
};
template <class T, std::size_t N>
struct ArrayEntry {
    std::array<T, N> Profile::*array;
    std::size_t index;
};
using FieldPlace = std::variant<WordBits, WholeMember<uint16_t>, WholeMember<int16_t>, WholeMember<uint8_t>,
                                WholeMember<int8_t>, ArrayEntry<uint16_t, kFilterSlots>,
                                ArrayEntry<uint8_t, kFilterSlots>, ArrayEntry<uint8_t, 8>>;

// --- How a code reads in the page's units.
enum class FieldFormat : uint8_t {
    Decimal,      // the code itself, minimum to maximum
    SignedByte,   // the code's eight bits as a signed number
    Hex,          // upper-case hex padded to `digits`; typed with or without "0x", at most `digits` digits
    EndChar,      // hex without padding, one or two digits
    Count,        // 1 to 256, 0 stands for 256
    DeciSeconds,  // 0.1 to 25.6 s
    HalfMs,       // 0.5 to 128.0 ms
    Frequency,    // kHz
    Rssi,         // dBm at the record's air speed, minimum to maximum (the Air page's slider)
    ValueList,    // the text of `values` at the code
};

// What a typed value must also satisfy, whatever the other fields hold.
enum class FieldRule : uint8_t {
    None,
    InBand,        // a frequency in one of kFrequencyBands
    NotBroadcast,  // no broadcast address
};

// What the page's list (or its row of radio buttons) shows for a code.
enum class FieldList : uint8_t {
    None,
    Labels,          // the label
    Values,          // the value text
    ValuesWithUnit,  // the value text and the unit ("8 бит")
};

struct ProfileField {
    std::string name;  // as in Profile, "FltId[3]" for an array entry
    std::string_view page;  // "Модем", "Эфир", "Порт", "Регулировка", "Фильтры", or "" for spare bits
    FieldPlace place;
    FieldFormat format = FieldFormat::Decimal;
    std::string_view unit;                     // shown after the value; empty when there is none
    std::span<const std::string_view> values;  // ValueList: the value texts by code
    std::span<const std::string_view> labels;  // texts by code; codes past the end have none
    int minimum = 0;                           // Decimal, SignedByte, Rssi: the range in the shown units
    int maximum = 0;
    int digits = 0;  // Hex
    FieldRule rule = FieldRule::None;
    FieldList list = FieldList::None;
    uint32_t listCodes = 0;     // codes 0 to listCodes - 1 are what the page's list offers
    std::string_view alsoSets;  // a field that takes the same code (the Air page's one frequency)
    // The radio link depends on it (frequencies and their corrections, the air format, power, threshold,
    // MYID, the filters): a write that changes it may cut a remote modem off, and every front end warns
    // of every such change, even between two codes of one meaning.
    bool radioLink = false;

    uint32_t Get(const Profile& profile) const;
    // Kept to the place's width.
    void Set(Profile& profile, uint32_t code) const;
    // The largest code the place holds.
    uint32_t MaxCode() const;
};

// All fields, in page order. Built once.
const std::vector<ProfileField>& ProfileFields();
// The field of a name typed by a person or read from a file; null when the table has none.
const ProfileField* FindProfileField(std::string_view name);

// The fields that code names (all but the filter slots), so that a misspelt name does not compile.
enum class FieldId : uint8_t {
    MYID,
    TXID,
    Connectionless,
    PacLen,
    AckTimeout,
    AckDelay,
    MaxUnacked,
    BcastPause,
    BcastCopies,
    RelayNum,
    RelayHold,
    RelayFecChange,
    RelayFec,
    RelayInterleave,
    LinkBufferTOsec,
    LinkBufferTOact,
    WorkFreq,
    TxFreq,
    TxPower,
    AirSpeed,
    TxDelay,
    Gauss,
    M2Code,
    Randomize,
    Fec,
    Interleave,
    RssiThr,
    BaudCode,
    ParityOn,
    ParityType,
    DataBits,
    StopBits2,
    Rs485,
    Rs485Term,
    NoRtsCheck,
    DcdMode,
    TurnActive,
    TurnTime,
    TurnTimeMs,
    TxOnDelay,
    TxOnDelayMs,
    TxOffDelay,
    TxOffDelayMs,
    DceMode,
    DtePacket,
    TxBufCode,
    PortTimeout,
    EndChar,
    TxFreqCorr,
    RxFreqCorr,
    Phase,
    Gain,
    FltRepeater,
    FltRx,
    FltIdIsRcv,
    FltRetrMask0,
    FltOr,
    FltAnd,
    RadioCfgSpare,
    ProtoCfgSpare,
    PortCfgSpare,
    PortTimingSpare,
    Count,
};
// "PacLen": the field's name in the table, in files and in tavikctl.
std::string_view FieldName(FieldId id);
// The table's field of that id.
const ProfileField& Field(FieldId id);

// The air speed code that the RssiThr of this record converts with.
unsigned AirSpeedOf(const Profile& profile);

// The code in the page's units; empty when it has none there (a list code past the list's values).
std::string CodeText(const ProfileField& field, uint32_t code, unsigned airSpeed);
// The code of a text in the page's units; nothing when the text is no such value or lies out of range.
std::optional<uint32_t> CodeFromText(const ProfileField& field, std::string_view text, unsigned airSpeed);
// What a valid value of a field looks like, for messages: "1 to 256", "4 hexadecimal digits", a list.
struct ExpectedValues {
    enum class Form : uint8_t {
        Range,         // minimum to maximum, in the page's units
        RangeOrLabel,  // the same, or one of the field's labels
        HexDigits,     // minimum to maximum hexadecimal digits (the same number when exact)
        List,          // one of values
    };
    Form form = Form::Range;
    std::string minimum;
    std::string maximum;
    std::vector<std::string> values;
    std::string unit;  // the page's unit, empty when it has none
};
ExpectedValues ExpectedOf(const ProfileField& field);
// The formats a front end says a field's values with, in its language; each %s takes a bound.
struct ExpectedWords {
    std::string range;         // "%s to %s"
    std::string rangeOrLabel;  // "%s to %s or a label"
    std::string hexDigits;     // "%s hexadecimal digits"
    std::string either;        // "%s or %s"
};
// What the field takes in those words, with the page's unit: "1 to 256, байт".
std::string ExpectedText(const ProfileField& field, const ExpectedWords& words);
// The frequency bands in kHz: "402000-406000, 412000-427000, ...".
std::string FrequencyBandsText();
// The label of a code, empty when it has none.
std::string_view CodeLabel(const ProfileField& field, uint32_t code);
// The texts of the page's list, codes 0 to listCodes - 1.
std::vector<std::string> ListTexts(const ProfileField& field);

// The value as the text form writes it: the unit text when it reads back as the same code, else "code:N".
std::string FieldValueText(const ProfileField& field, const Profile& profile);
// The label of the current code, empty when the field has none for it.
std::string FieldLabel(const ProfileField& field, const Profile& profile);
// Value, unit, and the label in brackets when it says more than the value: "3.50 Вт", "6 (Отключено)".
std::string FieldShownText(const ProfileField& field, const Profile& profile);

// What a profile value or a profile text got wrong, for each front end to say in its own words.
enum class ProfileErrorKind : uint8_t {
    None,
    NotAssignment,  // a line of a profile text that is not "Name = value"
    NotNameValue,   // an assignment without "="; value: the assignment as given
    UnknownField,   // field: the name as given
    GivenTwice,     // field; firstLine: the line that gave it first
    Missing,        // field: left out of a complete profile text
    NotRawCode,     // field, value: "code:N" past the field's largest code (MaxCode)
    OutOfRange,     // field, value: none of the values the field takes (ExpectedOf)
    NoBand,         // field, value: a frequency in kHz in none of kFrequencyBands
    Broadcast,      // field, value: a broadcast address where the field refuses one
};
struct ProfileError {
    ProfileErrorKind kind = ProfileErrorKind::None;
    std::string field;
    std::string value;
    int line = 0;       // the line of the profile text it stands on; 0 when it comes from no text
    int firstLine = 0;  // GivenTwice
    explicit operator bool() const { return kind != ProfileErrorKind::None; }
};

// Parses a typed value: the unit text, a label (one that several codes share means the first of them, which
// is what the page stores for it), or "code:N". airSpeed is the speed code RssiThr converts with. Nothing,
// with the field's name and the text in error, when it is none of them.
std::optional<uint32_t> ParseFieldValue(const ProfileField& field, std::string_view text, unsigned airSpeed,
                                        ProfileError& error);
// What the field's rule refuses in a code (a broadcast MYID, a frequency in no band), with valueText as the
// value; no error when the rule holds.
ProfileError FieldRuleProblem(const ProfileField& field, uint32_t code, std::string_view valueText);
// Stores a code in the field and in the field it also sets.
void SetFieldValue(const ProfileField& field, Profile& profile, uint32_t code);

// One typed value: "PacLen" and "128".
struct FieldText {
    std::string name;
    std::string value;
};
// Typed values applied in order, as the pages would store them: each must parse (RssiThr with the air speed
// the record had before), hold its field's rule, and WorkFreq sets TxFreq too (a later TxFreq still
// counts). False with error on the first bad value; the record is then unchanged.
bool ApplyFieldTexts(const std::vector<FieldText>& values, Profile& profile, ProfileError& error);

// One field the pages would refuse, for each front end to say in its own words.
enum class FieldProblemKind : uint8_t {
    OutOfRange,      // no text in the pages' units ("code:N")
    NoBand,          // a frequency in none of kFrequencyBands
    Broadcast,       // a broadcast MYID
    TxNotFollowing,  // TxFreq apart from WorkFreq (the Air page writes one frequency into both)
};
struct FieldProblem {
    std::string field;
    FieldProblemKind kind;
    std::string value;  // as the pages show it, "code:N" when they have no text for it
};
// What the pages would refuse in the fields that after changes against before: values that have no text in
// the pages' units (out of range), a broken field rule, and a transmit frequency that does not follow the
// working one. Fields that after leaves as before are not judged: they are the modem's own. One per field,
// in table order. Every front end checks a write with this, so a value is refused alike everywhere.
std::vector<FieldProblem> ChangedFieldProblems(const Profile& before, const Profile& after);

// A working frequency moved into another band than the one the modem works in: the antenna, the filters
// and every other modem of the net are tuned to a band, so this is asked for, never just done. Nothing
// when both lie in the same band, or either lies in none (that is refused as NoBand, or is the modem's own).
struct BandChange {
    int fromKhz;
    int toKhz;
    FrequencyBand from;
    FrequencyBand to;
};
std::optional<BandChange> WorkBandChange(const Profile& before, const Profile& after);
// "WorkFreq: 450000 kHz lies in band 450000-469000, the modem works in band 433000-447000 (433920 kHz)".
std::string BandChangeText(const BandChange& change);

// Names of the fields whose codes differ, in table order.
std::vector<std::string> DifferentFields(const Profile& a, const Profile& b);
// One changed field: "PacLen: 256 байт -> 100 байт".
std::string FieldChangeText(const ProfileField& field, const Profile& before, const Profile& after);

}  // namespace tavik
