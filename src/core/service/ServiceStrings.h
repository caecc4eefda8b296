#pragma once
// Service strings on a modem: the identification text's fields, and the readings and writings that move
// the strings between the modem and the session's string cache (core/session/StringCache.h). Each goes to
// the modem the session talks to: the local one, or a remote one through it. Texts are Windows-1251 bytes.

#include <optional>
#include <string>
#include <string_view>

#include "core/session/StringCache.h"

namespace tavik {

class ModemSession;

// The identification text: serial number, tuner code and date, each ended by "|".
struct IdentificationFields {
    std::optional<std::string> serial;
    std::optional<std::string> tunerCode;
    std::optional<std::string> date;  // as stored; the page reads it as a date
};
IdentificationFields SplitIdentification(std::string_view text);
std::string JoinIdentification(std::string_view serial, std::string_view tunerCode, std::string_view date);

// The group's four blocks into the cache; true when all four arrived, each naming the group and block
// asked for.
bool ReadStringGroup(ModemSession& session, int group);
// The text as the group's container, block by block; each accepted block goes into the cache at once.
// True when all four were accepted. A text over 499 characters is refused before anything is sent. When
// a block is not accepted the group is read back into the cache (emptied there when that fails too), so
// that the cache never holds a mixture the modem does not.
bool WriteStringGroup(ModemSession& session, std::string_view text, int group);

// The identification reading: its counter from 0, the group read. A local reading that fails leaves the
// group empty; a remote one simply ends. The decoded text, or nothing when the reading failed.
std::optional<std::string> ReadIdentification(ModemSession& session);
// The notes reading: every group in order. A local reading that fails empties all note blocks; a remote
// one simply ends.
bool ReadAllNotes(ModemSession& session);

}  // namespace tavik
