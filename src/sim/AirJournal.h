#pragma once
// The modem's air journal: a ring of 17-byte records of the frames it sends and receives on the air.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tavik::sim {

class AirJournal {
  public:
    static constexpr std::size_t kRecordSize = 17;
    static constexpr std::size_t kMaxRecordsPerAnswer = 50;
    using Record = std::array<uint8_t, kRecordSize>;

    // Direction classes of record byte 8, bits 7-5.
    enum Direction : uint8_t { Received = 0, Transmitted = 1, Attempt = 2 };

    explicit AirJournal(uint8_t ringSize = 255);

    void Add(const Record& record);
    // A record: time in 5 ms units, the two address words, direction, frame type and the rest as sent.
    static Record Make(uint32_t stamp, uint16_t addrA, uint16_t addrB, Direction direction, uint8_t type,
                       uint8_t length, uint8_t sequence, uint8_t bits, int8_t level, uint8_t flags,
                       uint8_t extra, uint8_t status);

    uint8_t First() const { return first_; }
    uint8_t Next() const { return next_; }
    uint8_t Size() const { return size_; }
    uint8_t Used() const { return uint8_t((next_ + size_ - first_) % size_); }
    const Record& At(uint8_t index) const { return ring_[index]; }

    // The data of a GetAirJ answer item (after its code byte): ring state, echoed mode and position, the
    // count and the records.
    std::vector<uint8_t> Answer(uint8_t mode, uint8_t position, uint8_t count) const;

  private:
    uint8_t size_;
    uint8_t first_ = 0;
    uint8_t next_ = 0;
    std::vector<Record> ring_;
};

}  // namespace tavik::sim
