// Why a device would not open, asked of a POSIX system: the device's group and mode, and which process
// holds it.
#include <dirent.h>
#include <grp.h>
#include <limits.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "core/transport/OpenFailure.h"

namespace tavik {

namespace {

std::string RealPath(const std::string& path) {
    char resolved[PATH_MAX];
    // When the path cannot be resolved, as for a missing device, the name as given is returned, so
    // comparisons still have something to go by.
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
    // gr_mem lists the group's other members by name. Reading the database rather than this
    // process's groups makes the answer true for a group joined after this login began.
    for (char** member = g->gr_mem; member && *member; ++member) {
        if (std::strcmp(*member, user->pw_name) == 0)
            return true;
    }
    return false;
}

}  // namespace

std::string FindDeviceHolder(const std::string& device) {
    const std::string target = RealPath(device);
    const std::string self = std::to_string(::getpid());
    DIR* proc = ::opendir("/proc");
    if (!proc)
        return {};
    std::string found;
    while (const dirent* entry = ::readdir(proc)) {
        const std::string pid = entry->d_name;
        // Only all-digit entries of /proc are processes; this process is skipped so it never names
        // itself.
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
            // readlink does not end its text with a zero, so its length n builds the string; the
            // target was resolved once above so that a link to the device still matches the path
            // each descriptor points at.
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
            // The first holder found ends the scan; an empty or unreadable comm gives "?".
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
    f.kind = OpenFailureKind(error);
    // Only a refused or busy open asks the system for more; the other kinds carry just the errno.
    if (f.kind == OpenFailure::Kind::Permission) {
        struct stat st {};
        // When stat fails, group and owner stay empty and mode stays -1, which the explanation
        // turns into its shortest sentence.
        if (::stat(device.c_str(), &st) == 0) {
            if (const group* g = ::getgrgid(st.st_gid))
                f.group = g->gr_name;
            f.inGroup = UserListedInGroup(st.st_gid);
            const passwd* owner = ::getpwuid(st.st_uid);
            // An owner without a name in the user database is shown by its numeric uid.
            f.owner = owner ? owner->pw_name : std::to_string(st.st_uid);
            f.mode = int(st.st_mode & 07777);
            // A character device counts as a pseudo-terminal when its resolved path lies under
            // /dev/pts/ or its major number falls in 136 to 143.
            f.pseudoTerminal =
                S_ISCHR(st.st_mode) && (RealPath(device).rfind("/dev/pts/", 0) == 0 ||
                                        (major(st.st_rdev) >= 136 && major(st.st_rdev) <= 143));
        }
    } else if (f.kind == OpenFailure::Kind::Busy) {
        f.holder = FindDeviceHolder(device);
    }
    return f;
}

}  // namespace tavik
