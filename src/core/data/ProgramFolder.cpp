/*
 * Finds and makes the program folder on Linux and other POSIX systems. Open reads HOME, falling
 * back to the password database entry of the current user, and XDG_CONFIG_HOME, then hands them to
 * Locate, which tries the --data-dir value first, then an absolute XDG_CONFIG_HOME, then
 * ~/.config. OpenAt makes the folder and any missing parents with mode 0700 and keeps its resolved
 * absolute path, which File joins names onto.
 */
#include "core/data/ProgramFolder.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <utility>

namespace tavik {
namespace {

std::string WithoutTrailingSlashes(std::string path) {
    // Stops at one character so that "/" stays the root; "/a/b//" becomes "/a/b".
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

std::string Join(const std::string& folder, const std::string& name) {
    // An empty folder gives the bare name, which is then relative to the working folder.
    if (folder.empty() || folder.back() == '/')
        return folder + name;
    return folder + "/" + name;
}

std::string EnvOrEmpty(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

std::string HomeFromPasswordDatabase() {
    const struct passwd* entry = ::getpwuid(::getuid());
    return entry != nullptr && entry->pw_dir != nullptr ? entry->pw_dir : "";
}

// mkdir -p; the folders made here are the owner's alone. An existing folder keeps its permissions.
FileResult MakeFolders(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        return S_ISDIR(st.st_mode) ? FileResult::Success() : FileResult::Failure(ENOTDIR);
    }
    const auto slash = path.rfind('/');
    // The slash > 0 test keeps "/a" from recursing into an empty path; a relative name without a
    // slash has no parent to make.
    if (slash != std::string::npos && slash > 0) {
        const FileResult parent = MakeFolders(path.substr(0, slash));
        if (!parent)
            return parent;
    }
    // EEXIST is let through because the folder may appear between the stat above and this mkdir;
    // the stat below still demands a folder.
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return FileResult::Failure(errno);
    if (::stat(path.c_str(), &st) != 0)
        return FileResult::Failure(errno);
    return S_ISDIR(st.st_mode) ? FileResult::Success() : FileResult::Failure(ENOTDIR);
}

}  // namespace

std::string ProgramFolder::Locate(const std::string& dataDir, const std::string& xdgConfigHome,
                                  const std::string& home) {
    if (!dataDir.empty())
        return WithoutTrailingSlashes(dataDir);
    if (!xdgConfigHome.empty() && xdgConfigHome.front() == '/') {
        return Join(WithoutTrailingSlashes(xdgConfigHome), kProgramFolderName);
    }
    if (!home.empty())
        return Join(Join(WithoutTrailingSlashes(home), ".config"), kProgramFolderName);
    return {};
}

std::optional<ProgramFolder> ProgramFolder::Open(const std::string& dataDir, FileResult* error) {
    std::string home = EnvOrEmpty("HOME");
    if (home.empty())
        home = HomeFromPasswordDatabase();
    const std::string path = Locate(dataDir, EnvOrEmpty("XDG_CONFIG_HOME"), home);
    if (path.empty()) {
        if (error != nullptr)
            *error = FileResult::Failure(ENOENT);
        return std::nullopt;
    }
    return OpenAt(path, error);
}

std::optional<ProgramFolder> ProgramFolder::OpenAt(const std::string& path, FileResult* error) {
    const FileResult made = path.empty() ? FileResult::Failure(ENOENT) : MakeFolders(path);
    if (error != nullptr)
        *error = made;
    if (!made)
        return std::nullopt;
    // An absolute path keeps the files where they are even if the working folder changes later.
    char resolved[PATH_MAX];
    // When realpath fails, the path as given, trimmed of trailing slashes, is kept instead.
    if (::realpath(path.c_str(), resolved) != nullptr)
        return ProgramFolder(resolved);
    return ProgramFolder(WithoutTrailingSlashes(path));
}

std::string ProgramFolder::File(const std::string& name) const {
    return Join(path_, name);
}

}  // namespace tavik
