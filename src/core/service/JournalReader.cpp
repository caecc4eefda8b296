#include "core/service/JournalReader.h"

#include <algorithm>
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

namespace {

// Where the ring stands, counted in records written since the reading began, so that a slot number can be
// told apart from the record it held: in a full ring every job over the air (a remote reading's own
// included) overwrites the oldest records, and their slots then hold the newest.
class RingCount {
  public:
    explicit RingCount(const JournalState& j)
        : size_(j.ring_size), next_(j.ring_next), written_(j.ring_used) {}

    // The ring as a later answer reports it. More than a whole ring written between two answers cannot
    // be told from a few records; at the modem's pace over the air it does not happen.
    void Update(const JournalState& j) {
        if (j.ring_size != size_ || size_ == 0)
            return;
        written_ += (unsigned(j.ring_next) + size_ - next_) % size_;
        next_ = j.ring_next;
        oldest_ = written_ - j.ring_used;
    }
    bool Valid() const { return size_ != 0; }
    // The count of the oldest record the ring still holds, and the count of the record a slot holds.
    unsigned long Oldest() const { return oldest_; }
    unsigned long HeldAt(unsigned slot) const { return written_ - (next_ + size_ - slot) % size_; }
    unsigned SlotOf(unsigned long record) const {
        return unsigned((next_ + size_ - (written_ - record) % size_) % size_);
    }
    unsigned long Written() const { return written_; }

  private:
    unsigned size_;
    unsigned next_;
    unsigned long written_;
    unsigned long oldest_ = 0;
};

}  // namespace

JournalReadOutcome ReadWholeJournal(ModemSession& session, const JournalSink& sink) {
    // Locally 300 ms; a remote reading takes the session's remote time-out. No logins in between.
    constexpr ExchangeOptions kAsk{300, true, false};
    JournalState& j = session.Journal(session.IsRemote());
    j.jr_count = 0;
    if (!session.ReadJournal(kAsk).ok())
        return JournalReadOutcome::Failed;
    if (j.ring_used == 0)
        return JournalReadOutcome::Empty;
    RingCount ring(j);
    if (!ring.Valid())
        return JournalReadOutcome::Failed;
    // The records held when the reading began: the ones written while it runs are not part of it.
    const unsigned long end = ring.Written();
    unsigned long want = 0;
    unsigned long ahead = 0;  // how far the ring moved between two answers, the last time it did
    unsigned long lastWritten = ring.Written();
    while (want < end) {
        j.jr_mode = 1;
        j.jr_pos = uint8_t(ring.SlotOf(want));
        j.jr_count = uint8_t(std::min<unsigned long>(end - want, 255));
        if (!session.ReadJournal(kAsk).ok())
            return JournalReadOutcome::Failed;
        ring.Update(j);
        const unsigned long moved = ring.Written() - lastWritten;
        lastWritten = ring.Written();
        if (moved > 0)
            ahead = moved;
        const unsigned long held = ring.HeldAt(j.ja_pos);
        if (j.ja_pos != j.jr_pos || held != want || want < ring.Oldest()) {
            // The records asked for were overwritten before the request arrived, and the slot holds a
            // newer one. Start again past the records the next request will overwrite on its way.
            const unsigned long next = ring.Oldest() + ahead;
            if (next <= want)
                return JournalReadOutcome::Failed;  // the modem answered for a slot it was not asked for
            want = next;
            continue;
        }
        const unsigned got = std::min<unsigned long>(j.ja_count, end - want);
        // A modem that returns nothing while records remain would keep us asking for ever.
        if (got == 0)
            return JournalReadOutcome::Failed;
        for (unsigned i = 0; i < got; ++i)
            sink(j.entries[i]);
        want += got;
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
