#pragma once
// The one place where port numbers become device names. The operator picks "COM<n>" everywhere; on
// Windows that is the device's own name, on Linux a device path: the one the settings map the number to
// (section "Ports", keys "COM1".."COM32"), else /dev/ttyS<n-1>. USB and ACM adapters found at start get
// the first free numbers, and the caller saves the map so that they keep them.

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tavik {

// Port number (1-based) to device path.
using PortMap = std::map<int, std::string>;

class PortNames {
  public:
    static constexpr int kMaxPort = 32;

    PortNames() = default;
    explicit PortNames(PortMap map) : map_(std::move(map)) {}

    const PortMap& Map() const { return map_; }
    void SetMap(PortMap map) { map_ = std::move(map); }

    // The name the serial device is opened with on this platform.
    std::string DeviceName(int port) const;
    // "COM9"; from 10 on the device-namespace form "\\.\COM10", the only form that opens them.
    static std::string WindowsName(int port);
    // The mapped path, else /dev/ttyS<n-1>.
    std::string LinuxPath(int port) const;
    static std::string DefaultLinuxPath(int port);
    // The port whose own device a name given by the operator is (without a map entry): on Windows "COM5"
    // or "\\.\COM12" (any case), on Linux /dev/ttyS<n-1>. 0 when it is none, or beyond kMaxPort.
    static int OwnPort(std::string_view device);
    static int PortOfWindowsName(std::string_view name);
    static int PortOfDefaultLinuxPath(std::string_view path);
    // What the port lists show: "COM3 (/dev/ttyUSB0)" on Linux, "COM3" on Windows; a port remembered by
    // its stable name shows both, "COM3 (/dev/ttyUSB0, usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0)", or
    // the stable name alone while the adapter is unplugged. The number always follows the first three
    // characters, so a chosen entry reads back with PortFromDisplayName.
    std::string DisplayName(int port) const;
    static int PortFromDisplayName(std::string_view text);
    // Key of a port in the "Ports" section: "COM<n>".
    static std::string SettingsKey(int port);

    // /dev/ttyUSB* and /dev/ttyACM* present under devDir, in name order (ttyUSB2 before ttyUSB10), each
    // by its stable name under devDir/serial/by-id where the system gives it one: that name stays with the
    // adapter when it is plugged in again, in another socket or after another adapter, where ttyUSB0 may
    // become ttyUSB1.
    static std::vector<std::string> FindAdapters(const std::string& devDir = "/dev");
    // Gives every adapter that has no number yet the lowest number that is neither mapped nor the default
    // path of an existing device. A number mapped to the kernel name an adapter found by its stable name
    // has now takes the stable name instead (it keeps its number). True when the map changed (the caller
    // saves it). Adapters that find no free number stay without one (they can still be opened by path).
    bool AssignAdapters(const std::vector<std::string>& adapters,
                        const std::function<bool(const std::string&)>& deviceExists);

  private:
    PortMap map_;
};

}  // namespace tavik
