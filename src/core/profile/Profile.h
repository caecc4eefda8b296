#pragma once
// The modem's parameter set ("профиль"): one fixed record, 104 bytes in memory and in profile
// files (little-endian), 108 bytes on the serial line (big-endian but for FltId).

#include <array>
#include <cstddef>
#include <cstdint>

namespace tavik {

inline constexpr std::size_t kProfileHostSize = 104;
inline constexpr std::size_t kProfileWireSize = 108;
inline constexpr int kFilterSlots = 16;

struct Profile {
    int16_t TxFreq = 0;
    int16_t WorkFreq = 0;
    uint32_t RadioCfg = 0;
    uint32_t ProtoCfg = 0;
    uint32_t PortCfg = 0;
    uint32_t PortTiming = 0;
    uint16_t MYID = 0;
    uint16_t TXID = 0;
    uint16_t FltRepeater = 0;
    uint16_t FltRx = 0;
    uint16_t FltIdIsRcv = 0;
    uint16_t FltRetrMask0 = 0;
    uint16_t FltOr = 0;
    uint16_t FltAnd = 0;
    std::array<uint16_t, kFilterSlots> FltId{};
    std::array<uint8_t, kFilterSlots> FltMask{};
    uint8_t PacLen = 0;
    uint8_t AckTimeout = 0;
    uint8_t PortTimeout = 0;
    uint8_t AckDelay = 0;
    uint8_t BcastPause = 0;
    uint8_t RelayHold = 0;
    uint8_t TxDelay = 0;
    uint8_t RssiThr = 0;
    int8_t TxFreqCorr = 0;
    uint8_t RxFreqCorr = 0;
    std::array<uint8_t, 8> PowerCal{};
    uint8_t Phase = 0;
    uint8_t Gain = 0;

    bool operator==(const Profile&) const = default;
};

// Working form of one filter slot.
struct FilterRow {
    uint16_t Id = 0;
    uint8_t Kind = 0;   // 0 empty, 1 base station, 2 repeater, 3 extended reception
    uint8_t Logic = 0;  // 0 OR, 1 AND, 2 ignore the mask
    uint8_t IdIsRcv = 0;
    uint8_t RetrMask0 = 0;
    uint8_t Rx = 0;
    uint8_t Mask = 0;

    // One flags byte: Kind bits 0-1, Logic bits 2-3, IdIsRcv bit 4, RetrMask0 bit 5, Rx bit 6.
    uint8_t FlagsByte() const;
    static FilterRow FromFlagsByte(uint16_t id, uint8_t flags, uint8_t mask);
    bool operator==(const FilterRow&) const = default;
};

using FilterRows = std::array<FilterRow, kFilterSlots>;

// A bit field inside one of the 32-bit words of the record.
struct BitField {
    uint8_t shift;
    uint8_t width;
    constexpr uint32_t Mask() const { return (width >= 32 ? 0xFFFFFFFFu : ((1u << width) - 1u)) << shift; }
    constexpr uint32_t Get(uint32_t word) const { return (word & Mask()) >> shift; }
    constexpr uint32_t Set(uint32_t word, uint32_t value) const {
        return (word & ~Mask()) | ((value << shift) & Mask());
    }
};

// RadioCfg
inline constexpr BitField M2Code{0, 4};
inline constexpr BitField Randomize{4, 1};
inline constexpr BitField AirSpeed{5, 2};
inline constexpr BitField Fec{7, 3};
inline constexpr BitField Interleave{10, 1};
inline constexpr BitField RelayFec{11, 3};
inline constexpr BitField RelayInterleave{14, 1};
inline constexpr BitField Connectionless{15, 1};
inline constexpr BitField RelayFecChange{16, 1};
inline constexpr BitField TxPower{17, 3};
inline constexpr BitField Gauss{20, 1};
// ProtoCfg
inline constexpr BitField RelayNum{18, 4};
inline constexpr BitField LinkBufferTOact{22, 1};
inline constexpr BitField LinkBufferTOsec{23, 5};
inline constexpr BitField BcastCopies{28, 2};
inline constexpr BitField MaxUnacked{30, 2};
// PortCfg
inline constexpr BitField DataBits{0, 2};
inline constexpr BitField StopBits2{2, 1};
inline constexpr BitField ParityOn{3, 1};
inline constexpr BitField ParityType{4, 2};
inline constexpr BitField BaudCode{6, 3};
inline constexpr BitField Rs485{9, 1};
inline constexpr BitField DceMode{10, 3};
inline constexpr BitField DtePacket{13, 1};
inline constexpr BitField TxBufCode{14, 3};
inline constexpr BitField DcdMode{17, 2};
inline constexpr BitField Rs485Term{19, 1};
inline constexpr BitField NoRtsCheck{20, 1};
// PortTiming
inline constexpr BitField TxOnDelay{0, 6};
inline constexpr BitField TxOnDelayMs{6, 1};
inline constexpr BitField TxOffDelay{7, 6};
inline constexpr BitField TxOffDelayMs{13, 1};
inline constexpr BitField TurnTime{14, 6};
inline constexpr BitField TurnTimeMs{20, 1};
inline constexpr BitField TurnActive{21, 1};
inline constexpr BitField EndChar{24, 8};

// Wire form: 108 bytes into out.
void ProfileToWire(const Profile& profile, uint8_t* out);
// Fails (false, record untouched) when fewer than 108 bytes are available; consumes 108 bytes.
bool ProfileFromWire(const uint8_t* data, std::size_t count, Profile& profile);

// Host form (memory image and profile file): 104 bytes, little-endian.
void ProfileToHost(const Profile& profile, uint8_t* out);
bool ProfileFromHost(const uint8_t* data, std::size_t count, Profile& profile);

FilterRows RowsFromProfile(const Profile& profile);
void RowsToProfile(const FilterRows& rows, Profile& profile);

void SetDefaultProfile(Profile& profile, uint16_t myId, int16_t txFreq, int16_t workFreq);
void ResetFilters(Profile& profile);

inline bool IsBroadcastId(uint16_t id) {
    return (id & 0xFF00) == 0xFF00 || (id & 0x00FF) == 0x00FF;
}

}  // namespace tavik
