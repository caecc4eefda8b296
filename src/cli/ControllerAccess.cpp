#include "cli/ControllerAccess.h"

#include "cli/ExitCode.h"
#include "cli/PasswordText.h"
#include "core/protocol/Cp1251.h"

namespace tavik::cli {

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
        case ControllerList::LoadResult::Locked:
            break;
    }
    if (listPasswordFile.empty()) {
        error = "the controller list is protected: give its password with --list-password-file";
        return exit_code::AuthFailed;
    }
    std::string utf8;
    if (!ReadPasswordFile(listPasswordFile, utf8, error))
        return exit_code::Usage;
    if (!list.Unlock(*Utf8ToCp1251(utf8))) {
        // The window's text for a list password that does not open the list.
        error = "Неверный пароль!";
        return exit_code::AuthFailed;
    }
    return exit_code::Done;
}

}  // namespace tavik::cli
