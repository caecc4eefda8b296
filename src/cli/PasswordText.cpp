#include "cli/PasswordText.h"

#include <vector>

#include "cli/CliTexts.h"

#include "core/data/AtomicFile.h"
#include "core/protocol/Cp1251.h"

namespace tavik::cli {

bool ReadPasswordFile(const std::string& path, std::string& utf8, std::string& error) {
    std::vector<uint8_t> bytes;
    // A password file holds one short line; anything large is not one. A pipe is taken, so that a
    // password can come from a command ("<(pass show modem)") without ever lying in a file.
    const FileResult read = ReadWholeFile(path, 4096, bytes, Readable::FilesAndPipes);
    if (!read) {
        error = Say("cannot read the password file %s: %s", {path, SayFileResult(read)});
        return false;
    }
    utf8.assign(bytes.begin(), bytes.end());
    if (!utf8.empty() && utf8.back() == '\n') {
        utf8.pop_back();
        if (!utf8.empty() && utf8.back() == '\r')
            utf8.pop_back();
    }
    if (!CheckPassword(utf8, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

bool CheckPassword(std::string_view utf8, std::string& error) {
    std::string bad;
    const auto cp1251 = Utf8ToCp1251(utf8, &bad);
    if (!cp1251) {
        error = bad.empty() ? Say("the password is not UTF-8 text")
                            : Say("the character \"%s\" cannot be used in a password", {bad});
        return false;
    }
    // One byte per character in the modem's character set.
    if (cp1251->size() > kPasswordMaxCharacters) {
        error = Say("a password has at most 16 characters");
        return false;
    }
    return true;
}

}  // namespace tavik::cli
