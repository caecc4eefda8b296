/*
 * Decodes air-journal answers: a six-byte header describing the modem's record ring, followed by
 * up to 255 records of 17 bytes. Each record becomes a JournalEntry of fixed-width text fields
 * ready for display. Timestamps count 1/200 s from the modem's day 0. SecondsToDate turns the
 * whole seconds into a calendar date by running the arithmetic of DaysFromCivil in reverse.
 */
#include "core/protocol/Journal.h"

#include <cstring>

#include "core/protocol/Crc.h"

namespace tavik {
namespace {

constexpr char kHex[] = "0123456789ABCDEF";

struct FrameType {
    const char* name;
    bool information;
    int highAt;  // position of the high nibble of record byte 10, -1 for none
    int lowAt;   // position of the low nibble
};

// Indexed by record byte 8, bits 4-0.
constexpr FrameType kTypes[32] = {
    {"?????", false, -1, -1}, {"Ni   ", true, 2, 3},    {"Rr   ", false, 2, -1},  {"Rnr  ", false, 3, -1},
    {"Rej  ", false, 3, -1},  {"Qry  ", false, -1, -1}, {"Ui   ", true, -1, 2},   {"Np   ", true, 2, 3},
    {"Na   ", false, 2, -1},  {"AReq ", true, -1, 4},   {"AAck ", false, 4, -1},  {"AAns ", true, 4, -1},
    {"Sabm ", false, -1, -1}, {"Disc ", false, -1, -1}, {"Ua   ", false, -1, -1}, {"Dm   ", false, -1, -1},
    {"Test ", true, -1, -1},  {"?????", false, -1, -1}, {"CReq ", true, -1, 4},   {"CAns ", true, 4, -1},
    {"?????", false, -1, -1}, {"?????", false, -1, -1}, {"?????", false, -1, -1}, {"?????", false, -1, -1},
    {"?????", false, -1, -1}, {"?????", false, -1, -1}, {"?????", false, -1, -1}, {"?????", false, -1, -1},
    {"?????", false, -1, -1}, {"?????", false, -1, -1}, {"?????", false, -1, -1}, {"?????", false, -1, -1},
};

// Days from 1 March of year 0 style civil calendar to 1970-01-01 based day numbers.
constexpr int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    // Counting years from March puts the leap day at the end of the year, so the day of the year
    // needs no leap test. Eras of 400 years (146097 days) keep the arithmetic in small unsigned
    // values, and 719468 shifts the result so that 1970-01-01 is day 0.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + int64_t(doe) - 719468;
}

// Days from 1970-01-01 to the modem's day 0, used to rebase the modem's day counts.
constexpr int64_t kEpochDays = DaysFromCivil(2001, 7, 28);

}  // namespace

void SecondsToDate(uint32_t seconds, DateTime& out) {
    // Adding 719468 back gives days from the March-based origin, which the steps below take apart.
    // Example: seconds 0 gives 28 July 2001 00:00:00, and 4*86400 gives 1 August.
    int64_t z = kEpochDays + seconds / 86400u + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = unsigned(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t y = int64_t(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    // mp counts months from March, so 10 and 11 are January and February of the following year;
    // hence the year correction below.
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    const uint32_t r = seconds % 86400u;
    out.year = uint16_t(y + (m <= 2));
    out.month = uint8_t(m);
    out.day = uint8_t(d);
    out.hour = uint8_t(r / 3600);
    out.minute = uint8_t((r / 60) % 60);
    out.second = uint8_t(r % 60);
}

const uint8_t* DecodeJournalRecord(const uint8_t* rec, JournalEntry& e) {
    const uint32_t stamp = GetBe32(rec);
    // Example: stamp 17280001 is 86400 s plus one unit, which is 29 July 2001 at 00:00:00 and 5
    // ms.
    SecondsToDate(stamp / 200u, e.je_date);
    e.je_ms = uint16_t((stamp % 200u) * 5u);
    e.je_addr_a = GetBe16(rec + 4);
    e.je_addr_b = GetBe16(rec + 6);
    // Byte 8 holds the class in bits 7-5 and the kTypes index in bits 4-0.
    const uint8_t cls = uint8_t(rec[8] >> 5);
    e.je_class = cls;
    e.je_bits = rec[11];
    e.je_level = int8_t(rec[12]);

    const FrameType& type = kTypes[rec[8] & 0x1F];
    std::memcpy(e.je_type, type.name, 5);
    e.je_type[5] = 0;
    if (type.highAt >= 0)
        e.je_type[type.highAt] = kHex[rec[10] >> 4];
    if (type.lowAt >= 0)
        e.je_type[type.lowAt] = kHex[rec[10] & 15];

    std::memcpy(e.je_len, "   ", 4);
    std::memcpy(e.je_flags, "           ", 12);
    if (type.information && cls != 2) {
        // A length byte of 0 stands for 256, and three digits always suffice.
        const unsigned len = rec[9] == 0 ? 256u : rec[9];
        e.je_len[0] = char('0' + len / 100);
        e.je_len[1] = char('0' + (len / 10) % 10);
        e.je_len[2] = char('0' + len % 10);

        const uint8_t f = rec[13];
        const unsigned window = (f >> 4) & 7u;
        // Example: flags byte 0xA5 gives window 2 and the text "l2Ir-"; positions 5 and 7 stay
        // blank.
        e.je_flags[0] = (f & 0x08) ? 'm' : 'l';
        e.je_flags[1] = window < 6 ? char('0' + window) : '-';
        e.je_flags[2] = window >= 6 ? '-' : ((f & 0x80) ? 'I' : 'N');
        e.je_flags[3] = (f & 0x01) ? 'r' : '-';
        e.je_flags[4] = (f & 0x02) ? '7' : '-';
        e.je_flags[6] = kHex[rec[14] >> 4];
        if (cls == 0) {
            if (rec[15] == 0xFF) {
                e.je_flags[8] = '+';
            } else {
                e.je_flags[8] = '-';
                e.je_flags[9] = kHex[rec[15] >> 4];
                e.je_flags[10] = kHex[rec[15] & 15];
            }
        }
    }
    // Bit 0 of byte 14 is merged into the class for every record, not only for information frames.
    if (rec[14] & 1)
        e.je_class |= 0x08;
    // Class 2 records skipped the length and flags above and get this fixed name; the six-byte
    // copy includes the terminator.
    if (cls == 2)
        std::memcpy(e.je_type, "Att  ", 6);
    return rec + kJournalRecordSize;
}

const uint8_t* ParseAirJ(const uint8_t* data, JournalState& j, std::size_t length) {
    if (length < kJournalHeaderSize)
        return nullptr;
    const std::size_t count = data[5];
    // This is checked before any field is stored, so a short item leaves the journal state
    // untouched.
    if (kJournalHeaderSize + count * kJournalRecordSize > length)
        return nullptr;
    j.ring_first = data[0];
    j.ring_next = data[1];
    j.ring_size = data[2];
    j.ja_mode = data[3];
    j.ja_pos = data[4];
    j.ja_count = data[5];
    const int used = int(j.ring_next) - int(j.ring_first);
    // Ring positions wrap: first 250, next 4 and size 255 give 4-250+255 = 9 used.
    j.ring_used = uint8_t(used < 0 ? used + j.ring_size : used);
    const uint8_t* p = data + kJournalHeaderSize;
    for (std::size_t i = 0; i < count; ++i)
        p = DecodeJournalRecord(p, j.entries[i]);
    return p;
}

}  // namespace tavik
