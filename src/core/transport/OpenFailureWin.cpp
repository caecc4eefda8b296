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
    f.kind = OpenFailureKind(error);
    return f;
}

}  // namespace tavik
