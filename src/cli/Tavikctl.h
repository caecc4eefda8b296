#pragma once
// tavikctl's command line: the options, the subcommands and their dispatch. main() gives it the real
// environment; tests give it the simulated one.

#include <string>
#include <vector>

#include "cli/CliEnvironment.h"

namespace tavik::cli {

// args without the program name. The exit code.
int RunTavikctl(const std::vector<std::string>& args, CliEnvironment& env);

}  // namespace tavik::cli
