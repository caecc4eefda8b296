/*
 * Turns CLI11's parse exceptions into one line in the run's language. ParseFailureText first walks
 * the raw arguments for a word that names no subcommand where one is required, and that answer
 * wins. If there is none, ParseErrorText finds how deep the parse got among the subcommands,
 * matches the exception's type and its English message, and rewords it using the option's --help
 * description. Anything it cannot match is passed through inside a generic sentence.
 */
#include "cli/ParseErrors.h"

#include "cli/CliTexts.h"

namespace tavik::cli {
namespace {

// check_name matches a name or an alias, and the first match is taken.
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
        // After "--" every word is an argument, so nothing further can be an unknown command.
        if (word == "--")
            break;
        if (word.size() > 1 && word[0] == '-') {
            // An option written as --name=value carries its own value, so there is nothing to step
            // over.
            if (word.find('=') != std::string::npos)
                continue;
            // Options of the current command or of any parent are looked up. One that expects a
            // value also skips the next word, so in "--csv out.csv" the word out.csv is not taken
            // for a command. Unknown options are stepped over.
            for (CLI::App* a = at; a; a = a->get_parent()) {
                if (const CLI::Option* o = a->get_option_no_throw(word)) {
                    if (o->get_items_expected_min() > 0)
                        ++i;
                    break;
                }
            }
            continue;
        }
        // A command that needs no subcommand may take the word as its own argument, so the walk
        // cannot blame it.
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
        // Follows the first chosen subcommand down each level and builds the path with spaces, for
        // example "net" then "net survey".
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
        // The scan catches spellings that get_option_no_throw does not find by that name. The
        // climb through parents finds options defined on an outer command.
        for (const CLI::Option* o : at->get_options())
            if (o->get_name() == name || o->check_name(name))
                return o;
    }
    return nullptr;
}

std::string Trim(std::string text) {
    // The parser's messages can end in spaces or a newline, which would otherwise land inside the
    // quoted text.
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
    // An option's description is --help's, in the run's language.
    const auto described = [&](const std::string& name) {
        const CLI::Option* o = FindOption(at, name);
        return o ? o->get_description() : std::string();
    };
    if (dynamic_cast<const CLI::RequiredError*>(&e)) {
        // Lists every subcommand of the deepest command reached, not only the chosen ones, because
        // the filter accepts all of them.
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
            // A name without a leading '-' is a positional, which its description alone explains.
            // An option keeps its name with the description in brackets. Either way the name
            // stands alone when there is no description.
            const std::string expected = name.rfind("-", 0) != 0 ? (description.empty() ? name : description)
                                         : description.empty()   ? name
                                                                 : name + " (" + description + ")";
            return Say("%s expects %s; %s shows what it takes", {command, expected, help});
        }
    }
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&e)) {
        // The option name is the text before the first ':'. If no option has that name, the
        // generic sentence at the end is used.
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
            // The type name decides the wording. For example, "Could not convert: --count = ten"
            // on an INT or UINT option says that --count expects a whole number, not "ten".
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
        // The extra words are the text after the first ": ", or the whole message when there is
        // none.
        const std::string extra = colon == std::string::npos ? what : what.substr(colon + 2);
        return Say("%s does not take \"%s\"; %s shows what it takes", {command, extra, help});
    }
    // What the parser said in its own words, which are English.
    return Say("%s: the command line does not parse (%s); %s shows what it takes", {command, what, help});
}

}  // namespace

std::string ParseFailureText(CLI::App& app, const CLI::ParseError& e, const std::vector<std::string>& args) {
    std::string where;
    const std::string unknown = UnknownWord(app, args, where);
    // An unknown command word explains the failure better than the exception it led to, so it is
    // checked first.
    if (unknown.empty())
        return ParseErrorText(app, e);
    return where.empty() ? Say("\"%s\" is not a command; run tavikctl --help for the list", {unknown})
                         : Say("\"%s\" is not a command of %s; run tavikctl %s --help for the list",
                               {unknown, where, where});
}

}  // namespace tavik::cli
