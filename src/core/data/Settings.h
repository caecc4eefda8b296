#pragma once
// The settings file: an INI text file of the Windows private-profile kind in the program folder.
// Section "Settings" holds the operator's choices between runs; section "Ports" maps the COM numbers the
// operator picks to device paths of this platform. Integers are signed decimal text. Texts are stored in
// Windows-1251 and held here as UTF-8.
//
// The remote modem's password is never part of this record, so nothing can write it to the file.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/data/AtomicFile.h"
#include "core/data/ProfileBackups.h"

namespace tavik {

inline constexpr int kFirstComPort = 1;
inline constexpr int kLastComPort = 32;

// A key this program does not use, kept as it was read (bytes as in the file) so that saving does not
// throw away what a newer version or the operator put there.
struct SettingsEntry {
    std::string section;
    std::string key;
    std::string value;
    bool operator==(const SettingsEntry&) const = default;
};

struct Settings {
    int comPort = 1;          // "COM": 1 is COM1; 0 (or anything below 1) is taken as 1
    std::string updateFile;   // "UpdateFile": last firmware image; empty means the default file
    std::string lastProfile;  // "LastProfile": last profile file opened or saved; empty means none
    int remoteId = 1;         // "RemoteID"
    int txRetry = 3;          // "TxRetry": attempts over the air for remote requests
    int txTimeout = 10;       // "TxTimeout": answer time-out over the air, tenths of a second
    // "Resends": how often a request to the local modem goes out again when the line lost it or its
    // answer. Absent from the file: the default, and nothing is written for it.
    std::optional<int> resends;
    // "BackupsKept": how many profile backups of each modem are kept. Absent: the default, not written.
    std::optional<int> backupsKept;
    std::map<int, std::string> ports;  // "Ports": COM number (1..32) to device path (the transport's PortMap)
    std::vector<SettingsEntry> otherEntries;

    bool operator==(const Settings&) const = default;
};

// Resends when the file names none. On a line that damages one character in a thousand the longest
// exchange (a profile written before the modem's text form is known, about 330 characters both ways)
// fails about one time in four; with six resends it fails for good about once in ten thousand. A silent
// modem costs six short waits more (a fifth of a second each) before the caller's time-out.
inline constexpr int kDefaultResends = 6;
inline constexpr int kMaxResends = 20;
// The number of backups kept per modem the settings ask for, brought into 1..kMaxBackupsKept.
inline constexpr int kMaxBackupsKept = 1000;
int BackupsKept(const Settings& settings);

// The resend count the settings ask for, brought into 0..kMaxResends.
int ResendCount(const Settings& settings);

// The settings of a first start. defaultUpdateFile is the program folder's "tvk.prg".
Settings DefaultSettings(const std::string& defaultUpdateFile);

// Reads the file. A missing or unreadable file gives the defaults, and so does one that holds binary data
// (a NUL or another control character, a line of kilobytes): it is no settings file, whatever its
// beginning says (readResult: FileRefusal::NotText). In a settings file a missing key gets its default, a
// number that does not read as one 0; lines that are not understood are skipped and the keys around them
// kept.
// When a key occurs more than once the first one counts. An empty "UpdateFile" becomes defaultUpdateFile
// (pass an empty text to keep it empty). readResult (optional) says whether the file could be read.
Settings LoadSettingsFile(const std::string& path, const std::string& defaultUpdateFile,
                          FileResult* readResult = nullptr);

// The same reading over the file's bytes.
Settings SettingsFromBytes(const uint8_t* data, std::size_t size, const std::string& defaultUpdateFile);

namespace settings_text {
// The texts of SettingsLoad::notice, each "%s" filled in order: the file, the reason, and the name it was
// set aside under.
inline constexpr char kSetAsideFormat[] =
    "Файл настроек %s не удалось прочитать (%s). Он сохранен как %s, настройки начаты заново.";
inline constexpr char kReadOnlyFormat[] =
    "Файл настроек %s не удалось прочитать (%s). Настройки этого сеанса не будут в него записаны.";
}  // namespace settings_text

// What the operator is told once about a settings file that could not be read: one of settings_text's
// formats and its values. Each front end fills the format in its language; Text() fills the original.
struct SettingsNotice {
    const char* format = nullptr;
    std::vector<std::string> values;
    bool empty() const { return format == nullptr; }
    std::string Text() const;
};

// What a program that saves its settings later reads at start. A file that is there but cannot be read
// (too large, not a file, binary data, an I/O error) is first renamed to "<path>.unreadable-YYYYMMDD-HHMMSS"
// beside it, so that no later save replaces what the operator had; setAside names that file, and notice is
// the text to show the operator once (both empty when nothing was moved). A file that could not be moved
// either leaves notice saying so and readOnly set: the settings must then not be saved over it.
struct SettingsLoad {
    Settings settings;
    FileResult read;
    std::string setAside;
    SettingsNotice notice;
    bool readOnly = false;
};
SettingsLoad LoadSettingsForUpdate(const std::string& path, const std::string& defaultUpdateFile);

// Writes the whole file, owner-only, replacing the old one only when the new one is complete.
// Section "Settings" comes first with "COM", "UpdateFile", "LastProfile", "RemoteID", "TxRetry",
// "TxTimeout" in this order, then "Resends" when it is set. A text that the file cannot carry unchanged (a
// line break in it, a character that Windows-1251 does not have, blanks at its ends, or a line too long for
// the reader) is written empty, so what is read back is never a different path.
[[nodiscard]] FileResult SaveSettingsFile(const std::string& path, const Settings& settings);

// The remote connection dialog's save: only "RemoteID", "TxRetry" and "TxTimeout" change; every other
// key stays as the file has it.
[[nodiscard]] FileResult SaveRemoteSettings(const std::string& path, int remoteId, int txRetry,
                                            int txTimeout);

// The file's text as SaveSettingsFile writes it.
std::string SettingsText(const Settings& settings);

}  // namespace tavik
