/*
 * Converts the modem's profile record between its struct and two byte forms, and between its
 * per-slot filter bitmaps and FilterRow working rows. One field walk defines the field order, and
 * three visitors drive it: Writer and Reader with an endian flag (big-endian for the wire form,
 * little-endian for the host form), and SizeCounter, which checks the total at compile time.
 * RowsFromProfile and RowsToProfile translate each slot's Kind and Logic to and from its bit in
 * FltOr, FltAnd and FltRepeater. SetDefaultProfile sets only the fields it names, and ResetFilters
 * writes sixteen empty rows through RowsToProfile.
 */
#include "core/profile/Profile.h"

namespace tavik {

namespace {

// The record's fields in their order on the line and in files. One list serves both directions and both
// byte orders, so the host and wire forms cannot drift apart. FltId is the odd one out: the modem keeps
// those addresses in its own little-endian memory order and expects them on the line exactly like that.
template <typename Io, typename Record>
constexpr void WalkFields(Io& io, Record& p) {
    io.Word16(p.TxFreq);
    io.Word16(p.WorkFreq);
    io.Word32(p.RadioCfg);
    io.Word32(p.ProtoCfg);
    io.Word32(p.PortCfg);
    io.Word32(p.PortTiming);
    io.Word16(p.MYID);
    io.Word16(p.TXID);
    io.Word16(p.FltRepeater);
    io.Word16(p.FltRx);
    io.Word16(p.FltIdIsRcv);
    io.Word16(p.FltRetrMask0);
    io.Word16(p.FltOr);
    io.Word16(p.FltAnd);
    for (auto& id : p.FltId) {
        io.LittleWord16(id);
    }
    for (auto& mask : p.FltMask) {
        io.Byte(mask);
    }
    io.Byte(p.PacLen);
    io.Byte(p.AckTimeout);
    io.Byte(p.PortTimeout);
    io.Byte(p.AckDelay);
    io.Byte(p.BcastPause);
    io.Byte(p.RelayHold);
    io.Byte(p.TxDelay);
    io.Byte(p.RssiThr);
    io.Byte(p.TxFreqCorr);
    io.Byte(p.RxFreqCorr);
    for (auto& code : p.PowerCal) {
        io.Byte(code);
    }
    io.Byte(p.Phase);
    io.Byte(p.Gain);
}

// Counts the bytes of the field list, so that a field added to the struct but not to the list (or the
// other way round) breaks the build instead of a profile file.
struct SizeCounter {
    std::size_t size = 0;
    template <typename T>
    constexpr void Word16(const T&) {
        size += 2;
    }
    template <typename T>
    constexpr void LittleWord16(const T&) {
        size += 2;
    }
    template <typename T>
    constexpr void Word32(const T&) {
        size += 4;
    }
    template <typename T>
    constexpr void Byte(const T&) {
        size += 1;
    }
};

// Runs the walk over a default Profile at compile time. Only the calls are counted, not the
// values: 2+2 (frequencies) + 16 (four words) + 16 (eight bitmaps) + 32 (FltId) + 16 (FltMask) +
// 10 + 8 (PowerCal) + 2 = 104.
constexpr std::size_t FieldListSize() {
    SizeCounter counter;
    const Profile profile;
    WalkFields(counter, profile);
    return counter.size;
}
static_assert(FieldListSize() == kProfileHostSize);
// The wire form is exactly four bytes longer, and ProfileToWire zero-fills those four bytes after
// the walk.
static_assert(kProfileWireSize == kProfileHostSize + 4);

// Writes each field at out_ and advances, with no bounds check. The signed overloads reinterpret
// the bit pattern, so signed fields go through the same byte path as unsigned ones.
class Writer {
  public:
    Writer(uint8_t* out, bool bigEndian) : out_(out), bigEndian_(bigEndian) {}

