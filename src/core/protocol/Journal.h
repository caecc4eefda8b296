#pragma once
// Air journal records and the modem's calendar (day 0 is 28 July 2001).

#include <cstddef>
#include <cstdint>

#include "core/protocol/ProtocolContext.h"

namespace tavik {

inline constexpr std::size_t kJournalRecordSize = 17;
inline constexpr std::size_t kJournalHeaderSize = 6;

// nullptr when fewer than 6 bytes are present or the item announces more records than it carries.
const uint8_t* ParseAirJ(const uint8_t* data, JournalState& journal, std::size_t length);
const uint8_t* DecodeJournalRecord(const uint8_t* record, JournalEntry& entry);
void SecondsToDate(uint32_t seconds, DateTime& out);

}  // namespace tavik
