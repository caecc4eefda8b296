/*
 * Turns the errno of a failed open into a kind of failure, and a failure into one paragraph the
 * operator can act on. Permission failures get the most care: the device's group, owner and mode
 * decide between telling the user to log in again, to join the group with usermod, or to get a
 * udev rule, with the mode spelled out in octal and in letters.
 */
#include "core/transport/OpenFailure.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace tavik {

// Zero means the open did not fail; any errno not listed here becomes Other, which the explanation
// reports with the system's own error text.
OpenFailure::Kind OpenFailureKind(int error) {
    switch (error) {
        case 0:
            return OpenFailure::Kind::None;
        case ENOENT:
        case ENODEV:
        case ENXIO:
            return OpenFailure::Kind::Missing;
        case EACCES:
        case EPERM:
            return OpenFailure::Kind::Permission;
        case EBUSY:
        case EWOULDBLOCK:
            return OpenFailure::Kind::Busy;
        case ENOTTY:
            return OpenFailure::Kind::NotSerial;
        default:
            return OpenFailure::Kind::Other;
    }
}

bool JoiningTheGroupHelps(const OpenFailure& f) {
    // A mode not known is taken to let the group in, as a serial device's usually does.
    const bool groupMayOpen = f.mode < 0 || (f.mode & 0060) == 0060;
    // An empty group means its name could not be found, so there is nothing to join.
    return !f.group.empty() && f.group != "root" && groupMayOpen;
}

Openers WhoMayOpen(const OpenFailure& f) {
    // Group read and write are tested first, then owner read and write: 0660 gives OwnerAndGroup,
    // 0640 and 0600 give Owner, 0444 gives Nobody.
    if ((f.mode & 0060) == 0060)
        return Openers::OwnerAndGroup;
    if ((f.mode & 0600) == 0600)
        return Openers::Owner;
    return Openers::Nobody;
}

std::string DescribeMode(int mode) {
    char text[32];
    const char* const letters = "rwxrwxrwx";
    std::string bits;
    for (int i = 0; i < 9; ++i)
        bits += (mode & (0400 >> i)) ? letters[i] : '-';
    // Setuid, setgid and sticky bits show only in the octal figure; masking with 07777 keeps it to
    // four octal digits, which fit the 32-byte buffer.
    std::snprintf(text, sizeof text, "%04o (%s)", unsigned(mode & 07777), bits.c_str());
    return text;
}

std::string ExplainOpenFailure(const std::string& device, const OpenFailure& f) {
    switch (f.kind) {
        case OpenFailure::Kind::None:
            return {};
        case OpenFailure::Kind::Missing:
            return device +
                   " does not exist: the adapter is not plugged in, or the system gave it another name "
                   "(tavikctl scan lists the ports found).";
        case OpenFailure::Kind::Permission: {
            // Neither name known, as when the stat of the device failed: nothing is left to say
            // beyond the refusal.
            if (f.group.empty() && f.owner.empty())
                return "This user may not open " + device + ".";
            if (JoiningTheGroupHelps(f)) {
                // The user database lists the user in the group while this login's groups do not,
                // so only a new login helps.
                if (f.inGroup)
                    return "This user may not open " + device + " yet: it belongs to group " + f.group +
                           ", which the user was added to after this login. Log out and log in again.";
                return "This user may not open " + device + ": it belongs to group " + f.group +
                       ". Add the user to it with \"sudo usermod -aG " + f.group +
                       " $USER\", then log out and log in again (a new group counts from a new login).";
            }
            // Group root, or a group the mode shuts out: no group membership opens it (and joining root
            // would hand the user the whole machine). Say whose it is and what would open it.
            std::string text = "This user may not open " + device + ": it belongs to ";
            if (!f.owner.empty())
                text += "user " + f.owner + (f.group.empty() ? "" : " and ");
            if (!f.group.empty())
                text += "group " + f.group;
            // A mode of -1 means unknown, so the sentence stops after the owner and group.
            if (f.mode >= 0) {
                text += ", mode " + DescribeMode(f.mode);
                switch (WhoMayOpen(f)) {
                    case Openers::OwnerAndGroup:
                        text +=
                            ", so only " + f.owner + " and the members of group " + f.group + " may open it";
                        break;
                    case Openers::Owner:
                        text += ", so only " + f.owner + " may open it";
                        break;
                    case Openers::Nobody:
                        text += ", which lets no user open it";
                        break;
                }
            }
            text += ". ";
            if (f.pseudoTerminal)
                return text +
                       "A pseudo-terminal opens only for the user who made it: start the program that "
                       "made it (tavik-modem-sim, for one) as this user.";
            return text + "The udev rule of package tavik-common (" + kSerialUdevRule +
                   ") lets the user at the seat open the usual USB-serial adapters (plug the adapter in "
                   "again after installing it); another user or device needs a udev rule that gives the "
                   "device group dialout and mode 0660, and the user in group dialout.";
        }
        case OpenFailure::Kind::Busy:
            if (f.holder.empty())
                return device + " is in use by another program.";
            return device + " is in use by " + f.holder + ".";
        case OpenFailure::Kind::NotSerial:
            return device + " is not a serial port.";
        case OpenFailure::Kind::Other:
            break;
    }
    // Reached for Other; the system's text for the errno ends the sentence.
    return device + " cannot be opened: " + std::strerror(f.error) + ".";
}

}  // namespace tavik
