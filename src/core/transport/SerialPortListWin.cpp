// The COM ports of Windows: the registry's serial map names every port a driver has made; SetupAPI adds
// the friendly name of the ports that have one (USB adapters: "USB Serial Port (COM5)").
#include <windows.h>

#include <devguid.h>
#include <setupapi.h>

#include <algorithm>
#include <map>

#include "core/transport/SerialPortList.h"

namespace tavik {
namespace {

std::string Utf8(const wchar_t* text, std::size_t length) {
    if (length == 0)
        return {};
    // The first call only measures the length and the second fills the string. A failed measure
    // gives an empty string. The explicit length keeps any terminator out of the result.
    const int n = WideCharToMultiByte(CP_UTF8, 0, text, int(length), nullptr, 0, nullptr, nullptr);
    std::string out(std::size_t(n > 0 ? n : 0), '\0');
    if (n > 0)
        WideCharToMultiByte(CP_UTF8, 0, text, int(length), out.data(), n, nullptr, nullptr);
    return out;
}

// Port name to friendly name, for the ports of the Ports class that SetupAPI knows.
std::map<std::string, std::string> FriendlyNames() {
    std::map<std::string, std::string> names;
    // DIGCF_PRESENT limits the set to devices of the Ports class that are present now.
    HDEVINFO set = SetupDiGetClassDevsW(&GUID_DEVCLASS_PORTS, nullptr, nullptr, DIGCF_PRESENT);
    if (set == INVALID_HANDLE_VALUE)
        return names;
    SP_DEVINFO_DATA device{};
    // SetupAPI requires cbSize to be set before the structure is passed to it.
    device.cbSize = sizeof device;
    for (DWORD i = 0; SetupDiEnumDeviceInfo(set, i, &device); ++i) {
        HKEY key = SetupDiOpenDevRegKey(set, &device, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_READ);
        // SetupDiOpenDevRegKey reports failure with INVALID_HANDLE_VALUE, not null.
        if (key == INVALID_HANDLE_VALUE)
            continue;
        wchar_t port[64] = L"";
        // One wchar_t is held back so that the zero-initialised last character stays a terminator
        // even for a full value.
        DWORD size = sizeof port - sizeof(wchar_t);
        DWORD type = 0;
        const bool named = RegQueryValueExW(key, L"PortName", nullptr, &type, reinterpret_cast<BYTE*>(port),
                                            &size) == ERROR_SUCCESS &&
                           type == REG_SZ;
        RegCloseKey(key);
        // Devices with no string PortName are skipped.
        if (!named)
            continue;
        wchar_t friendly[256] = L"";
        // Ports with no friendly name get no entry, so their description stays empty.
        if (SetupDiGetDeviceRegistryPropertyW(set, &device, SPDRP_FRIENDLYNAME, nullptr,
                                              reinterpret_cast<BYTE*>(friendly),
                                              sizeof friendly - sizeof(wchar_t), nullptr))
            names[Utf8(port, wcsnlen(port, 63))] = Utf8(friendly, wcsnlen(friendly, 255));
    }
    SetupDiDestroyDeviceInfoList(set);
    return names;
}

}  // namespace

std::vector<SystemSerialPort> ListSystemSerialPorts() {
    std::vector<SystemSerialPort> ports;
    HKEY map = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_READ, &map) !=
        ERROR_SUCCESS)
        return ports;
    for (DWORD i = 0;; ++i) {
        wchar_t valueName[256];
        // nameLength counts characters; 255 of the 256 leaves room for the terminator.
        DWORD nameLength = 255;
        wchar_t data[64];
        // dataSize counts bytes, and one wchar_t is held back as with the friendly name.
        DWORD dataSize = sizeof data - sizeof(wchar_t);
        DWORD type = 0;
        const LONG r = RegEnumValueW(map, i, valueName, &nameLength, nullptr, &type,
                                     reinterpret_cast<BYTE*>(data), &dataSize);
        if (r == ERROR_NO_MORE_ITEMS)
            break;
        // Values that are too long for the buffer or are not strings are skipped, and enumeration
        // goes on.
        if (r != ERROR_SUCCESS || type != REG_SZ)
            continue;
        // Registry string data need not end in a terminator, so the length is bounded by the bytes
        // actually returned.
        const std::string name = Utf8(data, wcsnlen(data, dataSize / sizeof(wchar_t)));
        if (!name.empty())
            ports.push_back({name, {}});
    }
    RegCloseKey(map);
    const auto friendly = FriendlyNames();
    for (SystemSerialPort& port : ports)
        if (const auto it = friendly.find(port.name); it != friendly.end())
            port.description = it->second;
    std::sort(ports.begin(), ports.end(), [](const SystemSerialPort& a, const SystemSerialPort& b) {
        // Names without a COM number get 0 and sort first. Ports with equal numbers are ordered by
        // name.
        const int na = ComNumber(a.name), nb = ComNumber(b.name);
        return na != nb ? na < nb : a.name < b.name;
    });
    // unique removes only neighbouring duplicates. Equal names have equal numbers, so the sort has
    // put them next to each other.
    ports.erase(
        std::unique(ports.begin(), ports.end(),
                    [](const SystemSerialPort& a, const SystemSerialPort& b) { return a.name == b.name; }),
        ports.end());
    return ports;
}

std::vector<PresentPort> PresentSerialPorts(PortNames& names, const std::string&,
                                            const std::function<bool(const std::string&)>&) {
    std::vector<PresentPort> present;
    for (const SystemSerialPort& port : ListSystemSerialPorts()) {
        const int n = ComNumber(port.name);
        // Ports whose name holds no COM number are left out of the numbered list.
        if (n < 1)
            continue;
        std::string shown = PortNames::SettingsKey(n);
        // "USB Serial Port (COM5)" is shown as "COM5 (USB Serial Port)": the number first, as in every list.
        std::string description = port.description;
        const std::string suffix = " (" + port.name + ")";
        // Port "COM5" with "USB Serial Port (COM5)" becomes "COM5 (USB Serial Port)". A
        // description that is nothing but the suffix is left as it is.
        if (description.size() > suffix.size() &&
            description.compare(description.size() - suffix.size(), suffix.size(), suffix) == 0)
            description.resize(description.size() - suffix.size());
        if (!description.empty())
            shown += " (" + description + ")";
        // DeviceName goes to WindowsName on Windows, so the map in names is not consulted here.
        present.push_back({n, shown, names.DeviceName(n)});
    }
    return present;
}

}  // namespace tavik
