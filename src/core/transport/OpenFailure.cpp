#include "core/transport/OpenFailure.h"

#include <dirent.h>
#include <grp.h>
#include <limits.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

namespace tavik {

namespace {

std::string RealPath(const std::string& path) {
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

// The user's groups as the user database lists them (a new login would have them all).
bool UserListedInGroup(gid_t gid) {
    const passwd* user = ::getpwuid(::getuid());
    if (!user)
        return false;
    if (user->pw_gid == gid)
        return true;
    const group* g = ::getgrgid(gid);
    if (!g)
        return false;
    for (char** member = g->gr_mem; member && *member; ++member) {
        if (std::strcmp(*member, user->pw_name) == 0)
            return true;
    }
    return false;
}

}  // namespace

bool JoiningTheGroupHelps(const OpenFailure& f) {
    // A mode not known is taken to let the group in, as a serial device's usually does.
    const bool groupMayOpen = f.mode < 0 || (f.mode & 0060) == 0060;
    return !f.group.empty() && f.group != "root" && groupMayOpen;
}

Openers WhoMayOpen(const OpenFailure& f) {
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
    std::snprintf(text, sizeof text, "%04o (%s)", unsigned(mode & 07777), bits.c_str());
    return text;
}

std::string FindDeviceHolder(const std::string& device) {
    const std::string target = RealPath(device);
    const std::string self = std::to_string(::getpid());
    DIR* proc = ::opendir("/proc");
    if (!proc)
        return {};
    std::string found;
    while (const dirent* entry = ::readdir(proc)) {
        const std::string pid = entry->d_name;
        if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos || pid == self)
            continue;
        const std::string fds = "/proc/" + pid + "/fd";
        DIR* dir = ::opendir(fds.c_str());
        if (!dir)
            continue;  // another user's process: not ours to look into
        bool holds = false;
        while (const dirent* fd = ::readdir(dir)) {
            if (fd->d_name[0] == '.')
                continue;
            char link[PATH_MAX];
            const ssize_t n = ::readlink((fds + "/" + fd->d_name).c_str(), link, sizeof link - 1);
            if (n > 0 && std::string(link, std::size_t(n)) == target) {
                holds = true;
                break;
            }
        }
        ::closedir(dir);
        if (holds) {
            std::ifstream comm("/proc/" + pid + "/comm");
            std::string name;
            std::getline(comm, name);
            found = (name.empty() ? std::string("?") : name) + " (PID " + pid + ")";
            break;
        }
    }
    ::closedir(proc);
    return found;
}

OpenFailure DescribeOpenFailure(const std::string& device, int error) {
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
        case EPERM: {
            f.kind = OpenFailure::Kind::Permission;
            struct stat st {};
            if (::stat(device.c_str(), &st) == 0) {
                if (const group* g = ::getgrgid(st.st_gid))
                    f.group = g->gr_name;
                f.inGroup = UserListedInGroup(st.st_gid);
                const passwd* owner = ::getpwuid(st.st_uid);
                f.owner = owner ? owner->pw_name : std::to_string(st.st_uid);
                f.mode = int(st.st_mode & 07777);
                f.pseudoTerminal = S_ISCHR(st.st_mode) && (RealPath(device).rfind("/dev/pts/", 0) == 0 ||
                                                           (major(st.st_rdev) >= 136 && major(st.st_rdev) <= 143));
            }
            break;
        }
        case EBUSY:
        case EWOULDBLOCK:
            f.kind = OpenFailure::Kind::Busy;
            f.holder = FindDeviceHolder(device);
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

std::string ExplainOpenFailure(const std::string& device, const OpenFailure& f) {
    switch (f.kind) {
        case OpenFailure::Kind::None:
            return {};
        case OpenFailure::Kind::Missing:
            return device + " does not exist: the adapter is not plugged in, or the system gave it another name "
                            "(tavikctl scan lists the ports found).";
        case OpenFailure::Kind::Permission: {
            if (f.group.empty() && f.owner.empty())
                return "This user may not open " + device + ".";
            if (JoiningTheGroupHelps(f)) {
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
            if (f.mode >= 0) {
                text += ", mode " + DescribeMode(f.mode);
                switch (WhoMayOpen(f)) {
                    case Openers::OwnerAndGroup:
                        text += ", so only " + f.owner + " and the members of group " + f.group + " may open it";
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
                return text + "A pseudo-terminal opens only for the user who made it: start the program that made it "
                              "(tavik-modem-sim, for one) as this user.";
            return text + "The udev rule of package tavik-common (" + kSerialUdevRule +
                   ") lets the user at the seat open the usual USB-serial adapters (plug the adapter in again "
                   "after installing it); another user or device needs a udev rule that gives the device "
                   "group dialout and mode 0660, and the user in group dialout.";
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
    return device + " cannot be opened: " + std::strerror(f.error) + ".";
}

}  // namespace tavik
