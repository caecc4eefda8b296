/*
 * POSIX versions of the folder and file calls, each a thin wrapper on one or two system calls that
 * turns failure into an errno result, an empty list, -1 or false.
 */
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "core/data/FileSystem.h"

namespace tavik {

FileResult MakeOwnerFolder(const std::string& path) {
    // An existing entry is no error here; the stat below decides whether it is a folder and gives
    // ENOTDIR otherwise.
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return FileResult::Failure(errno);
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return FileResult::Failure(errno);
    if (!S_ISDIR(st.st_mode))
        return FileResult::Failure(ENOTDIR);
    // Only the permission bits are compared, so a folder at 0755 is tightened to 0700 and one
    // already at 0700 is left alone.
    if ((st.st_mode & 0777) != 0700 && ::chmod(path.c_str(), 0700) != 0)
        return FileResult::Failure(errno);
    return FileResult::Success();
}

std::vector<std::string> FolderNames(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return names;
    while (const dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    ::closedir(dir);
    return names;
}

bool PathExists(const std::string& path) {
    return ::access(path.c_str(), F_OK) == 0;
}

int64_t FileSize(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? int64_t(st.st_size) : -1;
}

bool RemoveFile(const std::string& path) {
    return ::unlink(path.c_str()) == 0;
}

bool RenamePath(const std::string& from, const std::string& to) {
    return std::rename(from.c_str(), to.c_str()) == 0;
}

}  // namespace tavik
