#include "cli/CommandLine.h"

#include "cli/ExitCode.h"

namespace tavik::cli {

int Failure(CommandContext& c, int code, const std::string& text) {
    c.env.err << "tavikctl: " << text << "\n";
    return code;
}

CLI::App* CommandLine::Group(CLI::App* parent, const std::string& name, const std::string& description) {
    CLI::App* group = parent->add_subcommand(name, description);
    group->require_subcommand(1);
    return group;
}

void CommandLine::On(CLI::App* command, std::function<int(CommandContext&)> run) {
    // The parser calls back the command it chose once the whole line has parsed.
    command->callback([this, run = std::move(run)] { chosen_ = run; });
}

int CommandLine::RunChosen() {
    return chosen_ ? chosen_(context_) : exit_code::Usage;
}

}  // namespace tavik::cli
