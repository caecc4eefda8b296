#pragma once
// The profiles a modem held before each change this program made to it: before a profile write, a
// password change or a firmware update the modem's profile is saved to
// <program folder>/backups/<MYID>/<date-time>.tvk, a plain profile file that any profile command opens.
// Beside it, <date-time>.info says what followed (write, password, update) and which fields the write
// changed. Folders and files are readable by their owner only; each file is written whole or not at all.
// Only the newest `kept` backups of a modem stay.

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "core/data/AtomicFile.h"
#include "core/profile/Profile.h"

namespace tavik {

inline constexpr const char* kBackupFolderName = "backups";
inline constexpr int kDefaultBackupsKept = 20;

enum class ChangeKind { Write, Password, Update };

// "write", "password", "update".
const char* ChangeKindName(ChangeKind kind);

struct ProfileBackup {
    uint16_t id = 0;   // the modem's MYID, the folder the backup lies in
    std::string path;  // the .tvk file
    std::string name;  // its name without the extension: "20261216-162509" or "20261216-162509-2"
    std::string when;  // "2026-12-16 16:25:09"
    ChangeKind kind = ChangeKind::Write;
    bool kindKnown = false;           // false: the .info file is missing or unreadable
    std::vector<std::string> fields;  // fields the write changed (empty for password and update)
};

class ProfileBackups {
  public:
    // folder: the program folder. kept below 1 is taken as 1.
    explicit ProfileBackups(std::string folder, int kept = kDefaultBackupsKept);

    // Local wall time for the names; the system's by default.
    void SetWallClock(std::function<std::time_t()> now) { now_ = std::move(now); }
    int Kept() const { return kept_; }
    void SetKept(int kept) { kept_ = kept < 1 ? 1 : kept; }
    const std::string& Folder() const { return folder_; }

    // Saves what the modem holds before a change, then drops the oldest beyond Kept(). savedPath gets the
    // new file. A failure leaves the earlier backups as they were.
    [[nodiscard]] FileResult Save(const Profile& current, ChangeKind kind,
                                  const std::vector<std::string>& fields, std::string* savedPath = nullptr);

    // The backups of one modem, newest first.
    std::vector<ProfileBackup> List(uint16_t id) const;
    // The modems that have backups, in ID order.
    std::vector<uint16_t> Modems() const;
    std::string ModemFolder(uint16_t id) const;

  private:
    std::string folder_;
    int kept_;
    std::function<std::time_t()> now_;
};

}  // namespace tavik
