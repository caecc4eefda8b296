/*
 * Reads INI text from one NUL-terminated string, line by line, with no limit on line length. It
 * calls the handler for each entry and for each continuation line. Across lines it keeps the
 * current section and the last entry name, and it records only the first line that failed. Parsing
 * still goes on to the end after a failure, so later keys are still delivered.
 */
#include <cctype>
#include <cstring>
#include <string>

#include "ini.h"

namespace {

// The cast to unsigned char matters because Windows-1251 bytes above 0x7F are negative as char,
// and passing a negative value to isspace is undefined.
bool Space(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

std::string Trimmed(const std::string& text) {
    std::size_t begin = 0, end = text.size();
    while (begin < end && Space(text[begin]))
        ++begin;
    while (end > begin && Space(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

// Cuts the line at a ';' that follows whitespace.
std::string WithoutInlineComment(const std::string& text) {
    // The loop starts at 1 because a ';' at the start of a line already marks the whole line as a
    // comment. A ';' with no whitespace before it stays in the value: "a;b" is kept whole, while
    // "x = 5 ; note" becomes "x = 5 ".
    for (std::size_t i = 1; i < text.size(); ++i)
        if (text[i] == ';' && Space(text[i - 1]))
            return text.substr(0, i);
    return text;
}

}  // namespace

extern "C" int ini_parse_string(const char* string, ini_handler handler, void* user) {
    if (string == nullptr)
        return -1;
    std::string section, previousName;
    int lineNumber = 0;
    int firstError = 0;
    const char* at = string;
    if (std::strncmp(at, "\xEF\xBB\xBF", 3) == 0)
        at += 3;
    while (*at != '\0') {
        // A line ends at '\n'. A '\r' before it is dropped later by Trimmed as whitespace, and the
        // last line may lack a '\n'.
        const char* end = std::strchr(at, '\n');
        const std::size_t length = end != nullptr ? std::size_t(end - at) : std::strlen(at);
        const std::string raw(at, length);
        at += length + (end != nullptr ? 1 : 0);
        ++lineNumber;

        const std::string line = Trimmed(raw);
        bool ok = true;
        if (line.empty() || line[0] == ';' || line[0] == '#') {
            // nothing to take
        } else if (!previousName.empty() && !raw.empty() && Space(raw[0])) {
            const std::string value = Trimmed(WithoutInlineComment(line));
            ok = handler(user, section.c_str(), previousName.c_str(), value.c_str()) != 0;
        } else if (line[0] == '[') {
            const std::size_t close = line.find(']');
            if (close == std::string::npos) {
                ok = false;
            } else {
                // The section name is the text between '[' and the first ']'; anything after the
                // ']' is ignored.
                section = line.substr(1, close - 1);
                previousName.clear();
            }
        } else {
            const std::string text = WithoutInlineComment(line);
            // The first '=' or ':' splits the line, so in "a:b=c" the name is "a" and the value is
            // "b=c".
            const std::size_t equals = text.find_first_of("=:");
            if (equals == std::string::npos) {
                ok = false;
            } else {
                previousName = Trimmed(text.substr(0, equals));
                const std::string value = Trimmed(text.substr(equals + 1));
                ok = handler(user, section.c_str(), previousName.c_str(), value.c_str()) != 0;
            }
        }
        if (!ok && firstError == 0)
            firstError = lineNumber;
    }
    return firstError;
}
