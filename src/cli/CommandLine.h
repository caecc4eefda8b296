#pragma once
// How a family of tavikctl's commands joins the command line: it adds its subcommands, each with options
// and arguments of its own, and says what runs when one of them is chosen. The program assembles the
// families and parses; the family of the chosen command runs it.

#include <CLI/CLI.hpp>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cli/Commands.h"

namespace tavik::cli {

class CommandLine {
  public:
    CommandLine(CLI::App& app, CommandContext& context) : app_(app), context_(context) {}
    CommandLine(const CommandLine&) = delete;
    CommandLine& operator=(const CommandLine&) = delete;

    CLI::App& App() { return app_; }

    // A subcommand of parent that only groups others (profile, password, ...): one of them is needed.
    CLI::App* Group(CLI::App* parent, const std::string& name, const std::string& description);

    // Where one subcommand keeps its options and arguments until it runs. A value of its own for each
    // subcommand: what one subcommand was given never reaches another.
    template <typename Values>
    Values& Keep() {
        auto values = std::make_shared<Values>();
        kept_.push_back(values);
        return *values;
    }

    // What runs when command is the one chosen.
    void On(CLI::App* command, std::function<int(CommandContext&)> run);

    // The chosen command's exit code; Usage when the parse chose none.
    int RunChosen();

  private:
    CLI::App& app_;
    CommandContext& context_;
    std::vector<std::shared_ptr<void>> kept_;
    std::function<int(CommandContext&)> chosen_;
};

// The families, in the order --help lists them.
void AddModemCommands(CommandLine& line);       // ports, scan, info
void AddProfileCommands(CommandLine& line);     // profile ..., apply
void AddAccessCommands(CommandLine& line);      // password ..., reboot
void AddServiceCommands(CommandLine& line);     // firmware, journal, ident, notes
void AddTestTxCommands(CommandLine& line);      // test-tx, calibrate
void AddControllerCommands(CommandLine& line);  // controllers ... (the address book)
void AddFleetCommands(CommandLine& line);       // fleet ...
void AddNetCommands(CommandLine& line);         // net survey, net test

}  // namespace tavik::cli
