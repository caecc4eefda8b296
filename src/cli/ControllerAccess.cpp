#include "cli/ControllerAccess.h"

#include "cli/ExitCode.h"
#include "cli/PasswordText.h"
#include "core/protocol/Cp1251.h"

namespace tavik::cli {
namespace {

std::string SizeText(std::size_t bytes) {
    if (bytes > kMaxSealedListSize)
        return "more than " + std::to_string(kMaxSealedListSize) + " bytes";
    return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

}  // namespace

int OpenControllerList(ControllerList& list, const std::string& listPasswordFile, std::string& error) {
    switch (list.Load()) {
        case ControllerList::LoadResult::Opened:
        case ControllerList::LoadResult::NoFile:
            return exit_code::Done;
        case ControllerList::LoadResult::Partial:
            error = list.file_path() + " is damaged; only the entries before the damage were read";
            return exit_code::Usage;
        case ControllerList::LoadResult::Unreadable:
            error = "cannot read " + list.file_path();
            return exit_code::Usage;
        case ControllerList::LoadResult::Damaged:
            // No password opens it: the operator is told so, not asked for one.
            error = list.file_path() + " is damaged: " + SizeText(list.last_file_size()) +
                    " is no length of a sealed controller list (whole 16-byte blocks); it was left as it is";
            return exit_code::Usage;
        case ControllerList::LoadResult::Locked:
            break;
    }
    // The list key does not open it: a password it was sealed with would, unless the file is damaged.
    if (listPasswordFile.empty()) {
        error = "the controller list " + list.file_path() +
                " is protected (or damaged): give its password with --list-password-file";
        return exit_code::AuthFailed;
    }
    std::string utf8;
    if (!ReadPasswordFile(listPasswordFile, utf8, error))
        return exit_code::Usage;
    if (!list.Unlock(*Utf8ToCp1251(utf8))) {
        // The window's text for a list password that does not open the list.
        error = "Неверный пароль! (or " + list.file_path() + " is damaged)";
        return exit_code::AuthFailed;
    }
    return exit_code::Done;
}

}  // namespace tavik::cli
