// Why a COM port would not open, on Windows. The device reports the system's error as the errno it
// stands for; the system does not say which program holds a port.
#include <cerrno>

#include "core/transport/OpenFailure.h"

namespace tavik {

std::string FindDeviceHolder(const std::string&) {
    return {};
}

OpenFailure DescribeOpenFailure(const std::string&, int error) {
    OpenFailure f;
    f.error = error;
    switch (error) {
        case 0:
            f.kind = OpenFailure::Kind::None;
            break;
        case ENOENT:
        case ENODEV:
        case ENXIO:
            f.kind = OpenFailure::Kind::Missing;
            break;
        case EACCES:
        case EPERM:
            f.kind = OpenFailure::Kind::Permission;
            break;
        case EBUSY:
            f.kind = OpenFailure::Kind::Busy;
            break;
        case ENOTTY:
            f.kind = OpenFailure::Kind::NotSerial;
            break;
        default:
            f.kind = OpenFailure::Kind::Other;
            break;
    }
    return f;
}

}  // namespace tavik
