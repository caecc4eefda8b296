/*
 * Turns 1-based port numbers into device names and reads port numbers back out of names. It also
 * gives USB and ACM adapters port numbers. On Windows a number maps straight to a COM name. On
 * Linux, LinuxPath looks in map_ first and falls back to /dev/ttyS<n-1>, and DisplayName is built
 * on top of it. FindAdapters scans a device directory and swaps each kernel name for a by-id link
 * that resolves to the same device. AssignAdapters then writes those names into map_, so the order
 * FindAdapters returns decides which adapter gets the lower free number.
 */
#include "core/transport/PortNames.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <map>

namespace tavik {
namespace {

// True only for "ttyUSB" or "ttyACM" followed by at least one character, all of them digits.
// "ttyUSB0" and "ttyACM12" pass; "ttyUSB" alone and "ttyUSB0.1" do not.
bool IsAdapterName(const std::string& name) {
    for (const char* prefix : {"ttyUSB", "ttyACM"}) {
        const std::string_view p(prefix);
        if (name.size() > p.size() && name.compare(0, p.size(), p) == 0 &&
            std::all_of(name.begin() + long(p.size()), name.end(),
                        [](char c) { return c >= '0' && c <= '9'; }))
            return true;
    }
    return false;
}

// ttyACM before ttyUSB, and within a kind by number, so that numbers are handed out in a stable order.
bool AdapterLess(const std::string& a, const std::string& b) {
    const auto split = [](const std::string& path) {
        // When the whole string is digits, find_last_not_of gives npos, npos + 1 wraps to 0, and
        // the prefix is empty. "/dev/ttyUSB10" splits into ("/dev/ttyUSB", 10). The prepended "0"
        // lets an empty digit run parse as 0. Comparing the pairs puts ttyACM before ttyUSB ('A' <
        // 'U') and ttyUSB2 before ttyUSB10.
        const std::size_t digits = path.find_last_not_of("0123456789") + 1;
        return std::make_pair(path.substr(0, digits), std::stol("0" + path.substr(digits)));
    };
    return split(a) < split(b);
}

// The device a stable name stands for now ("/dev/ttyUSB0"), or empty when it does not resolve.
std::string Resolved(const std::string& path) {
    std::error_code error;
    // canonical follows every link, so a by-id link becomes the kernel path it points at. A
    // dangling link or a missing path sets error, and the result is then the empty string.
    const auto target = std::filesystem::canonical(path, error);
    return error ? std::string() : target.string();
}

// Any path that contains the by-id directory counts as stable, wherever in the path that directory
// sits.
bool IsStableName(const std::string& path) {
    return path.find("/serial/by-id/") != std::string::npos;
}

}  // namespace

std::string PortNames::DeviceName(int port) const {
#ifdef _WIN32
    return WindowsName(port);
#else
    return LinuxPath(port);
#endif
}

std::string PortNames::WindowsName(int port) {
    // Port 9 gives "COM9" and port 10 gives "\\.\COM10". The escaped literal holds the four
    // characters backslash, backslash, dot, backslash.
    return (port >= 10 ? "\\\\.\\COM" : "COM") + std::to_string(port);
}

std::string PortNames::LinuxPath(int port) const {
    const auto it = map_.find(port);
    // A map entry holding an empty string counts as unmapped.
    if (it != map_.end() && !it->second.empty())
        return it->second;
    return DefaultLinuxPath(port);
}

std::string PortNames::DefaultLinuxPath(int port) {
    // Port 1 gives /dev/ttyS0. There is no range check here.
    return "/dev/ttyS" + std::to_string(port - 1);
}

int PortNames::OwnPort(std::string_view device) {
#ifdef _WIN32
    return PortOfWindowsName(device);
#else
    return PortOfDefaultLinuxPath(device);
#endif
}

namespace {

// The number after prefix (compared without case when foldCase), when nothing else follows it.
int NumberAfter(std::string_view text, std::string_view prefix, bool foldCase) {
    // The text must be longer than the prefix, so a bare "COM" gives 0.
    if (text.size() <= prefix.size())
        return 0;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        // Only the text is folded to upper case, so the prefix has to be given in upper case:
        // "com5" matches "COM".
        const char c = foldCase && text[i] >= 'a' && text[i] <= 'z' ? char(text[i] - 'a' + 'A') : text[i];
        if (c != prefix[i])
            return 0;
    }
    // A leading zero is refused, so "COM05" and "COM0" both give 0.
    if (text[prefix.size()] == '0')
        return 0;
    int number = 0;
    const auto [end, error] = std::from_chars(text.data() + prefix.size(), text.data() + text.size(), number);
    // Trailing characters ("COM5x") and values that overflow int both give 0.
    if (error != std::errc() || end != text.data() + text.size())
        return 0;
    return number;
}

}  // namespace

int PortNames::PortOfWindowsName(std::string_view name) {
    // The device-namespace prefix is stripped only when something follows it.
    if (name.size() > 4 && name.substr(0, 4) == "\\\\.\\")
        name.remove_prefix(4);
    const int port = NumberAfter(name, "COM", true);
    // "COM33" is beyond kMaxPort and gives 0, as does any value below 1.
    return port >= 1 && port <= kMaxPort ? port : 0;
}

