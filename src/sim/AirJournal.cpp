/*
 * Keeps a fixed ring of journal records and answers reads of it. Add overwrites the oldest record
 * when the ring is full, and Make packs the fields into a 17-byte record. Answer returns a window
 * of records from a reader's position, together with the ring's first, next and size, so the
 * reader can continue from there.
 */
#include "sim/AirJournal.h"

#include <algorithm>

#include "core/protocol/Crc.h"

namespace tavik::sim {

// The ring has at least two slots, because one slot always stays free. The default of 255 holds up
// to 254 records.
AirJournal::AirJournal(uint8_t ringSize) : size_(std::max<uint8_t>(ringSize, 2)), ring_(size_) {}

void AirJournal::Add(const Record& record) {
    ring_[next_] = record;
    next_ = uint8_t((next_ + 1) % size_);
    // One slot always stays free so that first == next means empty.
    if (next_ == first_)
        first_ = uint8_t((first_ + 1) % size_);
}

AirJournal::Record AirJournal::Make(uint32_t stamp, uint16_t addrA, uint16_t addrB, Direction direction,
                                    uint8_t type, uint8_t length, uint8_t sequence, uint8_t bits,
                                    int8_t level, uint8_t flags, uint8_t extra, uint8_t status) {
    Record r{};
    PutBe32(r.data(), stamp);
    PutBe16(r.data() + 4, addrA);
    PutBe16(r.data() + 6, addrB);
    // Direction fills bits 7-5 and the type the low five bits; e.g. Transmitted with type 3 gives
    // 0x23.
    r[8] = uint8_t(direction << 5 | (type & 0x1F));
    r[9] = length;
    r[10] = sequence;
    r[11] = bits;
    r[12] = uint8_t(level);
    r[13] = flags;
    r[14] = extra;
    r[15] = status;
    r[16] = 0;
    return r;
}

std::vector<uint8_t> AirJournal::Answer(uint8_t mode, uint8_t position, uint8_t count) const {
    const uint8_t used = Used();
    // This is the position's distance from the oldest record; e.g. size 255, first 250 and
    // position 3 give offset 8.
    const uint8_t offset = uint8_t((position + size_ - first_) % size_);
    uint8_t start = position;
    uint8_t available = 0;
    // A position at next (offset == used) is a caught-up reader and gets no records. In mode 1, an
    // out-of-ring position also gets none instead of a restart.
    if (position < size_ && offset < used) {
        available = uint8_t(used - offset);
    } else if (mode != 1 && !(position < size_ && offset == used)) {
        // The reader fell behind the ring: start again at the oldest record and say so.
        start = first_;
        available = used;
    }
    // The count is never more than asked for, than held after start, or than 50 per answer.
    const uint8_t n =
        uint8_t(std::min<std::size_t>({std::size_t(count), std::size_t(available), kMaxRecordsPerAnswer}));
    // Six header bytes come before the records; start tells the reader where the records really
    // begin.
    std::vector<uint8_t> out{first_, next_, size_, mode, start, n};
    for (uint8_t i = 0; i < n; ++i) {
        const Record& r = ring_[(start + i) % size_];
        out.insert(out.end(), r.begin(), r.end());
    }
    return out;
}

}  // namespace tavik::sim
