/*
 * Holds the controller list in three parallel vectors, where index i across names_, passwords_ and
 * ids_ is one entry. Load reads the whole file, checks its length, opens it under list_key_ and
 * splits the declared body into three-line entries. Save builds the same plaintext, seals it in a
 * zero-filled buffer of the sealed length and replaces the file. list_open_ gates every change and
 * Save, so a file that did not open is never overwritten, and Unlock sets a key and reloads.
 * Strings that held passwords are wiped before they are released.
 */
#include "core/access/ControllerList.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <utility>

#include "core/profile/Profile.h"
#include "core/profile/ProfileUnits.h"
#include "core/protocol/Auth.h"
#include "core/protocol/Crypto.h"
#include "core/protocol/Seal.h"

namespace tavik {
namespace {

// The file is never near this size; reading stops well before anything absurd is loaded.
constexpr std::size_t kMaxFileRead = kMaxSealedListSize + 1;
// The body length takes a ten-character decimal field in front of the body, as Plaintext writes
// it.
constexpr std::size_t kLengthField = 10;

// Plaintext that held passwords is wiped before its memory is given back.
void Wipe(std::string& text) {
    if (!text.empty())
        SecureCleanse(text.data(), text.size());
    text.clear();
}
void Wipe(std::vector<uint8_t>& bytes) {
    if (!bytes.empty())
        SecureCleanse(bytes.data(), bytes.size());
    bytes.clear();
}

// Decimal as the list has always been read: blanks, an optional sign, digits, anything after ignored.
// A number that does not fit 32 bits reads as 0.
int64_t ReadDecimal(std::string_view text) {
    // Examples: " 42xyz" reads 42 and "-5" reads -5. "99999999999" stops as soon as the value
    // passes 2^32 and reads 0.
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > int64_t(1) << 32)
            return 0;
    }
    value = negative ? -value : value;
    return (value > INT32_MAX || value < INT32_MIN) ? 0 : value;
}

bool HoldsLineBreak(std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos;
}

bool ValidPassword(std::string_view password) {
    return password.size() <= kEntryPasswordMax && !HoldsLineBreak(password);
}

bool ValidName(std::string_view name) {
    return !name.empty() && !HoldsLineBreak(name);
}

bool UsableValue(uint16_t id) {
    return id != 0 && !IsBroadcastId(id);
}

// For example, name "A", password "pw" and ID 4660 give 1+2+4+8 = 15 bytes. That equals "[A]\r\n"
// (5) plus "pw\r\n" (4) plus "4660\r\n" (6).
std::size_t EntrySize(std::string_view name, std::string_view password, int32_t id) {
    return name.size() + password.size() + std::to_string(id).size() + 8;  // "[" "]\r\n" "\r\n" "\r\n"
}

}  // namespace

// IdFromText parses the text, and the result is then refused when it is 0 or a broadcast ID.
std::optional<uint16_t> UsableId(std::string_view text) {
    const auto value = IdFromText(text);
    if (!value || !UsableValue(*value))
        return std::nullopt;
    return value;
}

ControllerList::ControllerList(std::string filePath) : file_path_(std::move(filePath)) {}

// The key is wiped as well as the entries; Clear alone leaves the key and the flags as they are.
ControllerList::~ControllerList() {
    Clear();
    SecureCleanse(list_key_.data(), list_key_.size());
}

void ControllerList::Clear() {
    for (auto& password : passwords_)
        Wipe(password);
    names_.clear();
    passwords_.clear();
    ids_.clear();
}

