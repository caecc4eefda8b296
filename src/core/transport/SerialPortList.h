#pragma once
// The serial ports the system has, for the lists the operator picks from. Windows names them itself
// (the registry's serial map, HKLM\HARDWARE\DEVICEMAP\SERIALCOMM) and gives USB adapters a friendly
// name ("USB Serial Port (COM5)"); a POSIX system has the USB and ACM adapters PortNames finds.

#include <functional>
#include <string>
#include <vector>

#include "core/transport/PortNames.h"

namespace tavik {

struct SystemSerialPort {
    std::string name;         // "COM5", or a device path
    std::string description;  // the system's friendly name, empty when it gives none
};

// In port order (COM2 before COM10), each once.
std::vector<SystemSerialPort> ListSystemSerialPorts();

// "COM5" from "USB Serial Port (COM5)" and similar; 0 when the text names no COM port.
int ComNumber(const std::string& name);

// A numbered port with a device behind it, as the command line lists and scans them.
struct PresentPort {
    int number = 0;
    std::string shown;   // "COM3 (/dev/ttyUSB0)"; on Windows "COM5", or "COM5 (USB Serial Port)"
    std::string device;  // the name the serial device opens it by
};

// The numbered ports that have a device now, in number order. On Linux the adapters found under devDir
// first get their numbers in names (the caller saves a changed map), then every number whose path exists
// (deviceExists; without it, the file system is asked) is one. On Windows the system's serial map
// (ListSystemSerialPorts) says which ports there are, with their friendly names; devDir and deviceExists
// are not used.
std::vector<PresentPort> PresentSerialPorts(PortNames& names, const std::string& devDir,
                                            const std::function<bool(const std::string&)>& deviceExists);

}  // namespace tavik
