#pragma once
// Passwords as the command line takes them: from a file (UTF-8, one trailing line break ignored) or typed,
// then held to the rules the password dialogs apply: at most 16 characters, all of them in the modem's
// character set.

#include <string>
#include <string_view>

namespace tavik::cli {

inline constexpr std::size_t kPasswordMaxCharacters = 16;

// The file's text without one trailing "\n" (or "\r\n"). False with error when it cannot be read.
bool ReadPasswordFile(const std::string& path, std::string& utf8, std::string& error);
// True when the typed text may be a password; else error says why.
bool CheckPassword(std::string_view utf8, std::string& error);

}  // namespace tavik::cli
