#pragma once
// What a simulated modem keeps across runs of the simulator: profile, password key, service strings and
// firmware version, in a small text file written with owner-only permissions.

#include <string>

#include "sim/Modem.h"

namespace tavik::sim {

class StateFile {
  public:
    // The kept state as text; the same text means nothing to save.
    static std::string Snapshot(const Modem& modem);
    // False when the file cannot be read or is not a state file; the modem is then unchanged.
    static bool Load(const std::string& path, Modem& modem);
    static bool Save(const std::string& path, const Modem& modem);
};

}  // namespace tavik::sim