ControllerList::LoadResult ControllerList::Load() {
    Clear();
    std::vector<uint8_t> sealed;
    const FileResult read = ReadWholeFile(file_path_, kMaxFileRead, sealed);
    last_file_size_ = sealed.size();
    // A missing file gives an open, unprotected, empty list, and list_key_ is left as it was.
    if (!read && read.error == ENOENT) {
        list_protected_ = false;
        list_open_ = true;
        return last_load_ = LoadResult::NoFile;
    }
    // A file of no sealed length (empty, not whole blocks, too long for the seal) opens under no key: no
    // password can help, and asking for one would only send the operator looking for a password that
    // does not exist. Like an unreadable file it may still be worth keeping: it stays closed.
    const bool sealedLength =
        (read && !sealed.empty() && sealed.size() <= kMaxSealedListSize && sealed.size() % 16 == 0);
    // When the read failed with EFBIG, the recorded size is one byte over the sealed limit, so the
    // message reports a too-long file.
    if (!read && read.error == EFBIG)
        last_file_size_ = kMaxFileRead;
    if (!sealedLength) {
        list_protected_ = false;
        list_open_ = false;
        // A readable file or one that failed with EFBIG is Damaged; any other read failure is
        // Unreadable.
        return last_load_ = read || read.error == EFBIG ? LoadResult::Damaged : LoadResult::Unreadable;
    }
    // On success the same buffer is read as plaintext below, so opening works in place. On failure
    // the buffer is wiped and the key is kept for a later Unlock.
    const bool opened = OpenRemote(list_key_, sealed.data(), sealed.size());
    if (!opened) {
        Wipe(sealed);
        list_protected_ = true;
        list_open_ = false;
        return last_load_ = LoadResult::Locked;
    }
    // A file sealed under the null key opens with no password and counts as unprotected.
    list_protected_ = list_key_ != kNullKey;
    list_open_ = true;

    // The plaintext includes the padding; the length field says where the body ends.
    const std::size_t plain = sealed.size() - 4;
    const std::string_view text(reinterpret_cast<const char*>(sealed.data()), plain);
    const std::size_t lengthChars = std::min(kLengthField, plain);
    const int64_t declared = ReadDecimal(text.substr(0, lengthChars));
    const std::size_t available = plain - lengthChars;
    // For example, the field "        15" declares 15, and the body is the next 15 bytes, such as
    // "[A]\r\npw\r\n4660\r\n". A declared length that is zero, negative or not a number gives an
    // empty body. A length larger than what remains is cut to what remains.
    const std::size_t bodyLength =
        declared <= 0 ? 0 : std::min<std::size_t>(static_cast<std::size_t>(declared), available);
    const std::string_view body = text.substr(lengthChars, bodyLength);

    bool complete = true;
    std::string lines[3];
    int lineIndex = 0;
    std::string current;
    // LF is skipped and CR ends a line, and every third line completes an entry. An entry's first
    // line must be bracketed and at least "[]"; otherwise parsing stops and the result is Partial.
    // Lines after the last complete entry are dropped, and the result is still Opened.
    for (char c : body) {
        if (c == '\n')
            continue;
        if (c != '\r') {
            current.push_back(c);
            continue;
        }
        if (lineIndex == 0 && (current.size() < 2 || current.front() != '[' || current.back() != ']')) {
            complete = false;
            break;
        }
        lines[lineIndex] = std::move(current);
        current.clear();
        if (++lineIndex == 3) {
            names_.push_back(lines[0].substr(1, lines[0].size() - 2));
            passwords_.push_back(std::move(lines[1]));
            // The ID is parsed with ReadDecimal, so a non-numeric line stores 0.
            ids_.push_back(static_cast<int32_t>(ReadDecimal(lines[2])));
            for (auto& line : lines)
                Wipe(line);
            lineIndex = 0;
        }
    }
    for (auto& line : lines)
        Wipe(line);
    Wipe(current);
    Wipe(sealed);
    return last_load_ = complete ? LoadResult::Opened : LoadResult::Partial;
}

std::string ControllerList::Plaintext() const {
    std::string body;
    for (int i = 0; i < count(); ++i) {
        body.append("[").append(names_[i]).append("]\r\n");
        body.append(passwords_[i]).append("\r\n");
        body.append(std::to_string(ids_[i])).append("\r\n");
    }
    char length[32];
    // The field is right-aligned in ten characters. FitsAfterChange keeps the body under 65535
    // bytes, which needs only five digits.
    std::snprintf(length, sizeof length, "%10zu", body.size());
    std::string plaintext = length;
    plaintext.append(body);
    Wipe(body);
    return plaintext;
}

FileResult ControllerList::Save() const {
    if (!list_open_)
        return FileResult::Failure(EPERM);
    std::string plaintext = Plaintext();
    const std::size_t plainLength = plaintext.size();
    const std::size_t sealedLength = SealedLength(plainLength);
    // A list over the sealed limit returns EFBIG, and nothing is written.
    if (sealedLength > kMaxSealedListSize) {
        Wipe(plaintext);
        return FileResult::Failure(EFBIG);
    }
    std::vector<uint8_t> area(sealedLength, 0);
    std::copy(plaintext.begin(), plaintext.end(), area.begin());
    Wipe(plaintext);
    // Only plainLength bytes hold text; the rest of area is the zero fill up to sealedLength.
    SealRemote(list_key_, area.data(), plainLength);
    return WriteFileAtomically(file_path_, area.data(), area.size(), FileMode::OwnerOnly);
}

