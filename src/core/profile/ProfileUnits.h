#pragma once
// Conversions between the codes kept in a Profile and the units an operator reads and types. The GUI
// pages and tavikctl both go through these, so a value typed in one shows the same in the other.
// Numbers are shown in ASCII with '.' as the decimal point; a parse accepts what the matching ...ToText
// function produces (and shorter spellings of it) and gives nothing for anything else.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tavik {

// --- Frequencies (TxFreq, WorkFreq): 5 kHz steps around 436000 kHz.
inline constexpr int kFreqBaseKhz = 436000;
inline constexpr int kFreqStepKhz = 5;
// The frequencies a code can hold at all.
inline constexpr int kMinFreqKhz = kFreqBaseKhz - 32768 * kFreqStepKhz;
inline constexpr int kMaxFreqKhz = kFreqBaseKhz + 32767 * kFreqStepKhz;

int FreqCodeToKhz(int16_t code);
// Truncates toward zero and keeps 16 bits; range checks are the caller's (the Air page holds the kHz
// value to its band before it stores it).
int16_t KhzToFreqCode(int khz);

// --- Counts 1 to 256 in one byte (PacLen, PortTimeout, AckDelay, BcastPause): 0 stands for 256.
int CountCodeToNumber(uint8_t code);
// Kept in eight bits: 256 becomes 0.
uint8_t CountNumberToCode(int count);
std::string CountCodeToText(uint8_t code);
// Decimal 1 to 256.
std::optional<uint8_t> CountTextToCode(std::string_view text);

// --- Tenths of a second in one byte (AckTimeout, RelayHold): 0.1 to 25.6 s, 0 stands for 25.6 s.
// Text has one decimal: "3.0", "25.6".
std::string DeciSecondsCodeToText(uint8_t code);
// The integer part of seconds x 10 ("0.15" gives 1); decimal point '.', 0.1 to 25.6.
std::optional<uint8_t> DeciSecondsTextToCode(std::string_view seconds);

// --- Half milliseconds in one byte (TxDelay): 0.5 to 128.0 ms, 0 stands for 128.0 ms.
std::string HalfMsCodeToText(uint8_t code);
// The integer part of milliseconds x 2 ("0.7" gives 1); decimal point '.', 0.5 to 128.0.
std::optional<uint8_t> HalfMsTextToCode(std::string_view milliseconds);

// --- Received-signal threshold (RssiThr). The raw level's offset depends on the air speed code.
int RssiSpeedOffset(unsigned speedCode);
// (raw x 3) / 2 - K.
int RssiRawToDbm(uint8_t raw, unsigned speedCode);
// ((dBm + K) x 2) / 3, truncating toward zero, kept in eight bits.
uint8_t RssiDbmToRaw(int dbm, unsigned speedCode);

// --- Addresses (MYID, TXID, FltId): four upper-case hex digits.
std::string IdToText(uint16_t id);
// One to four hex digits of either case ("1" is 0x0001); empty text is no address.
std::optional<uint16_t> IdFromText(std::string_view text);

// --- EndChar: hex digits without padding ("D" for a carriage return).
std::string EndCharToText(uint8_t endChar);
// One or two hex digits of either case.
std::optional<uint8_t> EndCharFromText(std::string_view text);

}  // namespace tavik
