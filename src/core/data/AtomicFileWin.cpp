// Whole-file writes and guarded reads on Windows, through UTF-16 names. The new bytes go to a fresh file
// beside the target, are flushed to the disk and then moved over the target in one step
// (MoveFileEx with replace and write-through), as the POSIX version renames.
#include <windows.h>

#include <aclapi.h>
#include <sddl.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <utility>

#include "core/data/AtomicFile.h"
#include "core/data/WindowsText.h"

namespace tavik {
namespace {

// Every temporary name in the process takes the next value of this shared counter, so two threads
// never try the same name and a retry after a clash moves on.
std::atomic<unsigned> g_tempCounter{0};

// It reads GetLastError, so it must run straight after the call that failed, before anything else
// can change the thread's last error.
FileResult LastError() {
    return FileResult::Failure(ErrnoFromWindowsError(GetLastError()));
}

// Either separator ends the folder: "dir\\a.tvk" gives "dir", "/a.tvk" keeps "/" as the folder,
// and a bare name gives ".".
std::string FolderOf(const std::string& path) {
    const auto slash = path.find_last_of("/\\");
    if (slash == std::string::npos)
        return ".";
    return path.substr(0, slash == 0 ? 1 : slash);
}

std::string NameOf(const std::string& path) {
    const auto slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// "NUL", the empty device: the usual way to give an empty password from a script.
bool IsEmptyDevice(const std::string& path) {
    // Only the last component counts and case is ignored, so "nul" and "C:\\work\\NUL" match while
    // "NUL.txt" does not.
    const std::string name = NameOf(path);
    return name.size() == 3 && (name[0] == 'N' || name[0] == 'n') && (name[1] == 'U' || name[1] == 'u') &&
           (name[2] == 'L' || name[2] == 'l');
}

FileResult ReadLimited(const std::string& path, std::size_t limit, bool failWhenLonger, Readable readable,
                       std::vector<uint8_t>& out) {
    const std::wstring wide = WideFromUtf8(path);
    const bool emptyDevice = IsEmptyDevice(path);
    // The empty device skips the attribute check; it goes straight to the open and is judged by
    // the handle's type below.
    if (!emptyDevice) {
        const DWORD attributes = GetFileAttributesW(wide.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES)
            return LastError();
        if (attributes & FILE_ATTRIBUTE_DIRECTORY)
            return FileResult::Refused(FileRefusal::Folder);
    }
    HANDLE h = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return LastError();
    // The handle's type decides what is read: a disk file always, a pipe only for FilesAndPipes, a
    // character device only when it is the empty device and the caller takes pipes, any other type
    // never.
    const DWORD type = GetFileType(h);
    FileRefusal refusal = FileRefusal::None;
    if (type == FILE_TYPE_PIPE && readable != Readable::FilesAndPipes)
        refusal = FileRefusal::NamedPipe;
    else if (type == FILE_TYPE_CHAR && !(emptyDevice && readable == Readable::FilesAndPipes))
        refusal = FileRefusal::Device;
    else if (type != FILE_TYPE_DISK && type != FILE_TYPE_PIPE && type != FILE_TYPE_CHAR)
        refusal = FileRefusal::Other;
    if (refusal != FileRefusal::None) {
        CloseHandle(h);
        return FileResult::Refused(refusal);
    }
    std::vector<uint8_t> bytes;
    // One byte more than allowed tells a file of exactly the limit from a longer one.
    const std::size_t want = failWhenLonger ? limit + 1 : limit;
    uint8_t chunk[4096];
    // With limit 10 and failWhenLonger, up to 11 bytes are read, and an 11th byte turns into EFBIG
    // below.
    while (bytes.size() < want) {
        const DWORD ask = DWORD(std::min(sizeof chunk, want - bytes.size()));
        DWORD n = 0;
        if (!ReadFile(h, chunk, ask, &n, nullptr)) {
            const DWORD error = GetLastError();
            // A pipe whose writer has closed reports ERROR_BROKEN_PIPE instead of a zero-byte
            // read, so that error ends the data just as end of file does.
            if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF)
                break;  // the writer is done
            CloseHandle(h);
            return FileResult::Failure(ErrnoFromWindowsError(error));
        }
        if (n == 0)
            break;
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    CloseHandle(h);
    if (failWhenLonger && bytes.size() > limit)
        return FileResult::Failure(EFBIG);
    // out is replaced only here, after every read succeeded, which leaves it untouched on each
    // failure path above.
    out = std::move(bytes);
    return FileResult::Success();
}

// A security descriptor that lets this user alone at the file: a protected list (nothing inherited from
// the folder) with one entry, full control for the process's user. The POSIX build's mode 0600.
class OwnerOnlySecurity {
  public:
    OwnerOnlySecurity() {
        // Any failed step leaves descriptor_ null, which Ok() reports and the writer turns into
        // EACCES for owner-only files.
        HANDLE token = nullptr;
        if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
            return;
        DWORD size = 0;
        // This first call only learns the buffer size the TOKEN_USER needs; it is expected to
        // fail, so its result is ignored.
        GetTokenInformation(token, TokenUser, nullptr, 0, &size);
        std::vector<uint8_t> user(size);
        LPWSTR sid = nullptr;
        if (size > 0 && GetTokenInformation(token, TokenUser, user.data(), size, &size) &&
            ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid, &sid)) {
            const std::wstring sddl = L"D:P(A;;FA;;;" + std::wstring(sid) + L")";
            ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1, &descriptor_,
                                                                 nullptr);
            LocalFree(sid);
        }
        CloseHandle(token);
        attributes_.nLength = sizeof attributes_;
        // The attributes point at descriptor_, so the pointer from Attributes() is valid only
        // while this object lives, and copying is barred so the descriptor is freed once.
        attributes_.lpSecurityDescriptor = descriptor_;
        attributes_.bInheritHandle = FALSE;
    }
    ~OwnerOnlySecurity() {
        if (descriptor_ != nullptr)
            LocalFree(descriptor_);
    }
    OwnerOnlySecurity(const OwnerOnlySecurity&) = delete;
    OwnerOnlySecurity& operator=(const OwnerOnlySecurity&) = delete;

