#pragma once
// The readable "Name = value" form of the profile that tavikctl's profile export writes and import reads
// back (the window imports it too), and the "Name=Value" assignments of profile set. Fields, units,
// labels and the pages' rules are those of the profile's field table (core/profile/ProfileFields.h), so a
// value typed here is stored exactly as the window would store it.
//
// Export followed by import gives the same record byte for byte: a code that has no exact text in the
// operator's units (an odd raw RSSI threshold, a transmit buffer code the pages do not offer), or one that
// the pages refuse, is written as "code:N", which import takes as the raw code.

#include <string>
#include <string_view>
#include <vector>

#include "core/profile/ProfileFields.h"

namespace tavik {

// The export form: a comment header, then "Name = value" per field, with the label as a comment.
std::string ProfileExportText(const Profile& profile);

// Reads the export form. Every field must be named once unless base is given (then missing fields keep
// the base's values). Unknown names, repeated names and invalid values fail, the error naming the line.
// The rules of profile set hold: a frequency must lie in a band, MYID must not be a broadcast address,
// and a WorkFreq without a TxFreq of its own moves TxFreq too. A UTF-8 byte-order mark is skipped.
bool ParseProfileText(std::string_view text, const Profile* base, Profile& out, ProfileError& error);

// "Name=Value" assignments of profile set, applied to profile in order as ApplyFieldTexts does. False with
// error on the first bad assignment; profile is then unchanged.
bool ApplyAssignments(const std::vector<std::string>& assignments, Profile& profile, ProfileError& error);

// Whether the start of a file is the export form rather than a record: text only, with at least one
// "Name = value" line of a field of the table. A record's bytes are never mistaken for it (its zero and
// control bytes alone rule it out), and an exported file opened as a record would show nonsense.
bool LooksLikeProfileText(std::string_view head);

// One changed field as show prints its values: "PacLen: 256 байт -> 100 байт", with the label after a
// value when it says more than the value itself.
std::string ChangeLine(const ProfileField& field, const Profile& before, const Profile& after);

}  // namespace tavik
