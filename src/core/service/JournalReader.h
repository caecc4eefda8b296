#pragma once
// Reading the air journal: the whole ring once, or the newest records again and again, locally or from a
// remote modem; and the texts of the journal window's rows and of the log file.

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "core/protocol/ProtocolContext.h"
#include "core/transport/WakeEvent.h"

namespace tavik {

class ModemSession;

// Dir, To:From, Type, Size, Data, RptMask, Time, RSSI. rowNumber is the 1-based position in the list.
using JournalRow = std::array<std::string, 8>;
JournalRow JournalRowTexts(const JournalEntry& entry, std::size_t rowNumber);
// " Dir To:From Type Data Size RptMask Time [RSSI ]" with CR LF, in the order of the log file.
std::string JournalLogLine(const JournalRow& row, const JournalEntry& entry);

enum class JournalReadOutcome { Done, Empty, Failed };
using JournalSink = std::function<void(const JournalEntry&)>;

// The whole journal of the modem the session talks to (local, or the remote target), in ring order, each
// entry handed to the sink once: the records the ring held when the reading began, less those the ring
// overwrote meanwhile (in a full ring each job over the air, the reading's own included, overwrites its
// oldest records). An answer that returns no entries while entries remain ends the reading (Failed)
// instead of looping.
JournalReadOutcome ReadWholeJournal(ModemSession& session, const JournalSink& sink);

// Following the local modem's journal until the wake event is set or a transaction fails.
JournalReadOutcome FollowJournal(ModemSession& session, WakeEvent& wake, const JournalSink& sink);

}  // namespace tavik