    void Byte(uint8_t v) { *out_++ = v; }
    void Byte(int8_t v) { Byte(static_cast<uint8_t>(v)); }
    void Word16(int16_t v) { Word16(static_cast<uint16_t>(v)); }
    void Word16(uint16_t v) {
        if (bigEndian_) {
            BigWord16(v);
        } else {
            LittleWord16(v);
        }
    }
    // Example for 0x11223344: big-endian writes 11 22 33 44, and little-endian writes 44 33 22 11.
    void Word32(uint32_t v) {
        if (bigEndian_) {
            BigWord16(static_cast<uint16_t>(v >> 16));
            BigWord16(static_cast<uint16_t>(v));
        } else {
            LittleWord16(static_cast<uint16_t>(v));
            LittleWord16(static_cast<uint16_t>(v >> 16));
        }
    }
    // This method ignores bigEndian_, which keeps FltId little-endian even in the wire form.
    void LittleWord16(uint16_t v) {
        Byte(static_cast<uint8_t>(v));
        Byte(static_cast<uint8_t>(v >> 8));
    }

  private:
    void BigWord16(uint16_t v) {
        Byte(static_cast<uint8_t>(v >> 8));
        Byte(static_cast<uint8_t>(v));
    }

    uint8_t* out_;
    bool bigEndian_;
};

// Mirrors Writer field for field. It reads with no bounds check, so the public functions check
// count before they create it.
class Reader {
  public:
    Reader(const uint8_t* in, bool bigEndian) : in_(in), bigEndian_(bigEndian) {}

    void Byte(uint8_t& v) { v = *in_++; }
    void Byte(int8_t& v) { v = static_cast<int8_t>(*in_++); }
    void Word16(int16_t& v) {
        uint16_t u = 0;
        Word16(u);
        v = static_cast<int16_t>(u);
    }
    void Word16(uint16_t& v) { v = bigEndian_ ? BigWord16() : Little16(); }
    void Word32(uint32_t& v) {
        if (bigEndian_) {
            // Each half is read in its own statement because the order in which the two operands
            // of | are evaluated is unspecified. Two calls in one expression could swap the
            // halves.
            const uint32_t high = BigWord16();
            v = (high << 16) | BigWord16();
        } else {
            const uint32_t low = Little16();
            v = low | (static_cast<uint32_t>(Little16()) << 16);
        }
    }
    void LittleWord16(uint16_t& v) { v = Little16(); }

  private:
    uint16_t BigWord16() {
        const uint16_t v = static_cast<uint16_t>((in_[0] << 8) | in_[1]);
        in_ += 2;
        return v;
    }
    uint16_t Little16() {
        const uint16_t v = static_cast<uint16_t>(in_[0] | (in_[1] << 8));
        in_ += 2;
        return v;
    }

