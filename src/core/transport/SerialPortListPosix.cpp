/*
 * Builds the POSIX port lists. Adapters under /dev are listed by the names FindAdapters gives
 * them, and the present ports come from PortNames after it has numbered those adapters.
 */
#include <sys/stat.h>

#include "core/transport/PortNames.h"
#include "core/transport/SerialPortList.h"

namespace tavik {

std::vector<SystemSerialPort> ListSystemSerialPorts() {
    std::vector<SystemSerialPort> ports;
    for (const std::string& path : PortNames::FindAdapters())
        ports.push_back({path, {}});
    return ports;
}

std::vector<PresentPort> PresentSerialPorts(PortNames& names, const std::string& devDir,
                                            const std::function<bool(const std::string&)>& deviceExists) {
    // stat follows links, so a dangling by-id link counts as absent when no deviceExists is given.
    const auto exists = [&deviceExists](const std::string& path) {
        if (deviceExists)
            return deviceExists(path);
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0;
    };
    // Adapters numbered as the window numbers them at start.
    names.AssignAdapters(PortNames::FindAdapters(devDir), exists);
    std::vector<PresentPort> ports;
    // Every number whose LinuxPath exists is listed, including unmapped numbers whose
    // /dev/ttyS<n-1> exists.
    for (int n = 1; n <= PortNames::kMaxPort; ++n)
        if (exists(names.LinuxPath(n)))
            ports.push_back({n, names.DisplayName(n), names.LinuxPath(n)});
    return ports;
}

}  // namespace tavik
