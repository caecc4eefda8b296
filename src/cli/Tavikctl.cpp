#include "cli/Tavikctl.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <csignal>
#include <functional>
#include <sstream>

#include "TavikVersion.h"
#include "cli/CliTexts.h"
#include "cli/Commands.h"
#include "cli/ExitCode.h"
#include "core/data/Settings.h"

namespace tavik::cli {
namespace {

CLI::App* Subcommand(CLI::App* at, const std::string& word) {
    const auto found = at->get_subcommands([&](CLI::App* s) { return s->check_name(word); });
    return found.empty() ? nullptr : found.front();
}

// The word where the command line stopped making sense: the first one that is not a subcommand where a
// subcommand was expected. Options and their values are stepped over. Empty when every word was known.
std::string UnknownWord(CLI::App& app, const std::vector<std::string>& args, std::string& where) {
    CLI::App* at = &app;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& word = args[i];
        if (word == "--")
            break;
        if (word.size() > 1 && word[0] == '-') {
            if (word.find('=') != std::string::npos)
                continue;
            for (CLI::App* a = at; a; a = a->get_parent()) {
                if (const CLI::Option* o = a->get_option_no_throw(word)) {
                    if (o->get_items_expected_min() > 0)
                        ++i;
                    break;
                }
            }
            continue;
        }
        if (at->get_require_subcommand_min() == 0)
            return {};
        CLI::App* sub = Subcommand(at, word);
        if (!sub) {
            where = at == &app ? std::string() : at->get_name();
            return word;
        }
        at = sub;
    }
    return {};
}

// The subcommands the parse got to, from the top: "profile write", or empty.
CLI::App* Deepest(CLI::App& app, std::string& path) {
    CLI::App* at = &app;
    for (;;) {
        const auto chosen = at->get_subcommands();
        if (chosen.empty())
            return at;
        at = chosen.front();
        path += (path.empty() ? "" : " ") + at->get_name();
    }
}

const CLI::Option* FindOption(CLI::App* at, const std::string& name) {
    for (; at; at = at->get_parent()) {
        if (const CLI::Option* o = at->get_option_no_throw(name))
            return o;
        for (const CLI::Option* o : at->get_options())
            if (o->get_name() == name || o->check_name(name))
                return o;
    }
    return nullptr;
}

std::string Trim(std::string text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\n'))
        text.pop_back();
    return text;
}

// What the parser found wrong, said as what was expected instead.
std::string ParseErrorText(CLI::App& app, const CLI::ParseError& e) {
    std::string path;
    CLI::App* at = Deepest(app, path);
    const std::string command = "tavikctl" + (path.empty() ? std::string() : " " + path);
    const std::string help = command + " --help";
    const std::string what = Trim(e.what());
    // An option's description is English (--help's); a positional one names its value (FILE.tvk) in any
    // language.
    const auto described = [&](const std::string& name) {
        const CLI::Option* o = FindOption(at, name);
        if (!o || (name.rfind("-", 0) == 0 && CurrentLanguage() != Language::English))
            return std::string();
        return o->get_description();
    };
    if (dynamic_cast<const CLI::RequiredError*>(&e)) {
        if (what.rfind("A subcommand", 0) == 0) {
            std::string names;
            for (const CLI::App* sub : at->get_subcommands([](CLI::App*) { return true; }))
                names += (names.empty() ? "" : ", ") + sub->get_name();
            return Say("%s needs one of its commands: %s", {command, names});
        }
        const std::string tail = " is required";
        if (what.size() > tail.size() && what.compare(what.size() - tail.size(), tail.size(), tail) == 0) {
            const std::string name = what.substr(0, what.size() - tail.size());
            const std::string description = described(name);
            const std::string expected = name.rfind("-", 0) != 0 ? (description.empty() ? name : description)
                                         : description.empty()   ? name
                                                                 : name + " (" + description + ")";
            return Say("%s expects %s; %s shows what it takes", {command, expected, help});
        }
    }
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&e)) {
        const std::string name = what.substr(0, what.find(':'));
        if (FindOption(at, name)) {
            const std::string description = described(name);
            return description.empty() ? Say("%s needs a value after it", {name})
                                       : Say("%s needs a value after it: %s", {name, description});
        }
    }
    if (dynamic_cast<const CLI::ConversionError*>(&e)) {
        const std::string lead = "Could not convert: ";
        const std::size_t equals = what.find(" = ");
        if (what.rfind(lead, 0) == 0 && equals != std::string::npos) {
            const std::string name = what.substr(lead.size(), equals - lead.size());
            const std::string value = what.substr(equals + 3);
            const CLI::Option* o = FindOption(at, name);
            const std::string type = o ? o->get_type_name() : std::string();
            const std::string kind = type == "INT" || type == "UINT" ? Say("a whole number")
                                     : type == "FLOAT"               ? Say("a number")
                                                                     : Say("a value");
            const std::string description = described(name);
            return description.empty()
                       ? Say("%s expects %s, not \"%s\"", {name, kind, value})
                       : Say("%s expects %s, not \"%s\": %s", {name, kind, value, description});
        }
    }
    if (dynamic_cast<const CLI::ExtrasError*>(&e)) {
        const std::size_t colon = what.find(": ");
        const std::string extra = colon == std::string::npos ? what : what.substr(colon + 2);
        return Say("%s does not take \"%s\"; %s shows what it takes", {command, extra, help});
    }
    return what;
}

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

}  // namespace