    const uint8_t* in_;
    bool bigEndian_;
};

// Sets or clears the given bits and leaves the others alone; for example, WithBit(0x0005, 0x0004,
// false) gives 0x0001.
uint16_t WithBit(uint16_t bitmap, uint16_t bit, bool set) {
    return set ? static_cast<uint16_t>(bitmap | bit) : static_cast<uint16_t>(bitmap & ~bit);
}

}  // namespace

// Each value is masked to its width before the shift, so an out-of-range Kind or Logic cannot
// spill into its neighbour, and bit 7 is always 0. Example: Kind 2, Logic 1, Rx 1 gives
// 0x02|0x04|0x40 = 0x46.
uint8_t FilterRow::FlagsByte() const {
    return static_cast<uint8_t>((Kind & 0x03) | ((Logic & 0x03) << 2) | ((IdIsRcv & 0x01) << 4) |
                                ((RetrMask0 & 0x01) << 5) | ((Rx & 0x01) << 6));
}

// This is the inverse of FlagsByte; bit 7 of flags is ignored.
FilterRow FilterRow::FromFlagsByte(uint16_t id, uint8_t flags, uint8_t mask) {
    FilterRow row;
    row.Id = id;
    row.Kind = flags & 0x03;
    row.Logic = (flags >> 2) & 0x03;
    row.IdIsRcv = (flags >> 4) & 0x01;
    row.RetrMask0 = (flags >> 5) & 0x01;
    row.Rx = (flags >> 6) & 0x01;
    row.Mask = mask;
    return row;
}

// out must hold 108 bytes: the walk writes 104, and the loop fills the last 4.
void ProfileToWire(const Profile& profile, uint8_t* out) {
    Writer writer(out, true);
    WalkFields(writer, profile);
    // The modem's record is four bytes longer than ours; what it keeps there is not ours to set.
    for (std::size_t i = kProfileHostSize; i < kProfileWireSize; ++i) {
        out[i] = 0;
    }
}

// A longer buffer is accepted. The walk reads the first 104 bytes, and the trailing 4 are not
// examined. On failure the profile is left as it was.
bool ProfileFromWire(const uint8_t* data, std::size_t count, Profile& profile) {
    if (data == nullptr || count < kProfileWireSize) {
        return false;
    }
    Reader reader(data, true);
    WalkFields(reader, profile);
    return true;
}

void ProfileToHost(const Profile& profile, uint8_t* out) {
    Writer writer(out, false);
    WalkFields(writer, profile);
}

bool ProfileFromHost(const uint8_t* data, std::size_t count, Profile& profile) {
    if (data == nullptr || count < kProfileHostSize) {
        return false;
    }
    Reader reader(data, false);
    WalkFields(reader, profile);
    return true;
}

// Slot i uses bit 1<<i of each bitmap. Example: slot 3 with 0x0008 set in FltOr, clear in FltAnd
// and clear in FltRepeater gives Kind 3 and Logic 0. An unused slot gives Kind 0 whatever its
// repeater bit is.
FilterRows RowsFromProfile(const Profile& profile) {
    FilterRows rows;
    for (int i = 0; i < kFilterSlots; ++i) {
        const uint16_t m = static_cast<uint16_t>(1u << i);
        FilterRow& row = rows[i];
        row.Id = profile.FltId[i];
        row.Mask = profile.FltMask[i];
        row.IdIsRcv = (profile.FltIdIsRcv & m) ? 1 : 0;
        row.RetrMask0 = (profile.FltRetrMask0 & m) ? 1 : 0;
        row.Rx = (profile.FltRx & m) ? 1 : 0;

        const bool inOr = (profile.FltOr & m) != 0;
        const bool inAnd = (profile.FltAnd & m) != 0;
        const bool repeater = (profile.FltRepeater & m) != 0;
        if (inOr && inAnd) {
            // Both combination bitmaps set is how the modem marks an unused slot.
            row.Kind = 0;
            row.Logic = 2;
        } else if (inOr || inAnd) {
            row.Kind = repeater ? 2 : 3;
            row.Logic = inOr ? 0 : 1;
        } else {
            row.Kind = repeater ? 2 : 1;
            row.Logic = 2;
        }
    }
    return rows;
}

// Every slot rewrites its own bit in each bitmap, so all 16 bits are decided by rows. The only
// exception is FltRepeater for a Kind 0 row, which keeps its old bit. Example: Kind 2 with Logic 2
// sets the repeater bit and clears both the OR and AND bits, and RowsFromProfile reads that back
// as Kind 2, Logic 2.
void RowsToProfile(const FilterRows& rows, Profile& profile) {
    for (int i = 0; i < kFilterSlots; ++i) {
        const uint16_t m = static_cast<uint16_t>(1u << i);
        const FilterRow& row = rows[i];
        profile.FltId[i] = row.Id;
        profile.FltMask[i] = row.Mask;
        profile.FltIdIsRcv = WithBit(profile.FltIdIsRcv, m, row.IdIsRcv != 0);
        profile.FltRetrMask0 = WithBit(profile.FltRetrMask0, m, row.RetrMask0 != 0);
        profile.FltRx = WithBit(profile.FltRx, m, row.Rx != 0);

        // Kind and Logic are cut to two bits, so a stored 5 acts as Kind 1.
        const int kind = row.Kind & 0x03;
        if (kind == 0) {
            profile.FltOr = WithBit(profile.FltOr, m, true);
            profile.FltAnd = WithBit(profile.FltAnd, m, true);
            continue;
        }
        if (kind == 1) {
            profile.FltOr = WithBit(profile.FltOr, m, false);
            profile.FltAnd = WithBit(profile.FltAnd, m, false);
            profile.FltRepeater = WithBit(profile.FltRepeater, m, false);
            continue;
        }
        profile.FltRepeater = WithBit(profile.FltRepeater, m, kind == 2);
        const int logic = row.Logic & 0x03;
        profile.FltOr = WithBit(profile.FltOr, m, logic == 0);
        profile.FltAnd = WithBit(profile.FltAnd, m, logic == 1);
    }
}

// Only the fields named here change. FltId, FltMask, the filter bitmaps, TxDelay, RssiThr, the
// frequency corrections, PowerCal, Phase and Gain keep their values, which is why ResetFilters is
// a separate call.
void SetDefaultProfile(Profile& profile, uint16_t myId, int16_t txFreq, int16_t workFreq) {
    profile.TxFreq = txFreq;
    profile.WorkFreq = workFreq;
    profile.MYID = myId;
    profile.TXID = 0xFFFF;

    // Field by field, so that the bits no page edits keep whatever the record already held.
    uint32_t radio = profile.RadioCfg;
    radio = M2Code.Set(radio, 8);
    radio = Randomize.Set(radio, 0);
    radio = AirSpeed.Set(radio, 1);
    radio = Fec.Set(radio, 7);
    radio = Interleave.Set(radio, 0);
    radio = RelayFec.Set(radio, 7);
    radio = RelayInterleave.Set(radio, 0);
    radio = Connectionless.Set(radio, 0);
    radio = RelayFecChange.Set(radio, 0);
    radio = TxPower.Set(radio, 7);
    radio = Gauss.Set(radio, 1);
    profile.RadioCfg = radio;

    uint32_t proto = profile.ProtoCfg;
    proto = MaxUnacked.Set(proto, 1);
    proto = BcastCopies.Set(proto, 1);
    proto = LinkBufferTOsec.Set(proto, 0);
    proto = LinkBufferTOact.Set(proto, 0);
    proto = RelayNum.Set(proto, 15);
    profile.ProtoCfg = proto;

    uint32_t port = profile.PortCfg;
    port = DataBits.Set(port, 3);
    port = StopBits2.Set(port, 0);
    port = ParityOn.Set(port, 0);
    port = ParityType.Set(port, 0);
    port = BaudCode.Set(port, 3);
    port = Rs485.Set(port, 0);
    port = DceMode.Set(port, 0);
    port = DtePacket.Set(port, 0);
    port = TxBufCode.Set(port, 7);
    port = DcdMode.Set(port, 0);
    port = Rs485Term.Set(port, 0);
    port = NoRtsCheck.Set(port, 0);
    profile.PortCfg = port;

    uint32_t timing = profile.PortTiming;
    timing = TxOnDelay.Set(timing, 1);
    timing = TxOnDelayMs.Set(timing, 0);
    timing = TxOffDelay.Set(timing, 1);
    timing = TxOffDelayMs.Set(timing, 0);
    timing = TurnTime.Set(timing, 2);
    timing = TurnTimeMs.Set(timing, 0);
    timing = TurnActive.Set(timing, 0);
    timing = EndChar.Set(timing, 0x47);
    profile.PortTiming = timing;

    profile.PacLen = 0;  // 256 bytes
    profile.AckTimeout = 30;
    profile.PortTimeout = 1;
    profile.AckDelay = 1;
    profile.BcastPause = 50;
    profile.RelayHold = 10;
}

// After this call, all sixteen slots are empty: FltOr, FltAnd and FltRx are 0xFFFF, FltIdIsRcv and
// FltRetrMask0 are 0, every FltId is 0xFFFF and every mask is 0. FltRepeater keeps its old bits,
// because Kind 0 does not touch it.
void ResetFilters(Profile& profile) {
    FilterRow empty;
    empty.Id = 0xFFFF;
    empty.Mask = 0;
    empty.Kind = 0;
    empty.Logic = 2;
    empty.IdIsRcv = 0;
    empty.RetrMask0 = 0;
    empty.Rx = 1;
    FilterRows rows;
    rows.fill(empty);
    RowsToProfile(rows, profile);
}

}  // namespace tavik
