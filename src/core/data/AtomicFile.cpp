#include "core/data/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace tavik {
namespace {

std::atomic<unsigned> g_tempCounter{0};

// A symbolic link is followed, so that the file it points to is replaced and the link stays a link.
std::string ResolveTarget(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        char resolved[PATH_MAX];
        if (::realpath(path.c_str(), resolved) != nullptr) {
            return resolved;
        }
    }
    return path;
}

std::string FolderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool WriteAll(int fd, const uint8_t* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0) {
            errno = EIO;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Makes the rename itself durable; a folder that cannot be synced is not worth failing the save for.
void SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

FileRefusal RefusalFor(const struct stat& st, Readable readable) {
    const mode_t mode = st.st_mode;
    if (S_ISREG(mode))
        return FileRefusal::None;
    // The empty device is the usual way to give an empty password from a script, and reads nothing.
    if (S_ISCHR(mode) && readable == Readable::FilesAndPipes && st.st_rdev == makedev(1, 3))
        return FileRefusal::None;
    if (S_ISDIR(mode))
        return FileRefusal::Folder;
    if (S_ISFIFO(mode))
        return readable == Readable::FilesAndPipes ? FileRefusal::None : FileRefusal::NamedPipe;
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return FileRefusal::Device;
    if (S_ISSOCK(mode))
        return FileRefusal::Socket;
    return FileRefusal::Other;
}

FileResult ReadLimited(const std::string& path, std::size_t limit, bool failWhenLonger, Readable readable,
                       std::vector<uint8_t>& out) {
    // Looked at before it is opened: the open itself is what waits on a named pipe.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return FileResult::Failure(errno);
    if (const FileRefusal refusal = RefusalFor(st, readable); refusal != FileRefusal::None)
        return FileResult::Refused(refusal);
    // A path swapped for a pipe after the look must not make the open wait either; a pipe the caller
    // takes is opened as pipes are, waiting for its writer.
    const int flags = O_RDONLY | O_CLOEXEC | (S_ISFIFO(st.st_mode) ? 0 : O_NONBLOCK);
    const int fd = ::open(path.c_str(), flags);
    if (fd < 0)
        return FileResult::Failure(errno);
    if (::fstat(fd, &st) != 0) {
        const int e = errno;
        ::close(fd);
        return FileResult::Failure(e);
    }
    if (const FileRefusal refusal = RefusalFor(st, readable); refusal != FileRefusal::None) {
        ::close(fd);
        return FileResult::Refused(refusal);
    }
    std::vector<uint8_t> bytes;
    // One byte more than allowed tells a file of exactly the limit from a longer one.
    const std::size_t want = failWhenLonger ? limit + 1 : limit;
    uint8_t chunk[4096];
    while (bytes.size() < want) {
        const std::size_t ask = std::min(sizeof chunk, want - bytes.size());
        const ssize_t n = ::read(fd, chunk, ask);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int e = errno;
            ::close(fd);
            return FileResult::Failure(e);
        }
        if (n == 0)
            break;
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    ::close(fd);
    if (failWhenLonger && bytes.size() > limit)
        return FileResult::Failure(EFBIG);
    out = std::move(bytes);
    return FileResult::Success();
}

}  // namespace

FileResult WriteFileAtomically(const std::string& path, const uint8_t* data, std::size_t size,
                               FileMode mode) {
    if (path.empty())
        return FileResult::Failure(ENOENT);
    const std::string target = ResolveTarget(path);

    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if (exists && S_ISDIR(old.st_mode))
        return FileResult::Failure(EISDIR);

    const std::string folder = FolderOf(target);
    const std::string stem = folder + "/." + NameOf(target) + ".tmp-" + std::to_string(::getpid()) + "-";
    const mode_t createMode = mode == FileMode::OwnerOnly ? 0600 : 0666;

    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = stem + std::to_string(g_tempCounter.fetch_add(1));
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, createMode);
        if (fd < 0 && errno != EEXIST)
            return FileResult::Failure(errno);
    }
    if (fd < 0)
        return FileResult::Failure(EEXIST);

    auto fail = [&](int e) {
        if (fd >= 0)
            ::close(fd);
        ::unlink(temp.c_str());
        return FileResult::Failure(e);
    };

    // Permissions are settled before a single byte is written, so a secret never sits in a readable file.
    if (mode == FileMode::OwnerOnly) {
        if (::fchmod(fd, 0600) != 0)
            return fail(errno);
    } else if (exists) {
        if (::fchmod(fd, old.st_mode & 07777) != 0)
            return fail(errno);
    }
    if (!WriteAll(fd, data, size))
        return fail(errno);
    if (::fsync(fd) != 0)
        return fail(errno);
    const int closed = ::close(fd);
    fd = -1;
    if (closed != 0)
        return fail(errno);
    if (::rename(temp.c_str(), target.c_str()) != 0)
        return fail(errno);
    SyncFolder(folder);
    return FileResult::Success();
}

FileResult WriteFileAtomically(const std::string& path, const std::string& bytes, FileMode mode) {
    return WriteFileAtomically(path, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), mode);
}

FileResult ReadFileHead(const std::string& path, std::size_t limit, std::vector<uint8_t>& out) {
    return ReadLimited(path, limit, false, Readable::FilesOnly, out);
}

FileResult ReadWholeFile(const std::string& path, std::size_t maxSize, std::vector<uint8_t>& out,
                         Readable readable) {
    return ReadLimited(path, maxSize, true, readable, out);
}

}  // namespace tavik
