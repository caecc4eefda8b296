#pragma once
// The serial ports the system has, for the lists the operator picks from. Windows names them itself
// (the registry's serial map, HKLM\HARDWARE\DEVICEMAP\SERIALCOMM) and gives USB adapters a friendly
// name ("USB Serial Port (COM5)"); a POSIX system has the USB and ACM adapters PortNames finds.

#include <string>
#include <vector>

namespace tavik {

struct SystemSerialPort {
    std::string name;         // "COM5", or a device path
    std::string description;  // the system's friendly name, empty when it gives none
};

// In port order (COM2 before COM10), each once.
std::vector<SystemSerialPort> ListSystemSerialPorts();

// "COM5" from "USB Serial Port (COM5)" and similar; 0 when the text names no COM port.
int ComNumber(const std::string& name);

}  // namespace tavik
