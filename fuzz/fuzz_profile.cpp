// Wire form of the profile: any 108 bytes decode, and encode back to the same first 104 bytes.
#include <cstring>

#include "core/profile/Profile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tavik;
    Profile p;
    if (!ProfileFromWire(data, size, p)) {
        if (size >= kProfileWireSize)
            __builtin_trap();
        return 0;
    }
    uint8_t wire[kProfileWireSize];
    ProfileToWire(p, wire);
    if (std::memcmp(wire, data, kProfileHostSize) != 0)
        __builtin_trap();
    uint8_t host[kProfileHostSize];
    ProfileToHost(p, host);
    Profile q;
    if (!ProfileFromHost(host, sizeof host, q) || !(q == p))
        __builtin_trap();
    FilterRows rows = RowsFromProfile(p);
    RowsToProfile(rows, q);
    return 0;
}
