#pragma once
// The program's texts and paths are UTF-8; Windows takes file names in UTF-16. These convert at that
// boundary, so that a folder under a user name in Cyrillic letters opens like any other.

#include <string>

namespace tavik {

std::wstring WideFromUtf8(const std::string& text);
std::string Utf8FromWide(const std::wstring& text);
// The errno a Windows error code (GetLastError) stands for, for FileResult.
int ErrnoFromWindowsError(unsigned long error);

}  // namespace tavik
