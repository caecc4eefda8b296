// The program folder on Windows: beside the executable while that folder may be written to, else in the
// user's roaming application data. Paths are UTF-8 here and UTF-16 towards the system.
#include <windows.h>

#include <shlobj.h>

#include <cerrno>

#include "core/data/ProgramFolder.h"
#include "core/data/WindowsText.h"

namespace tavik {
namespace {

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

std::string WithoutTrailingSeparators(std::string path) {
    // "C:\" and "\" keep theirs: without it they would name something else.
    while (path.size() > 1 && IsSeparator(path.back()) && !(path.size() == 3 && path[1] == ':'))
        path.pop_back();
    return path;
}

std::string Join(const std::string& folder, const std::string& name) {
    if (folder.empty() || IsSeparator(folder.back()))
        return folder + name;
    return folder + "\\" + name;
}

std::string ExecutableFolder() {
    // GetModuleFileNameW returns the whole buffer size when it had to cut the name, so the buffer
    // doubles until the name fits.
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
        if (n == 0)
            return {};
        if (n < path.size()) {
            path.resize(n);
            break;
        }
        path.resize(path.size() * 2);
    }
    // The executable's own name is cut off at the last separator; with no separator the result is
    // empty, and Open then falls back to the roaming application data.
    const auto slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::string() : Utf8FromWide(path.substr(0, slash));
}

// Whether a file can be made in the folder: the one test that also sees read-only media and folders
// whose rights shut this user out.
bool FolderWritable(const std::string& folder) {
    if (folder.empty())
        return false;
    // The process ID keeps two running copies from probing the same name. CREATE_NEW never opens a
    // file that is already there, and FILE_FLAG_DELETE_ON_CLOSE removes the probe as soon as the
    // handle closes.
    const std::wstring probe =
        WideFromUtf8(Join(folder, ".tavik-write-test-" + std::to_string(GetCurrentProcessId())));
    HANDLE h = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(h);
    return true;
}

std::string RoamingAppData() {
    // The first call returns the length needed including the terminator, so n > 1 skips an empty
    // variable; the second returns the length without it, which the resize trims to.
    if (const DWORD n = GetEnvironmentVariableW(L"APPDATA", nullptr, 0); n > 1) {
        std::wstring value(n, L'\0');
        const DWORD got = GetEnvironmentVariableW(L"APPDATA", value.data(), n);
        value.resize(got);
        if (!value.empty())
            return Utf8FromWide(value);
    }
    PWSTR known = nullptr;
    std::string result;
    // The known-folder lookup is used only when APPDATA is unset or empty.
    if (SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &known) == S_OK && known != nullptr)
        result = Utf8FromWide(known);
    CoTaskMemFree(known);
    return result;
}

FileResult MakeFolders(const std::string& path) {
    const std::wstring wide = WideFromUtf8(path);
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES)
        return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? FileResult::Success() : FileResult::Failure(ENOTDIR);
    const auto slash = path.find_last_of("\\/");
    // Stops at a drive ("C:") or a share's root, which are never made.
    if (slash != std::string::npos && slash > 0 && !(slash == 2 && path[1] == ':')) {
        const FileResult parent = MakeFolders(path.substr(0, slash));
        if (!parent)
            return parent;
    }
    // ERROR_ALREADY_EXISTS is let through because another process may have made the folder
    // meanwhile; the attributes are read again to demand a folder.
    if (!CreateDirectoryW(wide.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
        return FileResult::Failure(ErrnoFromWindowsError(GetLastError()));
    const DWORD made = GetFileAttributesW(wide.c_str());
    if (made == INVALID_FILE_ATTRIBUTES)
        return FileResult::Failure(ErrnoFromWindowsError(GetLastError()));
    return (made & FILE_ATTRIBUTE_DIRECTORY) ? FileResult::Success() : FileResult::Failure(ENOTDIR);
}

}  // namespace

// Here Locate ignores the XDG and home values and gives only the trimmed dataDir; Open uses
// LocateOnWindows instead.
std::string ProgramFolder::Locate(const std::string& dataDir, const std::string&, const std::string&) {
    return WithoutTrailingSeparators(dataDir);
}

std::string ProgramFolder::LocateOnWindows(const std::string& dataDir, const std::string& programDir,
                                           bool programDirWritable, const std::string& appData) {
    if (!dataDir.empty())
        return WithoutTrailingSeparators(dataDir);
    if (!programDir.empty() && programDirWritable)
        return WithoutTrailingSeparators(programDir);
    if (!appData.empty())
        return Join(WithoutTrailingSeparators(appData), kProgramFolderName);
    return {};
}

std::optional<ProgramFolder> ProgramFolder::Open(const std::string& dataDir, FileResult* error) {
    std::string path;
    if (!dataDir.empty()) {
        // With --data-dir given, the executable folder is neither looked up nor probed, and
        // APPDATA is not read.
        path = LocateOnWindows(dataDir, {}, false, {});
    } else {
        const std::string programDir = ExecutableFolder();
        path = LocateOnWindows({}, programDir, FolderWritable(programDir), RoamingAppData());
    }
    if (path.empty()) {
        if (error != nullptr)
            *error = FileResult::Failure(ENOENT);
        return std::nullopt;
    }
    return OpenAt(path, error);
}

std::optional<ProgramFolder> ProgramFolder::OpenAt(const std::string& path, FileResult* error) {
    // Trailing separators are trimmed before the folders are made; GetFullPathNameW below gets the
    // path as given, and its result is trimmed afterwards.
    const FileResult made =
        path.empty() ? FileResult::Failure(ENOENT) : MakeFolders(WithoutTrailingSeparators(path));
    if (error != nullptr)
        *error = made;
    if (!made)
        return std::nullopt;
    // An absolute path keeps the files where they are even if the working folder changes later.
    const std::wstring wide = WideFromUtf8(path);
    // Called with no buffer, GetFullPathNameW returns the size needed including the terminator;
    // the second call returns the length without it, so got < n shows the path fit. Otherwise the
    // trimmed path as given is kept.
    const DWORD n = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (n > 0) {
        std::wstring full(n, L'\0');
        const DWORD got = GetFullPathNameW(wide.c_str(), n, full.data(), nullptr);
        if (got > 0 && got < n) {
            full.resize(got);
            return ProgramFolder(WithoutTrailingSeparators(Utf8FromWide(full)));
        }
    }
    return ProgramFolder(WithoutTrailingSeparators(path));
}

std::string ProgramFolder::File(const std::string& name) const {
    // Joins with a backslash unless the folder already ends in either separator.
    return Join(path_, name);
}

}  // namespace tavik
