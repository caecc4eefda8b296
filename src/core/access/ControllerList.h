#pragma once
// The controller list: the operator's address book of remote modems (name, network ID, password), kept
// in "idList.ini" in the program folder and sealed as a whole under a key made from the list password.
//
// Every text here (names, passwords, the list password) is Windows-1251, byte for byte as in the file and
// as KeyFromPassword takes it; the user interface converts at its own boundary. Passwords are secrets:
// nothing here writes them anywhere but into the sealed file.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/data/AtomicFile.h"
#include "core/protocol/LinkConstants.h"

namespace tavik {

// Longest password an entry holds; the modem's key takes no more.
inline constexpr std::size_t kEntryPasswordMax = 16;
// The seal works on 16-bit lengths.
inline constexpr std::size_t kMaxSealedListSize = 65535;

// The ID typed into the add dialog (hexadecimal, up to four digits): the ID when it may be used as a
// remote modem's address, nothing when it is empty, not hexadecimal, longer than four digits, 0 or a
// broadcast ID (high or low byte 0xFF). The add dialog and the command-line tool both decide with it.
std::optional<uint16_t> UsableId(std::string_view text);

class ControllerList {
  public:
    // What Load found.
    enum class LoadResult {
        Opened,      // the file opened under the list key and its body parsed completely
        Partial,     // it opened, but the body stopped parsing early; the entries before that are kept
        NoFile,      // there is no file: an empty, unprotected list
        Locked,      // the list key does not open the file: protected by a password, or damaged; locked until
                     // Unlock
        Damaged,     // the file's length is no sealed list's (empty, not whole 16-byte blocks, too long):
                     // damaged whatever the password; locked, so that no save overwrites it
        Unreadable,  // the file exists but cannot be read: locked too, so that no save overwrites it
    };

    // Why an entry the dialog is about to store clashes with another one.
    enum class Conflict { None, SameName, SameId };

    explicit ControllerList(std::string filePath);
    ~ControllerList();
    ControllerList(const ControllerList&) = delete;
    ControllerList& operator=(const ControllerList&) = delete;

    LoadResult Load();
    // Seals the list under list_key and replaces the file (owner-only). False (and nothing changed, on
    // disk or here) when the file cannot be written or the list is locked: saving a locked list would
    // put an empty list in place of the one that could not be opened.
    [[nodiscard]] FileResult Save() const;
    // On a locked list: tries password as the list password, true when the file opens and parses. On an
    // open list: true when password is the list's password; nothing changes.
    bool Unlock(std::string_view password);
    // Sets the key that the next Save seals with (empty password: the null key, no protection).
    void SetListPassword(std::string_view password);

    // Entry operations refuse (false) on a locked list, for an index out of range, for a name or password
    // that the file cannot hold (a line break in it, a password over 16 characters) and when the sealed
    // list would grow beyond 65535 bytes.
    bool Add(std::string_view name, std::string_view password, uint16_t id);
    bool Update(int index, std::string_view name, std::string_view password, uint16_t id);
    bool SetEntryPassword(int index, std::string_view password);
    // Removing the last entry also removes the list password.
    bool Remove(int index);

    int FindById(int32_t id) const;
    int FindByName(std::string_view name) const;  // exact byte comparison
    // Whether name or id is taken by an entry other than the one at editedIndex (-1 for a new entry).
    Conflict FindConflict(std::string_view name, int32_t id, int editedIndex) const;

    // Empty for an index out of range.
    std::string Name(int index) const;
    std::string Password(int index) const;
    std::string IdText(int index) const;  // "%04X"
    int32_t Id(int index) const;          // 0 for an index out of range

    // What the last Load found (NoFile before the first one), so that a caller can tell an unreadable
    // or damaged file from a wrong password.
    LoadResult last_load() const { return last_load_; }
    // The length of the file the last Load read (0 when it read none), for the message on a damaged one.
    std::size_t last_file_size() const { return last_file_size_; }
    bool list_protected() const { return list_protected_; }
    bool list_open() const { return list_open_; }
    int count() const { return static_cast<int>(names_.size()); }
    const std::string& file_path() const { return file_path_; }

    // The file's plaintext, before sealing: the body length as "%10i", then per entry
    // "[name]\r\n" "password\r\n" "id\r\n" with the ID in signed decimal.
    std::string Plaintext() const;

  private:
    bool ValidIndex(int index) const { return index >= 0 && index < count(); }
    bool FitsAfterChange(int index, std::string_view name, std::string_view password, int32_t id) const;
    void Clear();

    bool list_protected_ = false;
    bool list_open_ = false;
    LoadResult last_load_ = LoadResult::NoFile;
    std::size_t last_file_size_ = 0;
    std::vector<std::string> names_;
    std::vector<std::string> passwords_;
    std::vector<int32_t> ids_;
    std::string file_path_;
    Key list_key_ = kNullKey;
};

}  // namespace tavik
