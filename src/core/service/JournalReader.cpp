#include "core/service/JournalReader.h"

#include <cstdio>

#include "core/protocol/Commands.h"
#include "core/session/ModemSession.h"

namespace tavik {

JournalRow JournalRowTexts(const JournalEntry& e, std::size_t rowNumber) {
    JournalRow row;
    char buf[32];
    const int cls = e.je_class & 7;
    if (cls == 0)
        row[0] = " R";
    else if (cls == 1 || cls == 2)
        row[0] = "T ";
    else
        row[0] = std::to_string(rowNumber);
    std::snprintf(buf, sizeof buf, "%04X:%04X", e.je_addr_a, e.je_addr_b);
    row[1] = buf;
    row[2] = std::string(e.je_type, 5);
    row[3] = std::string(e.je_len, 3);
    row[4] = std::string(e.je_flags, 11);
    for (int bit = 7; bit >= 0; --bit)
        row[5] += (e.je_bits >> bit) & 1 ? '1' : '0';
    std::snprintf(buf, sizeof buf, "%02i:%02i:%02i", e.je_date.hour, e.je_date.minute, e.je_date.second);
    row[6] = buf;
    if (cls == 0)
        row[7] = std::to_string(int(e.je_level));
    return row;
}

std::string JournalLogLine(const JournalRow& row, const JournalEntry& e) {
    std::string line = " ";
    for (int column : {0, 1, 2, 4, 3, 5, 6})
        line += row[std::size_t(column)] + " ";
    line += (e.je_class & 7) == 0 ? row[7] + " " : "    ";
    line += "\r\n";
    return line;
}

JournalReadOutcome ReadWholeJournal(ModemSession& session, const JournalSink& sink) {
    // Locally 300 ms; a remote reading takes the session's remote time-out. No logins in between.
    constexpr ExchangeOptions kAsk{300, true, false};
    JournalState& j = session.Journal(session.IsRemote());
    j.jr_count = 0;
    if (!session.ReadJournal(kAsk).ok())
        return JournalReadOutcome::Failed;
    unsigned remaining = j.ring_used;
    unsigned position = j.ring_first;
    if (remaining == 0)
        return JournalReadOutcome::Empty;
    while (remaining > 0) {
        j.jr_mode = 1;
        j.jr_pos = uint8_t(position);
        j.jr_count = uint8_t(remaining);
        if (!session.ReadJournal(kAsk).ok())
            return JournalReadOutcome::Failed;
        const unsigned got = j.ja_count;
        // A modem that returns nothing while records remain would keep us asking for ever.
        if (got == 0)
            return JournalReadOutcome::Failed;
        for (unsigned i = 0; i < got; ++i)
            sink(j.entries[i]);
        position += got;
        if (position >= j.ring_size)
            position -= j.ring_size;
        remaining = got >= remaining ? 0 : remaining - got;
    }
    return JournalReadOutcome::Done;
}

JournalReadOutcome FollowJournal(ModemSession& session, WakeEvent& wake, const JournalSink& sink) {
    JournalState& j = session.Journal(false);
    j.jr_count = 0;
    if (!session.ExchangeLocal(flag::GetAirJ, {300, true, false}).ok())
        return JournalReadOutcome::Failed;
    unsigned position = j.ring_first;
    for (;;) {
        j.jr_mode = 0;
        j.jr_pos = uint8_t(position);
        j.jr_count = 10;
        if (!session.ExchangeLocal(flag::GetAirJ, {300, true, true}).ok())
            return JournalReadOutcome::Failed;
        // The modem echoes where it started: the asked position, or the oldest record when the asked one
        // has been overwritten meanwhile. Counting on from there never repeats nor skips records.
        position = unsigned(j.ja_pos) + j.ja_count;
        if (j.ring_size && position >= j.ring_size)
            position -= j.ring_size;
        for (unsigned i = 0; i < j.ja_count; ++i)
            sink(j.entries[i]);
        if (wake.WaitFor(session.GetClock(), 200))
            return JournalReadOutcome::Done;
    }
}

}  // namespace tavik
