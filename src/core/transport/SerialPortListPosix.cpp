#include "core/transport/PortNames.h"
#include "core/transport/SerialPortList.h"

namespace tavik {

std::vector<SystemSerialPort> ListSystemSerialPorts() {
    std::vector<SystemSerialPort> ports;
    for (const std::string& path : PortNames::FindAdapters())
        ports.push_back({path, {}});
    return ports;
}

}  // namespace tavik
