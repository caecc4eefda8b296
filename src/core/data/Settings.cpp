#include "core/data/Settings.h"

#include <ini.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <initializer_list>
#include <optional>
#include <set>
#include <string_view>

#include "core/data/FileSystem.h"
#include "core/protocol/Cp1251.h"

namespace tavik {
namespace {

// format with each "%s" replaced by the next of values, in order.
std::string FillIn(std::string_view format, const std::vector<std::string>& values) {
    std::string out;
    auto value = values.begin();
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format.compare(i, 2, "%s") == 0 && value != values.end()) {
            out += *value++;
            ++i;
        } else {
            out += format[i];
        }
    }
    return out;
}

constexpr const char* kSettingsSection = "Settings";
constexpr const char* kPortsSection = "Ports";
constexpr const char* kKeyCom = "COM";
constexpr const char* kKeyUpdateFile = "UpdateFile";
constexpr const char* kKeyLastProfile = "LastProfile";
constexpr const char* kKeyRemoteId = "RemoteID";
constexpr const char* kKeyTxRetry = "TxRetry";
constexpr const char* kKeyResends = "Resends";
constexpr const char* kKeyTxTimeout = "TxTimeout";
constexpr const char* kKeyBackupsKept = "BackupsKept";

// A settings file is a few hundred bytes; anything near this size is not one.
constexpr std::size_t kMaxSettingsFileSize = 1 << 20;

// The reader keeps lines in a fixed buffer and silently cuts longer ones, which would turn a long path
// into a different, shorter one. Lines longer than this (without the LF) are therefore dropped before the
// reader sees them, and nothing longer is ever written.
constexpr std::size_t kMaxLineLength = INI_MAX_LINE - 2;

bool SameText(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
               return lower(x) == lower(y);
           });
}

// As the private-profile reader takes numbers: optional sign, decimal digits, anything after them ignored;
// no digits, or a number out of range, reads as 0.
int ReadInt(std::string_view text) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    int64_t value = 0;
    bool digits = false;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        digits = true;
        value = value * 10 + (text[i] - '0');
        if (value > int64_t(INT_MAX) + 1)
            return 0;
    }
    if (!digits)
        return 0;
    if (negative)
        value = -value;
    if (value > INT_MAX || value < INT_MIN)
        return 0;
    return static_cast<int>(value);
}

// The private-profile reader drops one pair of quotes around a value; files edited by hand rely on it.
std::string_view Unquote(std::string_view value) {
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

// "COM1".."COM32" (no leading zeros) to the number, else 0.
int PortKeyNumber(std::string_view key) {
    if (key.size() < 4 || key.size() > 5 || !SameText(key.substr(0, 3), "COM") || key[3] == '0')
        return 0;
    int n = 0;
    for (char c : key.substr(3)) {
        if (c < '0' || c > '9')
            return 0;
        n = n * 10 + (c - '0');
    }
    return n >= kFirstComPort && n <= kLastComPort ? n : 0;
}

struct ReadState {
    Settings settings;
    std::set<std::pair<std::string, std::string>> seen;  // lower-cased section and key
};

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    return out;
}

int OnEntry(void* user, const char* sectionText, const char* keyText, const char* valueText) {
    auto& state = *static_cast<ReadState*>(user);
    const std::string_view section = sectionText;
    const std::string_view key = keyText;
    const std::string_view raw = valueText;
    const std::string_view value = Unquote(raw);
    if (key.empty())
        return 1;  // a line such as "=value" names nothing
    // The first occurrence counts; this also keeps an indented line after a key (which the reader would
    // hand over as a continuation of it) from replacing the key's value.
    if (!state.seen.insert({Lower(section), Lower(key)}).second)
        return 1;

    Settings& s = state.settings;
    if (SameText(section, kSettingsSection)) {
        if (SameText(key, kKeyCom)) {
            s.comPort = ReadInt(value);
        } else if (SameText(key, kKeyUpdateFile)) {
            s.updateFile = Cp1251ToUtf8(value);
        } else if (SameText(key, kKeyLastProfile)) {
            s.lastProfile = Cp1251ToUtf8(value);
        } else if (SameText(key, kKeyRemoteId)) {
            s.remoteId = ReadInt(value);
        } else if (SameText(key, kKeyTxRetry)) {
            s.txRetry = ReadInt(value);
        } else if (SameText(key, kKeyTxTimeout)) {
            s.txTimeout = ReadInt(value);
        } else if (SameText(key, kKeyResends)) {
            s.resends = ReadInt(value);
        } else if (SameText(key, kKeyBackupsKept)) {
            s.backupsKept = ReadInt(value);
        } else {
            s.otherEntries.push_back({std::string(section), std::string(key), std::string(raw)});
        }
        return 1;
    }
    if (SameText(section, kPortsSection)) {
        if (const int port = PortKeyNumber(key); port != 0) {
            if (!value.empty())
                s.ports[port] = Cp1251ToUtf8(value);
            return 1;
        }
    }
    s.otherEntries.push_back({std::string(section), std::string(key), std::string(raw)});
    return 1;
}