int RunTavikctl(const std::vector<std::string>& args, CliEnvironment& env) {
    SetLanguage(RunLanguage(args, env));
    CliOptions o;
    std::string language;
    CLI::App app{"tavikctl: the configurator's jobs from the command line", "tavikctl"};
    app.require_subcommand(1);
    app.fallthrough();
    app.set_version_flag("--version", std::string("tavikctl ") + kTavikVersion, "print the version and exit");
    app.add_option("--lang", language, "en or ru: the language of the messages (default: the locale's)");
    app.add_option("--port", o.port, "COMn or a device path (default: the settings' port)");
    app.add_option("--data-dir", o.dataDir, "the program folder (settings, idList.ini, log_air.txt)");
    app.add_flag("--json", o.json, "machine-readable output");
    app.add_flag("--trace", o.trace, "frame trace on standard error (never key material)");
    app.add_option("--password-file", o.passwordFile, "the local modem's password (UTF-8)");
    app.add_option("--remote", o.remote, "work with the remote modem of this ID (hexadecimal)");
    app.add_option("--remote-password-file", o.remotePasswordFile, "the remote modem's password");
    app.add_option("--retries", o.retries, "attempts over the air, 3 to 7 (default: settings)");
    app.add_option("--resends", o.resends,
                   "times a request to the local modem goes out again when the line lost it or its answer, "
                   "0 to 20 (default: settings' Resends, else " +
                       std::to_string(kDefaultResends) + ")");
    app.add_option("--air-timeout", o.airTimeout,
                   "answer time-out over the air, 0.1 to 5.0 s (default: settings)");
    app.add_option("--controller", o.controller, "take the remote ID and password from the address book");
    app.add_option("--list-password-file", o.listPasswordFile, "the address book's password");
    app.add_flag("--wait-busy", o.waitBusy,
                 "when the local modem is busy with another remote session, wait for it to end");

    CommandContext c{env, o};
    std::function<int()> run;
    const auto on = [&](CLI::App* sub, std::function<int()> f) { sub->callback([&run, f] { run = f; }); };

    on(app.add_subcommand("ports", "the COM numbers with their device paths"), [&] { return RunPorts(c); });
    on(app.add_subcommand("scan", "which ports have a modem that answers"), [&] { return RunScan(c); });
    on(app.add_subcommand("info", "version, ID, clock, temperature, statistics, last remote session"),
       [&] { return RunInfo(c); });

    std::string file, file2, output, base, idText;
    PlanOptions planOptions;
    std::vector<std::string> assignments;
    ProfileWriteOptions writeOptions;
    CLI::App* profile = app.add_subcommand("profile", "read, write, show, compare and edit profiles");
    profile->require_subcommand(1);
    {
        CLI::App* s = profile->add_subcommand("read", "read the modem's profile");
        s->add_option("-o,--output", output, "save it to FILE.tvk (else show it)");
        on(s, [&] { return RunProfileRead(c, output); });
        s = profile->add_subcommand("write", "write a profile file over the modem's and verify it");
        s->add_option("file", file, "FILE.tvk")->required();
        s->add_flag("--force", writeOptions.force,
                    "write values that the pages would refuse, and a working frequency in another band");
        s->add_flag("--dry-run", writeOptions.dryRun, "only show what would change");
        on(s, [&] { return RunProfileWrite(c, file, writeOptions); });
        s = profile->add_subcommand("show", "every field in the units of the pages");
        s->add_option("file", file, "FILE.tvk (default: the modem's profile)");
        on(s, [&] { return RunProfileShow(c, file); });
        s = profile->add_subcommand("diff", "fields that differ between two profiles");
        s->add_option("a", file, "FILE.tvk or modem")->required();
        s->add_option("b", file2, "FILE.tvk or modem")->required();
        on(s, [&] { return RunProfileDiff(c, file, file2); });
        s = profile->add_subcommand("export", "the readable Name = value form");
        s->add_option("file", file, "FILE.tvk or modem")->required();
        s->add_option("-o,--output", output, "write the text to FILE (else standard output)");
        on(s, [&] { return RunProfileExport(c, file, output); });
        s = profile->add_subcommand("import", "a profile file from the readable form");
        s->add_option("text", file, "the text file")->required();
        s->add_option("-o,--output", output, "FILE.tvk to write")->required();
        s->add_option("--base", base, "FILE.tvk that gives the fields the text leaves out");
        on(s, [&] { return RunProfileImport(c, file, output, base); });
        s = profile->add_subcommand("set", "change fields of the modem's profile");
        s->add_option("assignments", assignments, "NAME=VALUE ...")->required();
        s->add_flag("--force", writeOptions.force,
                    "also a working frequency in another band than the modem's");
        on(s, [&] { return RunProfileSet(c, assignments, writeOptions.force); });
        s = profile->add_subcommand("backups", "the profiles kept before each change of a modem");
        s->add_option("--id", idText, "only the modem of this ID (hexadecimal)");
        on(s, [&] { return RunProfileBackups(c, idText); });
        s = profile->add_subcommand("restore", "write a backup back to its modem (plan, then apply)");
        s->add_option("file", file, "a backup FILE.tvk")->required();
        s->add_flag("--yes", planOptions.yes, "write without asking");
        s->add_flag("--dry-run", planOptions.dryRun, "only show the plan");
        s->add_flag("--force", planOptions.force,
                    "also a working frequency in another band than the modem's");
        on(s, [&] { return RunProfileRestore(c, file, planOptions); });
    }
    {
        CLI::App* s = app.add_subcommand(
            "apply", "bring the modem to the fields of a text file (profile export form): plan, then apply");
        s->add_option("desired", file, "DESIRED.txt")->required();
        s->add_flag("--yes", planOptions.yes, "write without asking");
        s->add_flag("--dry-run", planOptions.dryRun, "only show the plan");
        s->add_flag("--force", planOptions.force,
                    "also a working frequency in another band than the modem's");
        on(s, [&] { return RunApply(c, file, planOptions); });
    }

    std::string newPasswordFile;
    CLI::App* password = app.add_subcommand("password", "the modem's access password");
    password->require_subcommand(1);
    {
        CLI::App* s = password->add_subcommand("set", "set or change it (typed twice, or from a file)");
        s->add_option("--new-password-file", newPasswordFile, "the new password (UTF-8)");
        on(s, [&] { return RunPasswordSet(c, newPasswordFile); });
        on(password->add_subcommand("remove", "remove it"), [&] { return RunPasswordRemove(c); });
    }
    on(app.add_subcommand("reboot", "restart a remote modem"), [&] { return RunReboot(c); });

    CLI::App* firmware = app.add_subcommand("firmware", "firmware images and updates");
    firmware->require_subcommand(1);
    {
        CLI::App* s = firmware->add_subcommand("check", "whether an image is valid, and its version");
        s->add_option("image", file, "IMAGE.prg")->required();
        on(s, [&] { return RunFirmwareCheck(c, file); });
        s = firmware->add_subcommand("update", "update the modem (resumes an interrupted transfer)");
        s->add_option("image", file, "IMAGE.prg")->required();
        on(s, [&] { return RunFirmwareUpdate(c, file); });
    }

    JournalOptions journalOptions;
    CLI::App* journal = app.add_subcommand("journal", "the air journal");
    journal->require_subcommand(1);
    for (const char* name : {"read", "follow"}) {
        const bool follow = std::string(name) == "follow";
        CLI::App* s = journal->add_subcommand(
            name, follow ? "follow the journal until Ctrl-C" : "read the whole journal");
        s->add_option("--log", journalOptions.logFile, "also write the journal window's log lines to FILE");
        s->add_flag("--csv", journalOptions.csv, "comma-separated rows");
        s->add_option("--rows", journalOptions.rows, "stop after N rows");
        on(s, [&, follow] {
            return follow ? RunJournalFollow(c, journalOptions) : RunJournalRead(c, journalOptions);
        });
    }

    std::string serial, code, date, text;
    int note = 0;
    CLI::App* ident = app.add_subcommand("ident", "the modem's identification");
    ident->require_subcommand(1);
    {
        on(ident->add_subcommand("read", "serial number, tuner code and date"),
           [&] { return RunIdentRead(c); });
        CLI::App* s = ident->add_subcommand("write", "write the identification");
        s->add_option("serial", serial, "SERIAL")->required();
        s->add_option("code", code, "tuner CODE")->required();
        s->add_option("date", date, "DATE as DD.MM.YYYY")->required();
        on(s, [&] { return RunIdentWrite(c, serial, code, date); });
    }
    CLI::App* notes = app.add_subcommand("notes", "the repair notes");
    notes->require_subcommand(1);
    {
        CLI::App* s = notes->add_subcommand("read", "read note N (1 to 7) or all");
        s->add_option("n", note, "N");
        on(s, [&] { return RunNotesRead(c, note); });
        s = notes->add_subcommand("write", "write note N");
        s->add_option("n", note, "N")->required();
        s->add_option("text", text, "TEXT")->required();
        on(s, [&] { return RunNotesWrite(c, note, text); });
    }

    TestTxOptions testTx;
    {
        CLI::App* s = app.add_subcommand(
            "test-tx", "key the transmitter with a test pattern; switched off at the end or on Ctrl-C");
        s->add_option("--power", testTx.power,
                      "the power level in watts: 0.25 0.50 1.00 1.50 2.00 2.50 3.00 3.50")
            ->required();
        s->add_option("--seconds", testTx.seconds, "how long, 1 to 3600 (default 15)");
        s->add_option("--pattern", testTx.pattern, "zeros, ones, alternating (default) or 0xHHHHHHHH");
        on(s, [&] { return RunTestTx(c, testTx); });
    }
    on(app.add_subcommand("calibrate", "search the transmitter's phase and gain registers and set them"),
       [&] { return RunCalibrate(c); });

    bool showPasswords = false, removeListPassword = false;
    std::string name, entryPasswordFile;
    ControllerEdit edit;
    CLI::App* controllers = app.add_subcommand("controllers", "the address book (idList.ini)");
    controllers->require_subcommand(1);
    {
        CLI::App* s = controllers->add_subcommand("list", "the entries");
        s->add_flag("--show-passwords", showPasswords, "show the stored passwords too");
        on(s, [&] { return RunControllersList(c, showPasswords); });
        s = controllers->add_subcommand("add", "add an entry");
        s->add_option("name", name, "NAME")->required();
        s->add_option("id", idText, "ID (hexadecimal)")->required();
        s->add_option("--entry-password-file", entryPasswordFile, "the controller's password");
        on(s, [&] { return RunControllersAdd(c, name, idText, entryPasswordFile); });
        s = controllers->add_subcommand("edit", "change an entry");
        s->add_option("name", name, "NAME")->required();
        s->add_option("--name", edit.newName, "new name");
        s->add_option("--id", edit.newId, "new ID");
        s->add_option("--entry-password-file", edit.entryPasswordFile, "new password of the controller");
        s->add_flag("--no-password", edit.noPassword, "the controller has no password");
        on(s, [&] { return RunControllersEdit(c, name, edit); });
        s = controllers->add_subcommand("remove", "remove an entry");
        s->add_option("name", name, "NAME")->required();
        on(s, [&] { return RunControllersRemove(c, name); });
        s = controllers->add_subcommand("password", "set or remove the list's own password");
        s->add_option("--new-password-file", newPasswordFile, "the new list password");
        s->add_flag("--remove", removeListPassword, "remove the list password");
        on(s, [&] { return RunControllersPassword(c, newPasswordFile, removeListPassword); });
    }

    FleetOptions fleetOptions;
    CLI::App* fleet = app.add_subcommand(
        "fleet",
        "one job over many remote modems of the address book, one at a time through the local modem");
    fleet->require_subcommand(1);
    {
        const auto select = [&](CLI::App* s) {
            s->add_option("--controllers", fleetOptions.controllers, "only these names of the list: A,B");
            s->add_option("--ids", fleetOptions.ids, "these IDs (hexadecimal): 2,3A");
        };
        CLI::App* s = fleet->add_subcommand("info", "reach every modem: version and result");
        select(s);
        on(s, [&] { return RunFleetInfo(c, fleetOptions); });
        s = fleet->add_subcommand("apply", "apply DESIRED.txt to every modem");
        select(s);
        s->add_option("desired", file, "DESIRED.txt")->required();
        s->add_flag("--yes", fleetOptions.plan.yes, "write without asking");
        s->add_flag("--dry-run", fleetOptions.plan.dryRun, "only show the plans");
        s->add_flag("--force", fleetOptions.plan.force,
                    "also a working frequency in another band than each modem's");
        on(s, [&] { return RunFleetApply(c, file, fleetOptions); });
        CLI::App* fw = fleet->add_subcommand("firmware", "firmware of every modem");
        fw->require_subcommand(1);
        s = fw->add_subcommand("update", "update every modem not yet on the image's version (resumes)");
        select(s);
        s->add_option("image", file, "IMAGE.prg")->required();
        on(s, [&] { return RunFleetFirmwareUpdate(c, file, fleetOptions); });
    }

    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::ParseError& e) {
        if (e.get_exit_code() == 0) {
            // --help and --version.
            std::ostringstream out, err;
            app.exit(e, out, err);
            env.out << out.str();
            env.err << err.str();
            return exit_code::Done;
        }
        std::string where;
        const std::string unknown = UnknownWord(app, args, where);
        if (!unknown.empty()) {
            env.err << "tavikctl: "
                    << (where.empty()
                            ? Say("\"%s\" is not a command; run tavikctl --help for the list", {unknown})
                            : Say("\"%s\" is not a command of %s; run tavikctl %s --help for the list",
                                  {unknown, where, where}))
                    << "\n";
            return exit_code::Usage;
        }
        env.err << "tavikctl: " << ParseErrorText(app, e) << "\n";
        return exit_code::Usage;
    }
    if (!language.empty() && !ParseLanguage(language)) {
        env.err << "tavikctl: " << Say("--lang takes en or ru, not \"%s\"", {language}) << "\n";
        return exit_code::Usage;
    }
    if (!o.airTimeout.empty() && o.remote.empty() && o.controller.empty()) {
        env.err << "tavikctl: " << Say("--air-timeout belongs to --remote or --controller") << "\n";
        return exit_code::Usage;
    }
    if (!run)
        return exit_code::Usage;
    const int result = run();
    if (env.interrupted && *env.interrupted) {
        // Whatever the command made of it, it was stopped: the script is told so.
        const int signal = env.interruptSignal ? env.interruptSignal->load() : 0;
        env.err << "tavikctl: " << Say("interrupted") << "\n";
        return signal == SIGTERM ? exit_code::Terminated : exit_code::Interrupted;
    }
    return result;
}

}  // namespace tavik::cli
