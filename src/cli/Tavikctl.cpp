#include "cli/Tavikctl.h"

#include <CLI/CLI.hpp>
#include <csignal>
#include <sstream>

#include "TavikVersion.h"
#include "cli/CliTexts.h"
#include "cli/CommandLine.h"
#include "cli/ExitCode.h"
#include "cli/ParseErrors.h"
#include "core/data/Settings.h"

namespace tavik::cli {
namespace {

// The language the run speaks: --lang, else the locale. Looked at before the command line is parsed, so
// that what the parser finds wrong is said in it too.
Language RunLanguage(const std::vector<std::string>& args, const CliEnvironment& env) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--")
            break;
        std::optional<Language> given;
        if (args[i] == "--lang" && i + 1 < args.size())
            given = ParseLanguage(args[i + 1]);
        else if (args[i].rfind("--lang=", 0) == 0)
            given = ParseLanguage(std::string_view(args[i]).substr(7));
        if (given)
            return *given;
    }
    return LanguageOfLocale(env.environment);
}

// --help's columns counted in characters, not bytes: a Russian word takes half the bytes' width.
class HelpFormatter : public CLI::Formatter {
  public:
    std::string make_option(const CLI::Option* option, bool positional) const override {
        const std::string name = "  " + make_option_name(option, positional) + make_option_opts(option);
        const std::string description = make_option_desc(option);
        const std::size_t width = Characters(name);
        std::string line = name + std::string(width < column_width_ ? column_width_ - width : 0, ' ');
        if (!description.empty()) {
            if (width >= column_width_)
                line += "\n" + std::string(column_width_, ' ');
            for (const char c : description) {
                line += c;
                if (c == '\n')
                    line += std::string(column_width_, ' ');
            }
        }
        return line + "\n";
    }

  private:
    static std::size_t Characters(const std::string& text) {
        std::size_t n = 0;
        for (const char c : text)
            n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        return n;
    }
};

// --help's own words in the run's language: its headings, the kinds of value, the help flag. Set before
// the subcommands are added, which take the formatter and the help flag from the program.
void SpeakTheRunsLanguage(CLI::App& app) {
    auto format = std::make_shared<HelpFormatter>();
    app.formatter(format);
    for (const Text label :
         {Text("Usage"), Text("OPTIONS"), Text("SUBCOMMAND"), Text("SUBCOMMANDS"), Text("Positionals"),
          Text("REQUIRED"), Text("TEXT"), Text("INT"), Text("UINT"), Text("FLOAT")})
        format->label(label.In(Language::English), label.Format());
    app.option_defaults()->group(Say("Options"));
    app.set_help_flag("-h,--help", Say("Print this help message and exit"));
}

// Every subcommand is listed under the heading of the run's language.
void NameTheCommands(CLI::App& app) {
    for (CLI::App* sub : app.get_subcommands([](CLI::App*) { return true; })) {
        sub->group(Say("Subcommands"));
        if (CLI::Option* help = sub->get_help_ptr())
            help->group(Say("Options"));
        NameTheCommands(*sub);
    }
}

// The options every command understands.
void AddCommonOptions(CLI::App& app, CliOptions& o, std::string& language) {
    app.set_version_flag("--version", std::string("tavikctl ") + kTavikVersion,
                         Say("print the version and exit"));
    app.add_option("--lang", language, Say("en or ru: the language of the messages (default: the locale's)"));
    app.add_option("--port", o.port, Say("COMn or a device path (default: the settings' port)"));
    app.add_option("--data-dir", o.dataDir, Say("the program folder (settings, idList.ini, log_air.txt)"));
    app.add_flag("--json", o.json, Say("machine-readable output"));
    app.add_flag("--trace", o.trace, Say("frame trace on standard error (never key material)"));
    app.add_option("--password-file", o.passwordFile, Say("the local modem's password (UTF-8)"));
    app.add_option("--remote", o.remote, Say("work with the remote modem of this ID (hexadecimal)"));
    app.add_option("--remote-password-file", o.remotePasswordFile, Say("the remote modem's password"));
    app.add_option("--retries", o.retries, Say("attempts over the air, 3 to 7 (default: settings)"));
    app.add_option(
        "--resends", o.resends,
        Say("times a request to the local modem goes out again when the line lost it or its answer, 0 "
            "to %s (default: settings' Resends, else %s)",
            {std::to_string(kMaxResends), std::to_string(kDefaultResends)}));
    app.add_option("--air-timeout", o.airTimeout,
                   Say("answer time-out over the air, 0.1 to 5.0 s (default: settings)"));
    app.add_option("--controller", o.controller,
                   Say("take the remote ID and password from the address book"));
    app.add_option("--list-password-file", o.listPasswordFile, Say("the address book's password"));
    app.add_flag("--wait-busy", o.waitBusy,
                 Say("when the local modem is busy with another remote session, wait for it to end"));
}

}  // namespace

int RunTavikctl(const std::vector<std::string>& args, CliEnvironment& env) {
    SetLanguage(RunLanguage(args, env));
    CliOptions o;
    std::string language;
    CLI::App app{Say("tavikctl: the configurator's jobs from the command line"), "tavikctl"};
    app.require_subcommand(1);
    app.fallthrough();
    SpeakTheRunsLanguage(app);
    AddCommonOptions(app, o, language);
    CommandContext c{env, o};
    CommandLine line(app, c);
    for (const auto add : {AddModemCommands, AddProfileCommands, AddAccessCommands, AddServiceCommands,
                           AddTestTxCommands, AddControllerCommands, AddFleetCommands, AddNetCommands})
        add(line);
    NameTheCommands(app);

    // The parser takes the words last first: it pops them off the back of the vector as it goes.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::ParseError& e) {
        if (e.get_exit_code() != 0)
            return Failure(c, exit_code::Usage, ParseFailureText(app, e, args));
        // --help and --version.
        std::ostringstream out, err;
        app.exit(e, out, err);
        env.out << out.str();
        env.err << err.str();
        return exit_code::Done;
    }
    if (!language.empty() && !ParseLanguage(language))
        return Failure(c, exit_code::Usage, Say("--lang takes en or ru, not \"%s\"", {language}));
    if (!o.airTimeout.empty() && o.remote.empty() && o.controller.empty())
        return Failure(c, exit_code::Usage, Say("--air-timeout belongs to --remote or --controller"));
    const int result = line.RunChosen();
    if (env.interrupted && *env.interrupted) {
        // Whatever the command made of it, it was stopped: the script is told so.
        const int signal = env.interruptSignal ? env.interruptSignal->load() : 0;
        env.err << "tavikctl: " << Say("interrupted") << "\n";
        return signal == SIGTERM ? exit_code::Terminated : exit_code::Interrupted;
    }
    return result;
}

}  // namespace tavik::cli