// A settings file is text: Windows-1251 (or UTF-8 typed by hand), lines of a few hundred characters at most.
// Bytes that no text holds mean that something else has been written into it (a crash that left a block
// of zeros, a program that wrote its own data there), and what follows the readable beginning may be what
// the operator had. Such a file is not read as settings at all, so that it is set aside before a save
// replaces it. Odd values are no reason: any byte from the space up counts as text in Windows-1251, and
// a line longer than the reader takes is only skipped. Tabs, form feeds and line ends are text, and so is
// the end-of-file mark (Ctrl-Z) that old editors leave at the very end.
constexpr std::size_t kLongestTextLine = 4096;

bool HoldsText(const std::vector<uint8_t>& bytes) {
    std::size_t end = bytes.size();
    while (end > 0 && bytes[end - 1] == 0x1A)
        --end;
    std::size_t line = 0;
    for (std::size_t i = 0; i < end; ++i) {
        const uint8_t b = bytes[i];
        if (b == '\n' || b == '\r') {
            line = 0;
            continue;
        }
        // No path this system takes is longer; a line that is, is no line of settings.
        if (++line > kLongestTextLine)
            return false;
        const bool control = b < 0x20 || b == 0x7F;
        if (control && b != '\t' && b != '\r' && b != '\f' && b != '\v')
            return false;
    }
    return true;
}

// Lines the reader would cut or could not hold (a NUL would end its input) become empty lines, so they
// are skipped like any other line that is not understood and the line numbering stays the same.
std::string WithoutUnreadableLines(const std::vector<uint8_t>& bytes) {
    std::string text(bytes.begin(), bytes.end());
    std::string out;
    out.reserve(text.size());
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        const bool last = end == std::string::npos;
        if (last)
            end = text.size();
        const std::string_view line(text.data() + start, end - start);
        if (line.size() <= kMaxLineLength && line.find('\0') == std::string_view::npos)
            out.append(line);
        if (last)
            break;
        out.push_back('\n');
        start = end + 1;
    }
    return out;
}

// The value as it goes into the file, or nothing when the file cannot carry it unchanged.
std::optional<std::string> FileValue(std::string_view key, const std::string& utf8) {
    std::optional<std::string> value = Utf8ToCp1251(utf8);
    if (!value)
        return std::nullopt;
    const std::string& v = *value;
    if (v.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos)
        return std::nullopt;
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\f' || c == '\v'; };
    if (!v.empty() && (blank(v.front()) || blank(v.back())))
        return std::nullopt;
    // The reader takes " ;" as the start of a comment and drops a pair of enclosing quotes.
    if (v.find(" ;") != std::string::npos || v.find("\t;") != std::string::npos)
        return std::nullopt;
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"')
        return std::nullopt;
    if (key.size() + 1 + v.size() + 1 > kMaxLineLength)
        return std::nullopt;  // key=value CR
    return value;
}

void AppendLine(std::string& out, std::string_view key, std::string_view value) {
    out.append(key);
    out.push_back('=');
    out.append(value);
    out.append("\r\n");
}

void AppendText(std::string& out, std::string_view key, const std::string& utf8) {
    AppendLine(out, key, FileValue(key, utf8).value_or(std::string()));
}

void AppendOthers(std::string& out, const Settings& settings, std::string_view section) {
    for (const auto& e : settings.otherEntries) {
        if (SameText(e.section, section))
            AppendLine(out, e.key, e.value);
    }
}

}  // namespace

Settings DefaultSettings(const std::string& defaultUpdateFile) {
    Settings s;
    s.updateFile = defaultUpdateFile;
    return s;
}

Settings LoadSettingsFile(const std::string& path, const std::string& defaultUpdateFile,
                          FileResult* readResult) {
    std::vector<uint8_t> bytes;
    FileResult read = ReadWholeFile(path, kMaxSettingsFileSize, bytes);
    if (read && !HoldsText(bytes))
        read = FileResult::Refused(FileRefusal::NotText);
    if (readResult != nullptr)
        *readResult = read;

    if (!read)
        bytes.clear();
    return SettingsFromBytes(bytes.data(), bytes.size(), defaultUpdateFile);
}

