#pragma once
// The profile as an operator reads and types it: every field of the record by its own name, with its value
// in the units and labels of the pages (kHz, seconds, watts, list texts), and the readable "Name = value"
// form that profile export writes and import reads back. The conversions are the ones of ProfileUnits, so
// a value typed here is stored exactly as the window would store it.
//
// Every bit of the 104-byte record belongs to exactly one field (bits the pages do not edit belong to the
// "...Spare" fields), so export followed by import gives the same record byte for byte. A code that has
// no exact text in the operator's units (an odd raw RSSI threshold, a transmit buffer code the pages do
// not offer) is written as "code:N", which import takes as the raw code.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/profile/Profile.h"

namespace tavik::cli {

struct ProfileField {
    std::string name;
    std::string page;  // "Модем", "Эфир", "Порт", "Регулировка", "Фильтры", or "" for the spare bits
    std::string unit;  // shown after the value; empty when there is none
    uint32_t maxCode = 0;
    std::function<uint32_t(const Profile&)> get;
    std::function<void(Profile&, uint32_t)> set;
    // The value in the operator's units; the record is there for RssiThr, whose scale follows AirSpeed.
    std::function<std::string(uint32_t code, unsigned airSpeed)> text;
    // The code of a typed value, nothing when it is not one (or out of range).
    std::function<std::optional<uint32_t>(std::string_view text, unsigned airSpeed)> parse;
    // What a valid value looks like, for error messages ("1 to 256").
    std::string expected;
    // Labels by code (list texts of the pages); empty when the field has none.
    std::vector<std::string> labels;
};

// All fields, in page order. Built once.
const std::vector<ProfileField>& ProfileFields();
const ProfileField* FindProfileField(std::string_view name);

// The value as export writes it: the unit text when it reads back as the same code, else "code:N".
std::string FieldValueText(const ProfileField& field, const Profile& profile);
// The label of the current code, empty when the field has none for it.
std::string FieldLabel(const ProfileField& field, const Profile& profile);
// Parses a typed value: the unit text, a label (one that several codes share means the first of them,
// which is what the page stores for it), or "code:N". airSpeed is the speed
// code that RssiThr is converted with. Empty text in error when it is valid.
std::optional<uint32_t> ParseFieldValue(const ProfileField& field, std::string_view text, unsigned airSpeed,
                                        std::string& error);

// The export form: a comment header, then "Name = value" per field, with the label as a comment.
std::string ProfileExportText(const Profile& profile);

// Reads the export form. Every field must be named once unless base is given (then missing fields keep
// the base's values). Unknown names, repeated names and invalid values fail with "line N: ..." in error.
// The rules of profile set hold: a frequency must lie in a band, MYID must not be a broadcast address,
// and a WorkFreq without a TxFreq of its own moves TxFreq too. A UTF-8 byte-order mark is skipped.
bool ParseProfileText(std::string_view text, const Profile* base, Profile& out, std::string& error);

// "Name=Value" assignments of profile set, applied to profile in order. RssiThr converts with the air
// speed the record had before the assignments, as the Air page does with the speed it loaded. Beyond the
// record's ranges the operator's own rules hold: a frequency must lie in one of the four bands and MYID
// must not be a broadcast address. WorkFreq sets TxFreq too, as the Air page stores its one frequency into
// both (a later TxFreq assignment still counts). False with error on the first bad assignment; profile is
// then unchanged.
bool ApplyAssignments(const std::vector<std::string>& assignments, Profile& profile, std::string& error);

// Names of the fields whose codes differ.
std::vector<std::string> DifferentFields(const Profile& a, const Profile& b);

// One changed field as show prints its values: "PacLen: 256 байт -> 100 байт", with the label after a
// value when it says more than the value itself.
std::string ChangeLine(const ProfileField& field, const Profile& before, const Profile& after);

// What the pages would refuse in the fields that after changes against before: values that have no text
// in the pages' units (out of range), a frequency outside every band, a broadcast MYID, and a transmit
// frequency that does not follow the working one (the Air page writes its one frequency into both).
// Fields that after leaves as before are not judged: they are the modem's own. One line per field.
std::vector<std::string> CheckChangedFields(const Profile& before, const Profile& after);

}  // namespace tavik::cli