    bool Ok() const { return descriptor_ != nullptr; }
    SECURITY_ATTRIBUTES* Attributes() { return &attributes_; }

  private:
    PSECURITY_DESCRIPTOR descriptor_ = nullptr;
    SECURITY_ATTRIBUTES attributes_{};
};

}  // namespace

FileResult WriteFileAtomically(const std::string& path, const uint8_t* data, std::size_t size,
                               FileMode mode) {
    if (path.empty())
        return FileResult::Failure(ENOENT);
    const std::wstring target = WideFromUtf8(path);
    const DWORD attributes = GetFileAttributesW(target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return FileResult::Failure(EISDIR);

    // The temporary name sits beside the target with a leading dot, the process id and a counter,
    // e.g. ".a.tvk.tmp-4242-7" for "a.tvk".
    const std::string stem =
        FolderOf(path) + "/." + NameOf(path) + ".tmp-" + std::to_string(GetCurrentProcessId()) + "-";
    // The rights are the new file's from its creation on, so a secret never sits in a readable file; an
    // ordinary file takes what the folder hands down.
    OwnerOnlySecurity ownerOnly;
    if (mode == FileMode::OwnerOnly && !ownerOnly.Ok())
        return FileResult::Failure(EACCES);
    // A null pointer gives the new file the default rights its folder hands down.
    SECURITY_ATTRIBUTES* security = mode == FileMode::OwnerOnly ? ownerOnly.Attributes() : nullptr;
    std::wstring temp;
    HANDLE h = INVALID_HANDLE_VALUE;
    // Up to 100 names are tried; only ERROR_FILE_EXISTS moves on to the next counter value, any
    // other error ends the write at once, and 100 clashes end in EEXIST.
    for (int attempt = 0; attempt < 100 && h == INVALID_HANDLE_VALUE; ++attempt) {
        temp = WideFromUtf8(stem + std::to_string(g_tempCounter.fetch_add(1)));
        // CREATE_NEW never opens an existing file, and share mode 0 keeps others out of the
        // temporary file while it is written.
        h = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, security, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS)
            return LastError();
    }
    if (h == INVALID_HANDLE_VALUE)
        return FileResult::Failure(EEXIST);

    // Each failure after the temporary file exists closes its handle if still open, then deletes
    // the file.
    auto fail = [&](DWORD error) {
        if (h != INVALID_HANDLE_VALUE)
            CloseHandle(h);
        DeleteFileW(temp.c_str());
        return FileResult::Failure(ErrnoFromWindowsError(error));
    };
    while (size > 0) {
        // WriteFile takes a DWORD count, so the data goes out in pieces of at most 1 GiB; a write
        // that reports zero bytes becomes an error instead of looping for ever.
        const DWORD piece = DWORD(std::min<std::size_t>(size, 1u << 30));
        DWORD n = 0;
        if (!WriteFile(h, data, piece, &n, nullptr))
            return fail(GetLastError());
        if (n == 0)
            return fail(ERROR_WRITE_FAULT);
        data += n;
        size -= n;
    }
    // The bytes reach the disk before the move, so the target is only ever replaced by a complete
    // file.
    if (!FlushFileBuffers(h))
        return fail(GetLastError());
    // The handle is closed and marked invalid before the move, so fail does not close it a second
    // time.
    CloseHandle(h);
    h = INVALID_HANDLE_VALUE;
    // One call replaces the target; write-through makes it return only after the move is on the
    // disk.
    if (!MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return fail(GetLastError());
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
