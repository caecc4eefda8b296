#pragma once
// Service strings: the modem keeps its identification (group 0) and seven repair notes (groups 1-7) as
// 512-character containers, four blocks of 128 characters each. The cache holds what was read or written.
// Texts here are Windows-1251 bytes, as the modem stores them.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/protocol/ProtocolContext.h"
#include "core/session/RemoteTarget.h"
#include "core/transport/WakeEvent.h"

namespace tavik {

class CSerialPort;
class LinkObserver;

inline constexpr std::size_t kContainerSize = 512;
inline constexpr std::size_t kMaxServiceText = 499;
inline constexpr int kNoteGroups = 7;

// "12345%03i12345%s" padded with '0' to 512. Empty when the text does not fit (over 499 characters).
std::optional<std::string> FormatContainer(std::string_view text);
// The text of a joined container, empty when its markers are missing.
std::string DecodeContainer(std::string_view joined);

// The identification text: serial number, tuner code and date, each ended by "|".
struct IdentificationFields {
    std::optional<std::string> serial;
    std::optional<std::string> tunerCode;
    std::optional<std::string> date;  // as stored; the page reads it as a date
};
IdentificationFields SplitIdentification(std::string_view text);
std::string JoinIdentification(std::string_view serial, std::string_view tunerCode, std::string_view date);

class StringCache {
  public:
    // Attaches the 128-byte buffer that SetString sends from; the context keeps it across re-initialisation.
    void Attach(ProtocolContext& ctx) { ctx.string_out = out_.data(); }

    // All 32 blocks empty, both counters 0.
    void Clear();
    // True when the note counter has just reached 28, or the identification counter 4.
    bool StoreStringBlock(std::string_view text, int group, int block);
    void ClearStringGroup(int group);
    std::string DecodeStringGroup(int group) const;
    void ResetCounter(int group);

    // Local read of the group's four blocks; true when all four arrived.
    bool ReadStringGroup(CSerialPort& port, ProtocolContext& ctx, int group);
    // Local write of the text as the group's container; true when all four blocks were accepted.
    // A text over 499 characters is refused before anything is sent.
    bool WriteStringGroup(CSerialPort& port, ProtocolContext& ctx, std::string_view text, int group);

    // Remote reading of the identification (group 0) or of all seven notes, as the remote workers do.
    bool ReadRemoteIdentification(CSerialPort& port, ProtocolContext& ctx, const RemoteTarget& target,
                                  LinkObserver* progress);
    bool ReadRemoteNotes(CSerialPort& port, ProtocolContext& ctx, const RemoteTarget& target,
                         LinkObserver* progress);

    // The local notes reading: every group, and on a failure all note blocks emptied.
    bool ReadAllNotes(CSerialPort& port, ProtocolContext& ctx);
    // The local identification reading: on a failure the group is emptied.
    std::string ReadIdentification(CSerialPort& port, ProtocolContext& ctx);

    int NoteCounter() const { return noteCounter_; }
    int IdentCounter() const { return identCounter_; }
    const std::string& Block(int group, int block) const;

  private:
    std::string* Slot(int group, int block);
    bool StoreRemoteBlock(CSerialPort& port, ProtocolContext& ctx, const RemoteTarget& target,
                          LinkObserver* progress, int group, int block);

    std::array<std::string, 28> notes_;
    std::array<std::string, 4> ident_;
    int noteCounter_ = 0;
    int identCounter_ = 0;
    std::array<uint8_t, kStringBlockSize> out_{};
};

}  // namespace tavik
