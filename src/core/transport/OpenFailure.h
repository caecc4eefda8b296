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
    std::string owner;    // Permission: the user the device belongs to, when known
    int mode = -1;        // Permission: its permission bits (0660, 0600, ...); -1 when not known
    bool pseudoTerminal = false;  // Permission: the device is a pseudo-terminal (/dev/pts/N)
};

// The udev rule package tavik-common installs: it lets the user at the seat open the usual USB-serial
// adapters.
inline constexpr const char* kSerialUdevRule = "/usr/lib/udev/rules.d/70-tavik-serial.rules";

// Permission: whether joining the device's group would let this user open it. Never for group root (that
// would hand the user the whole machine), nor when the mode shuts the group out (600, 000).
bool JoiningTheGroupHelps(const OpenFailure& failure);

// Permission with a known mode: who the device's mode lets open it.
enum class Openers { OwnerAndGroup, Owner, Nobody };
Openers WhoMayOpen(const OpenFailure& failure);

// Permission bits as "0600 (rw-------)".
std::string DescribeMode(int mode);

// What a failed open of device means and what to do about it, in one paragraph; empty for Kind::None.
std::string ExplainOpenFailure(const std::string& device, const OpenFailure& failure);

// The failure an open of device that ended with errno error means; asks the system for the device's
// group or its holder.
// The kind of failure an errno of an open names, alike on every system.
OpenFailure::Kind OpenFailureKind(int error);
OpenFailure DescribeOpenFailure(const std::string& device, int error);

// A process other than this one with device open, as "NAME (PID N)"; empty when none can be seen.
std::string FindDeviceHolder(const std::string& device);

}  // namespace tavik
