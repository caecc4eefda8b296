/*
 * Windows versions of the folder and file calls; each takes a UTF-8 path, converts it to UTF-16
 * for the wide API, and hands listed names back as UTF-8. Failures become an errno result, an
 * empty list, -1 or false.
 */
#include <windows.h>

#include <cerrno>

#include "core/data/FileSystem.h"
#include "core/data/WindowsText.h"

namespace tavik {

FileResult MakeOwnerFolder(const std::string& path) {
    // A folder under the program folder inherits its rights; Windows has no mode to set here.
    const std::wstring wide = WideFromUtf8(path);
    // ERROR_ALREADY_EXISTS also comes back when a file holds the name; the attribute check below
    // then turns that into ENOTDIR.
    if (!CreateDirectoryW(wide.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
        return FileResult::Failure(ErrnoFromWindowsError(GetLastError()));
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return FileResult::Failure(ErrnoFromWindowsError(GetLastError()));
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? FileResult::Success() : FileResult::Failure(ENOTDIR);
}

std::vector<std::string> FolderNames(const std::string& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAW found;
    HANDLE h = FindFirstFileW((WideFromUtf8(folder) + L"\\*").c_str(), &found);
    if (h == INVALID_HANDLE_VALUE)
        return names;
    do {
        const std::wstring name = found.cFileName;
        if (name != L"." && name != L"..")
            names.push_back(Utf8FromWide(name));
    } while (FindNextFileW(h, &found));
    FindClose(h);
    return names;
}

bool PathExists(const std::string& path) {
    return GetFileAttributesW(WideFromUtf8(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

int64_t FileSize(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(WideFromUtf8(path).c_str(), GetFileExInfoStandard, &data))
        return -1;
    // The size comes in two 32-bit halves: high 1 and low 5 give 4294967301.
    return (int64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

bool RemoveFile(const std::string& path) {
    return DeleteFileW(WideFromUtf8(path).c_str()) != 0;
}

bool RenamePath(const std::string& from, const std::string& to) {
    // Without MOVEFILE_REPLACE_EXISTING, an existing destination makes the rename fail.
    return MoveFileExW(WideFromUtf8(from).c_str(), WideFromUtf8(to).c_str(), MOVEFILE_WRITE_THROUGH) != 0;
}

}  // namespace tavik