int PortNames::PortOfDefaultLinuxPath(std::string_view path) {
    // /dev/ttyS0 is port 1; "/dev/ttyS" alone and a leading zero ("/dev/ttyS01") are other names.
    if (path == "/dev/ttyS0")
        return 1;
    const int n = NumberAfter(path, "/dev/ttyS", false);
    // n stays below kMaxPort because the port is n + 1: "/dev/ttyS31" gives 32, "/dev/ttyS32"
    // gives 0. "/dev/ttyS0" is handled above because NumberAfter refuses a leading zero.
    return n >= 1 && n < kMaxPort ? n + 1 : 0;
}

std::string PortNames::DisplayName(int port) const {
#ifdef _WIN32
    return SettingsKey(port);
#else
    const std::string path = LinuxPath(port);
    // Kernel or default paths are shown as they stand, for example "COM1 (/dev/ttyS0)".
    if (!IsStableName(path))
        return SettingsKey(port) + " (" + path + ")";
    const std::string stable = std::filesystem::path(path).filename().string();
    const std::string now = Resolved(path);
    // The stable name is reduced to its file name. The current device is put in front of it only
    // while the link resolves.
    return SettingsKey(port) + " (" + (now.empty() ? stable : now + ", " + stable) + ")";
#endif
}

int PortNames::PortFromDisplayName(std::string_view text) {
    // The first three characters are skipped without being checked. For "COM3 (/dev/ttyUSB0)",
    // from_chars reads 3 and stops at the space. The result is not capped at kMaxPort.
    if (text.size() <= 3)
        return 0;
    int port = 0;
    const char* begin = text.data() + 3;
    const auto [end, error] = std::from_chars(begin, text.data() + text.size(), port);
    if (error != std::errc() || end == begin || port < 1)
        return 0;
    return port;
}

// This is "COM<n>" on every platform, and DisplayName starts with it; that is why
// PortFromDisplayName can skip three characters.
std::string PortNames::SettingsKey(int port) {
    return "COM" + std::to_string(port);
}

std::vector<std::string> PortNames::FindAdapters(const std::string& devDir) {
    std::vector<std::string> found;
    std::error_code error;
    // Because the error_code overload is used, a missing directory yields no entries instead of
    // throwing.
    for (const auto& entry : std::filesystem::directory_iterator(devDir, error)) {
        const std::string name = entry.path().filename().string();
        if (IsAdapterName(name))
            found.push_back(entry.path().string());
    }
    // The adapters are sorted while they still carry kernel names, so the order follows
    // ttyACM/ttyUSB and their numbers, not the by-id names.
    std::sort(found.begin(), found.end(), AdapterLess);
    // The stable names, by the device each stands for now.
    std::map<std::string, std::string> stable;
    // Without a by-id directory the map stays empty and every adapter keeps its kernel name.
    for (const auto& entry : std::filesystem::directory_iterator(devDir + "/serial/by-id", error)) {
        const std::string target = Resolved(entry.path().string());
        if (!target.empty())
            stable.emplace(target, entry.path().string());
    }
    for (std::string& adapter : found) {
        // An adapter that does not resolve looks up the empty string, which is never a key because
        // empty targets are skipped above.
        const auto it = stable.find(Resolved(adapter));
        if (it != stable.end())
            adapter = it->second;
    }
    return found;
}

bool PortNames::AssignAdapters(const std::vector<std::string>& adapters,
                               const std::function<bool(const std::string&)>& deviceExists) {
    bool changed = false;
    for (const std::string& adapter : adapters) {
        if (IsStableName(adapter)) {
            // Remembered by its kernel name before: the number stays, the name becomes the stable one.
            const std::string now = Resolved(adapter);
            for (auto& [port, path] : map_) {
                // Example: the map holds 3 → "/dev/ttyUSB0", and a by-id link now resolves to
                // /dev/ttyUSB0, so port 3 takes the link. While the adapter is unplugged, now is
                // empty and nothing is renamed.
                if (!now.empty() && path != adapter && !IsStableName(path) && Resolved(path) == now) {
                    path = adapter;
                    changed = true;
                }
            }
        }
        // An adapter whose path is already a value, including one renamed just above, keeps its
        // number.
        const bool known =
            std::any_of(map_.begin(), map_.end(), [&](const auto& entry) { return entry.second == adapter; });
        if (known)
            continue;
        for (int port = 1; port <= kMaxPort; ++port) {
            const auto it = map_.find(port);
            // Example: port 1 is mapped and /dev/ttyS1 exists, so ports 1 and 2 are skipped and a
            // new adapter gets 3. When all 32 ports are taken, the adapter stays unmapped and the
            // next adapter is tried.
            if ((it != map_.end() && !it->second.empty()) || deviceExists(DefaultLinuxPath(port)))
                continue;
            map_[port] = adapter;
            changed = true;
            break;
        }
    }
    return changed;
}

}  // namespace tavik
