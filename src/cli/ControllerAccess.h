#pragma once
// The address book as the command line opens it: idList.ini in the program folder, unlocked with the
// password in --list-password-file when it is protected.

#include <string>

#include "core/access/ControllerList.h"

namespace tavik::cli {

// Loads the list and unlocks it when needed. An exit code (Done, Usage for a file that cannot be read,
// AuthFailed for a missing or wrong list password), with error set when it is not Done.
int OpenControllerList(ControllerList& list, const std::string& listPasswordFile, std::string& error);

}  // namespace tavik::cli
