#pragma once
// Why a serial device could not be opened, in terms an operator can act on: the device is missing, this
// user may not open it (and which group may), another program holds it (and which one), or it is no
// serial port at all.

#include <string>

namespace tavik {

struct OpenFailure {
    enum class Kind { None, Missing, Permission, Busy, NotSerial, Other };
    Kind kind = Kind::None;
    int error = 0;        // errno of the failed step
    std::string group;    // Permission: the group the device belongs to, when known
    bool inGroup = false; // Permission: the user is a member already, but this login started before
    std::string holder;   // Busy: "NAME (PID N)" of a process that holds the device, when one is found
};

// What a failed open of device means and what to do about it, in one paragraph; empty for Kind::None.
std::string ExplainOpenFailure(const std::string& device, const OpenFailure& failure);

// The failure an open of device that ended with errno error means; asks the system for the device's
// group or its holder.
OpenFailure DescribeOpenFailure(const std::string& device, int error);

// A process other than this one with device open, as "NAME (PID N)"; empty when none can be seen.
std::string FindDeviceHolder(const std::string& device);

}  // namespace tavik