Settings SettingsFromBytes(const uint8_t* data, std::size_t size, const std::string& defaultUpdateFile) {
    ReadState state;
    state.settings.updateFile.clear();
    if (size > 0) {
        const std::string text = WithoutUnreadableLines(std::vector<uint8_t>(data, data + size));
        // The return value only names the first line that was not understood; such lines are skipped.
        ini_parse_string(text.c_str(), &OnEntry, &state);
    }
    Settings s = std::move(state.settings);
    if (s.comPort < kFirstComPort)
        s.comPort = kFirstComPort;
    if (s.updateFile.empty())
        s.updateFile = defaultUpdateFile;
    return s;
}

std::string SettingsNotice::Text() const {
    return format ? FillIn(format, values) : std::string();
}

SettingsLoad LoadSettingsForUpdate(const std::string& path, const std::string& defaultUpdateFile) {
    SettingsLoad load;
    load.settings = LoadSettingsFile(path, defaultUpdateFile, &load.read);
    if (load.read || load.read.error == ENOENT)
        return load;
    char stamp[32] = "";
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::string aside = path + ".unreadable-" + stamp;
    // Two failures within one second must not overwrite the first one set aside.
    for (int n = 2; PathExists(aside); ++n)
        aside = path + ".unreadable-" + stamp + "-" + std::to_string(n);
    if (RenamePath(path, aside)) {
        load.setAside = aside;
        load.notice = {settings_text::kSetAsideFormat, {path, load.read.Describe(), aside}};
    } else {
        load.readOnly = true;
        load.notice = {settings_text::kReadOnlyFormat, {path, load.read.Describe()}};
    }
    return load;
}

int BackupsKept(const Settings& settings) {
    return std::clamp(settings.backupsKept.value_or(kDefaultBackupsKept), 1, kMaxBackupsKept);
}

int ResendCount(const Settings& settings) {
    return std::clamp(settings.resends.value_or(kDefaultResends), 0, kMaxResends);
}

std::string SettingsText(const Settings& settings) {
    std::string out;
    // Entries found outside any section are put back where they were, in front of the first section.
    AppendOthers(out, settings, "");

    out.append("[Settings]\r\n");
    AppendLine(out, kKeyCom, std::to_string(settings.comPort));
    AppendText(out, kKeyUpdateFile, settings.updateFile);
    AppendText(out, kKeyLastProfile, settings.lastProfile);
    AppendLine(out, kKeyRemoteId, std::to_string(settings.remoteId));
    AppendLine(out, kKeyTxRetry, std::to_string(settings.txRetry));
    AppendLine(out, kKeyTxTimeout, std::to_string(settings.txTimeout));
    if (settings.resends)
        AppendLine(out, kKeyResends, std::to_string(*settings.resends));
    if (settings.backupsKept)
        AppendLine(out, kKeyBackupsKept, std::to_string(*settings.backupsKept));
    AppendOthers(out, settings, kSettingsSection);

    const bool portEntries =
        std::any_of(settings.otherEntries.begin(), settings.otherEntries.end(),
                    [](const SettingsEntry& e) { return SameText(e.section, kPortsSection); });
    if (!settings.ports.empty() || portEntries) {
        out.append("\r\n[Ports]\r\n");
        for (const auto& [port, device] : settings.ports) {
            if (port < kFirstComPort || port > kLastComPort)
                continue;
            const std::string key = "COM" + std::to_string(port);
            if (const auto value = FileValue(key, device); value && !value->empty())
                AppendLine(out, key, *value);
        }
        AppendOthers(out, settings, kPortsSection);
    }

    // The remaining sections in the order they first appeared.
    std::vector<std::string> sections;
    for (const auto& e : settings.otherEntries) {
        if (e.section.empty() || SameText(e.section, kSettingsSection) ||
            SameText(e.section, kPortsSection)) {
            continue;
        }
        const bool known = std::any_of(sections.begin(), sections.end(),
                                       [&](const std::string& s) { return SameText(s, e.section); });
        if (!known)
            sections.push_back(e.section);
    }
    for (const auto& section : sections) {
        out.append("\r\n[").append(section).append("]\r\n");
        AppendOthers(out, settings, section);
    }
    return out;
}

FileResult SaveSettingsFile(const std::string& path, const Settings& settings) {
    return WriteFileAtomically(path, SettingsText(settings), FileMode::OwnerOnly);
}

FileResult SaveRemoteSettings(const std::string& path, int remoteId, int txRetry, int txTimeout) {
    // An empty default keeps "UpdateFile" as the file has it instead of writing the default path out.
    SettingsLoad load = LoadSettingsForUpdate(path, std::string());
    if (load.readOnly)
        return load.read;
    Settings& settings = load.settings;
    settings.remoteId = remoteId;
    settings.txRetry = txRetry;
    settings.txTimeout = txTimeout;
    return SaveSettingsFile(path, settings);
}

}  // namespace tavik
