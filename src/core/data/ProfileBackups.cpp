/*
 * Keeps timestamped backups of a profile in one folder per modem id under the backup folder, each
 * a pair of files: the profile bytes (.tvk) and a short text description (.info) of the change.
 * Save makes the folders, picks a name from the local time, writes the description and then the
 * profile atomically with owner-only rights, and prunes all but the newest kept_ backups. Scan is
 * the one place names are read back; Save, List and Modems all go through it, so only names
 * ParseName accepts count as backups.
 */
#include "core/data/ProfileBackups.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/data/FileSystem.h"

namespace tavik {
namespace {

constexpr const char* kProfileExtension = ".tvk";
constexpr const char* kInfoExtension = ".info";
constexpr std::size_t kStampLength = 15;  // "YYYYMMDD-HHMMSS"

bool EndsWith(const std::string& s, const char* tail) {
    const std::size_t n = std::strlen(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

// "20261216-162509" gives the stamp and 1; "20261216-162509-3" the stamp and 3. False for anything else.
bool ParseName(const std::string& name, std::string& stamp, int& sequence) {
    // The first 15 characters must be eight digits, a dash at index 8 and six digits; any suffix
    // must be a dash followed by one to five digits.
    if (name.size() < kStampLength)
        return false;
    for (std::size_t i = 0; i < kStampLength; ++i) {
        const bool dash = i == 8;
        if (dash ? name[i] != '-' : (name[i] < '0' || name[i] > '9'))
            return false;
    }
    stamp = name.substr(0, kStampLength);
    sequence = 1;
    if (name.size() == kStampLength)
        return true;
    if (name[kStampLength] != '-' || name.size() == kStampLength + 1 || name.size() > kStampLength + 6)
        return false;
    sequence = 0;
    for (std::size_t i = kStampLength + 1; i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9')
            return false;
        sequence = sequence * 10 + (name[i] - '0');
    }
    // A suffix below 2 is refused because sequence 1 is written without one, so "-0" and "-1" name
    // no backup.
    return sequence >= 2;
}

// Turns YYYYMMDD-HHMMSS into YYYY-MM-DD HH:MM:SS for display, skipping the dash at index 8.
std::string WhenText(const std::string& stamp) {
    return stamp.substr(0, 4) + "-" + stamp.substr(4, 2) + "-" + stamp.substr(6, 2) + " " +
           stamp.substr(9, 2) + ":" + stamp.substr(11, 2) + ":" + stamp.substr(13, 2);
}

// Writes two lines, e.g. "change=password\nfields=a b\n", the form ReadInfo parses.
std::string InfoText(ChangeKind kind, const std::vector<std::string>& fields) {
    std::string text = std::string("change=") + ChangeKindName(kind) + "\nfields=";
    for (std::size_t i = 0; i < fields.size(); ++i)
        text += (i ? " " : "") + fields[i];
    return text + "\n";
}

void ReadInfo(const std::string& path, ProfileBackup& backup) {
    std::vector<uint8_t> bytes;
    // A missing, unreadable or over-64-KiB description leaves the backup with no kind and no
    // fields; the backup still lists.
    if (!ReadWholeFile(path, 64 * 1024, bytes))
        return;
    const std::string text(bytes.begin(), bytes.end());
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        if (line.rfind("change=", 0) == 0) {
            const std::string value = line.substr(7);
            // A value that is none of the three names leaves kindKnown false.
            for (ChangeKind k : {ChangeKind::Write, ChangeKind::Password, ChangeKind::Update}) {
                if (value == ChangeKindName(k)) {
                    backup.kind = k;
                    backup.kindKnown = true;
                }
            }
        } else if (line.rfind("fields=", 0) == 0) {
            std::size_t from = 7;
            while (from < line.size()) {
                std::size_t space = line.find(' ', from);
                if (space == std::string::npos)
                    space = line.size();
                // Runs of spaces give no empty field names.
                if (space > from)
                    backup.fields.push_back(line.substr(from, space - from));
                from = space + 1;
            }
        }
    }
}

struct Found {
    std::string stamp;
    int sequence = 1;
    std::string name;
};

std::vector<Found> Scan(const std::string& folder) {
    std::vector<Found> found;
    for (const std::string& file : FolderNames(folder)) {
        if (!EndsWith(file, kProfileExtension))
            continue;
        Found f;
        f.name = file.substr(0, file.size() - std::strlen(kProfileExtension));
        if (ParseName(f.name, f.stamp, f.sequence))
            found.push_back(f);
    }
    // Newest first.
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        // Stamps are fixed-width digits, so comparing them as strings orders them in time; within
        // one stamp the higher sequence is newer.
        return a.stamp != b.stamp ? a.stamp > b.stamp : a.sequence > b.sequence;
    });
    return found;
}

}  // namespace

