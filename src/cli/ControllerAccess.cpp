#include "cli/ControllerAccess.h"
#include "cli/CliTexts.h"

#include "cli/ExitCode.h"
#include "cli/PasswordText.h"
#include "core/protocol/Cp1251.h"

namespace tavik::cli {
namespace {

std::string SizeText(std::size_t bytes) {
    if (bytes > kMaxSealedListSize)
        return Say("more than %s bytes", {std::to_string(kMaxSealedListSize)});
    return Say(bytes == 1 ? Text("%s byte") : Text("%s bytes"), {std::to_string(bytes)});
}

}  // namespace

int OpenControllerList(ControllerList& list, const std::string& listPasswordFile, std::string& error) {
    switch (list.Load()) {
        case ControllerList::LoadResult::Opened:
        case ControllerList::LoadResult::NoFile:
            return exit_code::Done;
        case ControllerList::LoadResult::Partial:
            error = Say("%s is damaged; only the entries before the damage were read", {list.file_path()});
            return exit_code::Usage;
        case ControllerList::LoadResult::Unreadable:
            error = Say("cannot read %s", {list.file_path()});
            return exit_code::Usage;
        case ControllerList::LoadResult::Damaged:
            // No password opens it: the operator is told so, not asked for one.
            error = Say(
                "%s is damaged: %s is no length of a sealed controller list (whole 16-byte blocks); it was "
                "left as it is",
                {list.file_path(), SizeText(list.last_file_size())});
            return exit_code::Usage;
        case ControllerList::LoadResult::Locked:
            break;
    }
    // The list key does not open it: a password it was sealed with would, unless the file is damaged.
    if (listPasswordFile.empty()) {
        error = Say(
            "the controller list %s is protected (or damaged): give its password with --list-password-file",
            {list.file_path()});
        return exit_code::AuthFailed;
    }
    std::string utf8;
    if (!ReadPasswordFile(listPasswordFile, utf8, error))
        return exit_code::Usage;
    if (!list.Unlock(*Utf8ToCp1251(utf8))) {
        // The window's text for a list password that does not open the list.
        error = Say("Wrong password! (or %s is damaged)", {list.file_path()});
        return exit_code::AuthFailed;
    }
    return exit_code::Done;
}

}  // namespace tavik::cli