bool ControllerList::Unlock(std::string_view password) {
    // On an open list the password's key is only compared, and nothing is reloaded. On a locked
    // list the key is set and the file reloaded; Partial counts as failure even though entries
    // were loaded. After a failure the tried key stays as list_key_.
    const Key key = KeyFromPassword(password);
    if (list_open_)
        return key == list_key_;
    SetListPassword(password);
    return Load() == LoadResult::Opened;
}

void ControllerList::SetListPassword(std::string_view password) {
    KeyFromPassword(list_key_, password);
    list_protected_ = list_key_ != kNullKey;
}

// index -1 adds a new entry to all existing ones. Any other index swaps that entry's size for the
// new size.
bool ControllerList::FitsAfterChange(int index, std::string_view name, std::string_view password,
                                     int32_t id) const {
    std::size_t body = 0;
    for (int i = 0; i < count(); ++i) {
        if (i != index)
            body += EntrySize(names_[i], passwords_[i], ids_[i]);
    }
    body += EntrySize(name, password, id);
    // kLengthField plus the body is the plaintext length, and its sealed length must fit the
    // limit.
    return SealedLength(kLengthField + body) <= kMaxSealedListSize;
}

bool ControllerList::Add(std::string_view name, std::string_view password, uint16_t id) {
    // A locked list, a bad name or password, and an ID of 0 or a broadcast ID are all refused
    // before the size check.
    if (!list_open_ || !ValidName(name) || !ValidPassword(password) || !UsableValue(id))
        return false;
    if (!FitsAfterChange(-1, name, password, id))
        return false;
    names_.emplace_back(name);
    passwords_.emplace_back(password);
    ids_.push_back(id);
    return true;
}

bool ControllerList::Update(int index, std::string_view name, std::string_view password, uint16_t id) {
    if (!list_open_ || !ValidIndex(index) || !ValidName(name) || !ValidPassword(password) ||
        !UsableValue(id)) {
        return false;
    }
    if (!FitsAfterChange(index, name, password, id))
        return false;
    names_[index] = std::string(name);
    // The old password is wiped before it is overwritten.
    Wipe(passwords_[index]);
    passwords_[index] = std::string(password);
    ids_[index] = id;
    return true;
}

bool ControllerList::SetEntryPassword(int index, std::string_view password) {
    if (!list_open_ || !ValidIndex(index) || !ValidPassword(password))
        return false;
    if (!FitsAfterChange(index, names_[index], password, ids_[index]))
        return false;
    Wipe(passwords_[index]);
    passwords_[index] = std::string(password);
    return true;
}

bool ControllerList::Remove(int index) {
    if (!list_open_ || !ValidIndex(index))
        return false;
    Wipe(passwords_[index]);
    // All three vectors are erased at the same index, so entry i stays aligned across them.
    names_.erase(names_.begin() + index);
    passwords_.erase(passwords_.begin() + index);
    ids_.erase(ids_.begin() + index);
    // An empty list keeps no password: nothing is left to protect, and nobody has to remember it.
    if (names_.empty())
        SetListPassword("");  // not a null view: the key maker copies from it
    return true;
}

// Returns the first matching index, or -1 when none matches.
int ControllerList::FindById(int32_t id) const {
    for (int i = 0; i < count(); ++i) {
        if (ids_[i] == id)
            return i;
    }
    return -1;
}

int ControllerList::FindByName(std::string_view name) const {
    for (int i = 0; i < count(); ++i) {
        if (names_[i] == name)
            return i;
    }
    return -1;
}

ControllerList::Conflict ControllerList::FindConflict(std::string_view name, int32_t id,
                                                      int editedIndex) const {
    // Names are checked before IDs, so an entry that clashes on both reports SameName.
    for (int i = 0; i < count(); ++i) {
        if (i != editedIndex && names_[i] == name)
            return Conflict::SameName;
    }
    for (int i = 0; i < count(); ++i) {
        if (i != editedIndex && ids_[i] == id)
            return Conflict::SameId;
    }
    return Conflict::None;
}

std::string ControllerList::Name(int index) const {
    return ValidIndex(index) ? names_[index] : std::string();
}

std::string ControllerList::Password(int index) const {
    return ValidIndex(index) ? passwords_[index] : std::string();
}

std::string ControllerList::IdText(int index) const {
    if (!ValidIndex(index))
        return {};
    char text[16];
    // For example, ID 4660 prints "1234". Values wider than four hex digits print in full.
    std::snprintf(text, sizeof text, "%04X", static_cast<unsigned>(ids_[index]));
    return text;
}

int32_t ControllerList::Id(int index) const {
    return ValidIndex(index) ? ids_[index] : 0;
}

}  // namespace tavik
