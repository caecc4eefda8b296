#pragma once
// What tavikctl says when its command line does not parse: in the run's language, as what was expected.

#include <CLI/CLI.hpp>
#include <string>
#include <vector>

namespace tavik::cli {

// The line that explains why app could not parse args (without "tavikctl: ").
std::string ParseFailureText(CLI::App& app, const CLI::ParseError& e, const std::vector<std::string>& args);

}  // namespace tavik::cli
