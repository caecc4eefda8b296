#pragma once
// The modem's service strings as this program holds them: the identification (group 0) and seven repair
// notes (groups 1-7), each a 512-character container of four 128-character blocks. The session keeps one
// cache; the readings and writings of the service tools fill it block by block. Texts are Windows-1251
// bytes, as the modem stores them.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tavik {

inline constexpr std::size_t kContainerSize = 512;
inline constexpr std::size_t kMaxServiceText = 499;
inline constexpr int kNoteGroups = 7;

// "12345%03i12345%s" padded with '0' to 512. Empty when the text does not fit (over 499 characters).
std::optional<std::string> FormatContainer(std::string_view text);
// The text of a joined container, empty when its markers are missing.
std::string DecodeContainer(std::string_view joined);

class StringCache {
  public:
    // All 32 blocks empty, both counters 0.
    void Clear();
    // True when the note counter has just reached 28, or the identification counter 4.
    bool StoreStringBlock(std::string_view text, int group, int block);
    void ClearStringGroup(int group);
    std::string DecodeStringGroup(int group) const;
    void ResetCounter(int group);
    // A written block: its text in place, the counters as they are. False for no such block.
    bool PutWrittenBlock(std::string_view text, int group, int block);

    int NoteCounter() const { return noteCounter_; }
    int IdentCounter() const { return identCounter_; }
    const std::string& Block(int group, int block) const;

  private:
    std::string* Slot(int group, int block);

    std::array<std::string, 28> notes_;
    std::array<std::string, 4> ident_;
    int noteCounter_ = 0;
    int identCounter_ = 0;
};

}  // namespace tavik