const char* ChangeKindName(ChangeKind kind) {
    switch (kind) {
        case ChangeKind::Write:
            return "write";
        case ChangeKind::Password:
            return "password";
        case ChangeKind::Update:
            return "update";
    }
    return "?";
}

ProfileBackups::ProfileBackups(std::string folder, int kept)
    : folder_(std::move(folder)), kept_(std::max(kept, 1)), now_([] { return std::time(nullptr); }) {}

std::string ProfileBackups::ModemFolder(uint16_t id) const {
    char name[8];
    // Four uppercase hex digits, e.g. id 0x1A2B gives "1A2B"; Modems accepts exactly this form
    // back.
    std::snprintf(name, sizeof name, "%04X", unsigned(id));
    return folder_ + "/" + kBackupFolderName + "/" + name;
}

FileResult ProfileBackups::Save(const Profile& current, ChangeKind kind,
                                const std::vector<std::string>& fields, std::string* savedPath) {
    // The shared backup folder is made before the modem's own, since MakeOwnerFolder makes no
    // parents; the first failure is returned.
    FileResult r = MakeOwnerFolder(folder_ + "/" + kBackupFolderName);
    const std::string folder = ModemFolder(current.MYID);
    if (r)
        r = MakeOwnerFolder(folder);
    if (!r)
        return r;

    const std::time_t now = now_();
    std::tm local{};
    ::localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    // Two changes within one second get a sequence number; a name already taken is never reused, so a
    // backup is never written over another.
    int sequence = 1;
    // If backups "S" and "S-2" exist for this second, sequence becomes 3 and the name "S-3".
    for (const Found& f : Scan(folder))
        if (f.stamp == stamp)
            sequence = std::max(sequence, f.sequence + 1);
    std::string name = stamp;
    if (sequence > 1)
        name += "-" + std::to_string(sequence);
    const std::string base = folder + "/" + name;

    // The description first: a profile file without one still lists, one without a profile does not.
    r = WriteFileAtomically(base + kInfoExtension, InfoText(kind, fields), FileMode::OwnerOnly);
    if (!r)
        return r;
    std::array<uint8_t, kProfileHostSize> host{};
    ProfileToHost(current, host.data());
    r = WriteFileAtomically(base + kProfileExtension, host.data(), host.size(), FileMode::OwnerOnly);
    // A failed profile write removes the description just written, so no description is left
    // without its profile.
    if (!r) {
        RemoveFile(base + kInfoExtension);
        return r;
    }
    if (savedPath)
        *savedPath = base + kProfileExtension;

    // Scanning again after the write counts the new backup; every backup past the newest kept_
    // loses both its files.
    const std::vector<Found> all = Scan(folder);
    for (std::size_t i = std::size_t(kept_); i < all.size(); ++i) {
        const std::string old = folder + "/" + all[i].name;
        RemoveFile(old + kProfileExtension);
        RemoveFile(old + kInfoExtension);
    }
    return FileResult::Success();
}

std::vector<ProfileBackup> ProfileBackups::List(uint16_t id) const {
    std::vector<ProfileBackup> list;
    const std::string folder = ModemFolder(id);
    for (const Found& f : Scan(folder)) {
        ProfileBackup b;
        b.id = id;
        b.name = f.name;
        b.path = folder + "/" + f.name + kProfileExtension;
        b.when = WhenText(f.stamp);
        ReadInfo(folder + "/" + f.name + kInfoExtension, b);
        list.push_back(std::move(b));
    }
    return list;
}

std::vector<uint16_t> ProfileBackups::Modems() const {
    std::vector<uint16_t> ids;
    const std::string root = folder_ + "/" + kBackupFolderName;
    for (const std::string& name : FolderNames(root)) {
        // Only names of four uppercase hex digits, as ModemFolder writes them, are read as ids,
        // which also keeps stoul from throwing.
        if (name.size() != 4 || name.find_first_not_of("0123456789ABCDEF") != std::string::npos)
            continue;
        const auto id = uint16_t(std::stoul(name, nullptr, 16));
        // A modem folder with no backup that Scan accepts is left out.
        if (!List(id).empty())
            ids.push_back(id);
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

}  // namespace tavik
