#pragma once
// The remote modem that requests are addressed to, as the connection dialog or the command line gave it.

#include <cstdint>
#include <string>

namespace tavik {

struct RemoteTarget {
    uint16_t id = 0;
    std::string password;  // UTF-8 as typed
    uint32_t retries = 3;
    uint32_t timeoutTenths = 10;
};

}  // namespace tavik
