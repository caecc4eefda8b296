#pragma once
// The modem and the system's files speak Windows-1251; the UI and the command line speak Unicode.
// Texts cross that boundary only through these two functions.

#include <optional>
#include <string>
#include <string_view>

namespace tavik {

// UTF-8 to Windows-1251. Empty optional when the text is not valid UTF-8 or holds a character that 1251
// cannot represent; badChar (when given) then receives that character as UTF-8.
std::optional<std::string> Utf8ToCp1251(std::string_view utf8, std::string* badChar = nullptr);
// Windows-1251 to UTF-8. The one unassigned code (0x98) becomes U+FFFD.
std::string Cp1251ToUtf8(std::string_view cp1251);

}  // namespace tavik
