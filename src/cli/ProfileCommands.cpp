// profile read, write, show, diff, export, import and set.
#include <array>
#include <memory>
#include <vector>

#include "cli/CliTexts.h"
#include "cli/CommandLine.h"
#include "cli/CommandSession.h"
#include "cli/Commands.h"
#include "cli/ExitCode.h"
#include "cli/JsonWriter.h"
#include "cli/ProfilePlan.h"
#include "cli/ProfileText.h"
#include "core/data/AtomicFile.h"
#include "core/data/ProfileFile.h"
#include "core/protocol/Commands.h"

namespace tavik::cli {
namespace {

// The source name LoadSource takes as the connected modem rather than a file path. The match is
// exact, so a file with that very name is reached only through a path such as "./modem".
constexpr char kModem[] = "modem";

// The record a text form becomes: its own name with .tvk for .txt or any other ending, never itself.
std::string ImportedName(const std::string& textFile) {
    // The ending is the text after the last dot, but only when that dot lies in the last path
    // component and is not its first character. "dir/p.txt" has one; "a.b/c" and "dir/.p" have
    // none and keep their whole name as the stem.
    const auto slash = textFile.find_last_of('/');
    const auto dot = textFile.find_last_of('.');
    const bool hasEnding = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
    const std::string stem = hasEnding ? textFile.substr(0, dot) : textFile;
    // A file already carrying the record extension gets ".imported" before it, so the suggestion
    // never names the text file itself. "dir/p.txt" becomes "dir/p" plus the extension; "p" plus
    // the extension becomes "p.imported" plus the extension.
    if (hasEnding && textFile.substr(dot) == kProfileFileExtension)
        return stem + ".imported" + kProfileFileExtension;
    return stem + kProfileFileExtension;
}

// Looks at a file before any of its values is taken: the text form is refused (it is no record), and a
// file that is no whole record is said to be one, with what stands in for the bytes it lacks.
int LookAtFile(CommandContext& c, const std::string& path, Text rest) {
    // Only an unreadable file or the text form stop the command here. A size that is no whole
    // record only warns below.
    const ProfileFileLook look = LookAtProfileFile(path);
    if (!look.result)
        return Failure(c, exit_code::Usage,
                       Say("cannot read the profile %s: %s", {path, SayFileResult(look.result)}));
    // The refusal carries the exact import command, with a suggested output name, that turns the
    // text into a record.
    if (look.textForm)
        return Failure(c, exit_code::Usage,
                       Say("%s holds the \"Name = value\" text of a profile, not a profile record; make one "
                           "of it with: tavikctl profile import %s -o %s",
                           {path, path, ImportedName(path)}));
    // A longer file is cut to kProfileHostSize bytes. A shorter one is completed as the caller's
    // rest text states. In both cases the command goes on and Done is returned.
    if (!look.WholeRecord()) {
        c.env.err << "tavikctl: "
                  << Say("%s holds %s of %s bytes; %s",
                         {path, std::to_string(look.size), std::to_string(kProfileHostSize),
                          look.size > kProfileHostSize
                              ? Say("only the first %s are read", {std::to_string(kProfileHostSize)})
                              : Say(rest)})
                  << "\n";
        // Flushed so the warning reaches the error stream before anything the command prints
        // later.
        c.env.err.flush();
    }
    return exit_code::Done;
}

// The default rest text fits callers that load into a fresh Profile. RunProfileWrite passes its
// own text because it lays the file over the modem's record.
int LoadFile(CommandContext& c, const std::string& path, Profile& profile,
             Text rest = "the rest reads as zero") {
    // LookAtFile returns Done even after a size warning, so only a refusal stops the load.
    if (const int looked = LookAtFile(c, path, rest); looked != exit_code::Done)
        return looked;
    const FileResult r = LoadProfileFile(path, profile);
    if (!r)
        return Failure(c, exit_code::Usage, Say("cannot read the profile %s: %s", {path, SayFileResult(r)}));
    return exit_code::Done;
}

// Sends GetProfile and copies the answer's profile only on Done. On failure profile keeps what it
// held, and reporting is left to the caller.
int ReadFromModem(CommandSession& session, Profile& profile) {
    const int r = session.Exchange(flag::GetProfile);
    if (r == exit_code::Done)
        profile = session.Answer().profile_in;
    return r;
}

// The modem's profile or a file's, for show, diff and export.
int LoadSource(CommandContext& c, std::unique_ptr<CommandSession>& session, const std::string& source,
               Profile& profile) {
    // Any source other than the exact word modem is taken as a file path.
    if (source != kModem)
        return LoadFile(c, source, profile);
    // The session is made on first need and kept in the caller's pointer. So "diff modem modem",
    // or any two modem sources in one command, share one started session instead of starting two.
    if (!session) {
        session = std::make_unique<CommandSession>(c.env, c.options);
        const int started = session->Start();
        if (started != exit_code::Done) {
            // Both a failed start and a failed read are reported here, so callers of LoadSource
            // only pass the code on.
            session->ReportFailure();
            return started;
        }
    }
    const int r = ReadFromModem(*session, profile);
    if (r != exit_code::Done)
        session->ReportFailure();
    return r;
}

void PrintProfile(CommandContext& c, const Profile& profile) {
    // JSON is one object keyed by field name, in table order, each entry holding the page text,
    // raw code, unit, label and page.
    if (c.options.json) {
        JsonWriter j;
        j.BeginObject();
        for (const auto& f : ProfileFields()) {
            j.Key(f.name).BeginObject();
            j.Field("value", FieldValueText(f, profile));
            j.Field("code", (long long)f.Get(profile));
            j.Field("unit", f.unit);
            j.Field("label", FieldLabel(f, profile));
            j.Field("page", f.page);
            j.EndObject();
        }
        j.EndObject();
        c.env.out << j.Text();
        return;
    }
    // "-" is a page name no field carries, so the first field always opens a header. Fields with
    // no page, the spare bits, get a fixed header instead of empty brackets.
    std::string page = "-";
    for (const auto& f : ProfileFields()) {
        if (f.page != page) {
            page = std::string(f.page);
            c.env.out << "[" << (page.empty() ? std::string("Прочие биты") : page) << "]\n";
        }
        std::string line = "  " + f.name;
        // Pads the indented name to column 20 with at least one space. "  MYID" (6 characters)
        // gets 14 spaces; a name already 19 characters or longer gets exactly one.
        line.resize(std::max<std::size_t>(line.size() + 1, 20), ' ');
        line += FieldValueText(f, profile);
        if (!f.unit.empty())
            line += " " + std::string(f.unit);
        const std::string label = FieldLabel(f, profile);
        // A label is worth showing only when it says more than the value itself.
        if (!label.empty() && label != FieldValueText(f, profile))
            line += "  (" + label + ")";
        c.env.out << line << "\n";
    }
}

// SetProfile with the record, then GetProfile: the modem must give back all 104 bytes as sent.
int WriteAndVerify(CommandSession& session, const Profile& profile) {
    // WriteProfile's result becomes an exit code through session.Outcome. A failed write stops
    // before any read-back.
    int r = session.Outcome(session.Core().WriteProfile(profile));
    if (r != exit_code::Done)
        return r;
    Profile back;
    r = ReadFromModem(session, back);
    if (r != exit_code::Done)
        return r;
    // The two records are compared as their host byte images, so any differing byte counts as a
    // mismatch, not only a differing field code.
    std::array<uint8_t, kProfileHostSize> sent{}, held{};
    ProfileToHost(profile, sent.data());
    ProfileToHost(back, held.data());
    if (sent != held) {
        // When bytes differ but no field code does, the message names no field. Otherwise it names
        // the first differing field in table order.
        const auto fields = DifferentFields(profile, back);
        return session.Fail(exit_code::Refused,
                            fields.empty() ? Say("the profile read back differs from the one written")
                                           : Say("the profile read back differs from the one written in %s",
                                                 {fields.front()}));
    }
    return exit_code::Done;
}

// A failed save is a usage error naming the path.
int SaveTo(CommandContext& c, const std::string& path, const Profile& profile) {
    const FileResult r = SaveProfileFile(path, profile);
    if (!r)
        return Failure(c, exit_code::Usage, Say("cannot write the profile %s: %s", {path, SayFileResult(r)}));
    return exit_code::Done;
}

}  // namespace

// Reads only from the modem. With an output file the record is saved and nothing is printed.
int RunProfileRead(CommandContext& c, const std::string& outputFile) {
    std::unique_ptr<CommandSession> session;
    Profile profile;
    int r = LoadSource(c, session, kModem, profile);
    if (r != exit_code::Done)
        return r;
    if (!outputFile.empty())
        return SaveTo(c, outputFile, profile);
    PrintProfile(c, profile);
    return exit_code::Done;
}

int RunProfileWrite(CommandContext& c, const std::string& file, const ProfileWriteOptions& w) {
    // The file is looked at before the modem is asked anything.
    std::vector<uint8_t> head;
    // At most one record's worth of bytes is read, enough to see whether the file is empty before
    // any modem traffic.
    const FileResult read = ReadFileHead(file, kProfileHostSize, head);
    if (!read)
        return Failure(c, exit_code::Usage,
                       Say("cannot read the profile %s: %s", {file, SayFileResult(read)}));
    // An empty file is refused outright instead of passing LookAtFile with a short-file warning.
    if (head.empty())
        return Failure(c, exit_code::Usage,
                       Say("%s is empty: it holds no profile; nothing was written", {file}));
    // For write, bytes the file lacks keep the modem's values, because the file is loaded over the
    // record just read.
    constexpr Text kRestFromModem = "the rest stays as the modem has it";
    if (const int looked = LookAtFile(c, file, kRestFromModem); looked != exit_code::Done)
        return looked;

    CommandSession session(c.env, c.options);
    int r = session.Start();
    Profile current;
    // The read runs only when Start succeeded; either failure is reported once below.
    if (r == exit_code::Done)
        r = ReadFromModem(session, current);
    if (r != exit_code::Done) {
        session.ReportFailure();
        return r;
    }
    // The file is laid over what the modem holds: a short file replaces only the bytes it has.
    Profile profile = current;
    // Loading into a copy of current is what lets a short file replace only its leading bytes.
    // current stays untouched for the comparison that follows.
    if (const FileResult loaded = LoadProfileFile(file, profile); !loaded)
        return Failure(c, exit_code::Usage,
                       Say("cannot read the profile %s: %s", {file, SayFileResult(loaded)}));

    // Change lines go to standard output and are flushed before problems and the band warning go
    // to the error stream, so on one terminal they appear in this order.
    const auto changed = DifferentFields(current, profile);
    for (const auto& name : changed)
        c.env.out << ChangeLine(*FindProfileField(name), current, profile) << "\n";
    c.env.out.flush();
    const auto problems = ProblemsSaid(current, profile);
    for (const auto& p : problems)
        c.env.err << "tavikctl: " << p << "\n";
    const auto band = WorkBandChange(current, profile);
    if (band)
        c.env.err << "tavikctl: " << BandChangeSaid(*band) << "\n";
    // Problems or a band change refuse the write unless --force is given. This check comes before
    // --dry-run, so a dry run of such a file also ends with Usage unless forced.
    if ((!problems.empty() || band) && !w.force) {
        c.env.err << "tavikctl: " << Say("%s was not written; --force writes it as it stands", {file})
                  << "\n";
        return exit_code::Usage;
    }
    if (w.dryRun)
        return exit_code::Done;
    // With no differing field there is nothing to send. The modem is left alone and the run
    // succeeds.
    if (changed.empty()) {
        c.env.err << "tavikctl: " << Say("the modem already holds this profile; nothing was written") << "\n";
        return exit_code::Done;
    }
    // The write happens on the same session that read current, so the read-back compares against
    // the modem just read.
    r = WriteAndVerify(session, profile);
    if (r != exit_code::Done)
        session.ReportFailure();
    return r;
}

int RunProfileShow(CommandContext& c, const std::string& file) {
    std::unique_ptr<CommandSession> session;
    Profile profile;
    // With no file given, the modem's profile is shown.
    const int r = LoadSource(c, session, file.empty() ? kModem : file, profile);
    if (r == exit_code::Done)
        PrintProfile(c, profile);
    return r;
}

int RunProfileDiff(CommandContext& c, const std::string& a, const std::string& b) {
    std::unique_ptr<CommandSession> session;
    Profile pa, pb;
    // The second source loads only if the first did, and both may share one modem session.
    int r = LoadSource(c, session, a, pa);
    if (r == exit_code::Done)
        r = LoadSource(c, session, b, pb);
    if (r != exit_code::Done)
        return r;
    // Field names that differ, in table order. Identical profiles print nothing and still return
    // Done.
    const auto names = DifferentFields(pa, pb);
    // Each JSON entry gives both page texts, the unit and both labels for one differing field.
    if (c.options.json) {
        JsonWriter j;
        j.BeginArray();
        for (const auto& name : names) {
            const ProfileField& f = *FindProfileField(name);
            j.BeginObject()
                .Field("name", name)
                .Field("a", FieldValueText(f, pa))
                .Field("b", FieldValueText(f, pb));
            j.Field("unit", f.unit).Field("labelA", FieldLabel(f, pa)).Field("labelB", FieldLabel(f, pb));
            j.EndObject();
        }
        j.EndArray();
        c.env.out << j.Text();
        return exit_code::Done;
    }
    for (const auto& name : names)
        c.env.out << ChangeLine(*FindProfileField(name), pa, pb) << "\n";
    return exit_code::Done;
}

int RunProfileExport(CommandContext& c, const std::string& file, const std::string& outputFile) {
    std::unique_ptr<CommandSession> session;
    Profile profile;
    const int r = LoadSource(c, session, file, profile);
    if (r != exit_code::Done)
        return r;
    const std::string text = ProfileExportText(profile);
    if (outputFile.empty()) {
        c.env.out << text;
        return exit_code::Done;
    }
    // A failed write is a usage error naming the output file. Success prints nothing.
    const FileResult w = WriteFileAtomically(outputFile, text, FileMode::Ordinary);
    return w ? exit_code::Done
             : Failure(c, exit_code::Usage, Say("cannot write %s: %s", {outputFile, SayFileResult(w)}));
}

int RunProfileImport(CommandContext& c, const std::string& textFile, const std::string& outputFile,
                     const std::string& baseFile) {
    std::vector<uint8_t> bytes;
    // The text may be up to 1 MiB (1 << 20 bytes); a larger or unreadable file is refused.
    const FileResult read = ReadWholeFile(textFile, 1 << 20, bytes);
    if (!read)
        return Failure(c, exit_code::Usage, Say("cannot read %s: %s", {textFile, SayFileResult(read)}));
    Profile base;
    // LoadFile has already printed its message, so only the exit code is returned here.
    if (!baseFile.empty() && LoadFile(c, baseFile, base) != exit_code::Done)
        return exit_code::Usage;
    Profile profile;
    ProfileError error;
    // Without --base a null base is passed, so the text must name every field. With a base, fields
    // the text leaves out come from the base record.
    if (!ParseProfileText(std::string(bytes.begin(), bytes.end()), baseFile.empty() ? nullptr : &base,
                          profile, error))
        return Failure(c, exit_code::Usage, textFile + ": " + ProfileErrorSaid(error));
    return SaveTo(c, outputFile, profile);
}

int RunProfileSet(CommandContext& c, const std::vector<std::string>& assignments, bool force) {
    // Everything that can be judged without the modem is judged first: names, ranges, bands, a broadcast
    // MYID. Only the unit of RssiThr needs the modem's record (its air speed), and its range does not.
    {
        // The trial run goes into a throwaway default Profile, so a bad name or value is refused
        // before any session is started.
        Profile any;
        ProfileError error;
        if (!ApplyAssignments(assignments, any, error))
            return Failure(c, exit_code::Usage, ProfileErrorSaid(error));
    }
    CommandSession session(c.env, c.options);
    int r = session.Start();
    Profile profile;
    if (r == exit_code::Done)
        r = ReadFromModem(session, profile);
    if (r != exit_code::Done) {
        session.ReportFailure();
        return r;
    }
    // Assignments are applied again to a copy of the modem's record, now with its air speed.
    // profile keeps the before state for the band check and the change lines.
    Profile changed = profile;
    ProfileError error;
    if (!ApplyAssignments(assignments, changed, error))
        return Failure(c, exit_code::Usage, ProfileErrorSaid(error));
    // Only the modem knows the band it works in.
    if (const auto band = WorkBandChange(profile, changed); band && !force) {
        c.env.err << "tavikctl: " << BandChangeSaid(*band) << "\n";
        return Failure(c, exit_code::Usage, Say("nothing was written; --force changes the band"));
    }
    // Nothing is printed before the write; a failed write or read-back is reported and ends the
    // command.
    r = WriteAndVerify(session, changed);
    if (r != exit_code::Done) {
        session.ReportFailure();
        return r;
    }
    // Change lines are printed only after the read-back matched, so each one is a change the modem
    // now holds.
    for (const auto& name : DifferentFields(profile, changed))
        c.env.out << ChangeLine(*FindProfileField(name), profile, changed) << "\n";
    return exit_code::Done;
}

void AddProfileCommands(CommandLine& line) {
    CLI::App* profile =
        line.Group(&line.App(), "profile", Say("read, write, show, compare and edit profiles"));
    {
        // Each subcommand's values live in an object from line.Keep. The option bound here and the
        // callback below refer to that same object, so the callback sees what parsing filled in.
        auto& output = line.Keep<std::string>();
        CLI::App* s = profile->add_subcommand("read", Say("read the modem's profile"));
        s->add_option("-o,--output", output, Say("save it to FILE.tvk (else show it)"));
        line.On(s, [&](CommandContext& c) { return RunProfileRead(c, output); });
    }
    {
        struct Values {
            std::string file;
            ProfileWriteOptions write;
        };
        auto& v = line.Keep<Values>();
        CLI::App* s =
            profile->add_subcommand("write", Say("write a profile file over the modem's and verify it"));
        s->add_option("file", v.file, Say("FILE.tvk"))->required();
        s->add_flag("--force", v.write.force,
                    Say("write values that the pages would refuse, and a working frequency in another band"));
        s->add_flag("--dry-run", v.write.dryRun, Say("only show what would change"));
        line.On(s, [&](CommandContext& c) { return RunProfileWrite(c, v.file, v.write); });
    }
    {
        auto& file = line.Keep<std::string>();
        CLI::App* s = profile->add_subcommand("show", Say("every field in the units of the pages"));
        s->add_option("file", file, Say("FILE.tvk (default: the modem's profile)"));
        line.On(s, [&](CommandContext& c) { return RunProfileShow(c, file); });
    }
    {
        auto& files = line.Keep<std::array<std::string, 2>>();
        CLI::App* s = profile->add_subcommand("diff", Say("fields that differ between two profiles"));
        s->add_option("a", files[0], Say("FILE.tvk or modem"))->required();
        s->add_option("b", files[1], Say("FILE.tvk or modem"))->required();
        line.On(s, [&](CommandContext& c) { return RunProfileDiff(c, files[0], files[1]); });
    }
    {
        struct Values {
            std::string file, output;
        };
        auto& v = line.Keep<Values>();
        CLI::App* s = profile->add_subcommand("export", Say("the readable Name = value form"));
        s->add_option("file", v.file, Say("FILE.tvk or modem"))->required();
        s->add_option("-o,--output", v.output, Say("write the text to FILE (else standard output)"));
        line.On(s, [&](CommandContext& c) { return RunProfileExport(c, v.file, v.output); });
    }
    {
        struct Values {
            std::string text, output, base;
        };
        auto& v = line.Keep<Values>();
        CLI::App* s = profile->add_subcommand("import", Say("a profile file from the readable form"));
        s->add_option("text", v.text, Say("the text file"))->required();
        s->add_option("-o,--output", v.output, Say("FILE.tvk to write"))->required();
        s->add_option("--base", v.base, Say("FILE.tvk that gives the fields the text leaves out"));
        line.On(s, [&](CommandContext& c) { return RunProfileImport(c, v.text, v.output, v.base); });
    }
    {
        struct Values {
            std::vector<std::string> assignments;
            bool force = false;
        };
        auto& v = line.Keep<Values>();
        CLI::App* s = profile->add_subcommand("set", Say("change fields of the modem's profile"));
        s->add_option("assignments", v.assignments, Say("NAME=VALUE ..."))->required();
        s->add_flag("--force", v.force, Say("also a working frequency in another band than the modem's"));
        line.On(s, [&](CommandContext& c) { return RunProfileSet(c, v.assignments, v.force); });
    }
    {
        auto& idText = line.Keep<std::string>();
        CLI::App* s =
            profile->add_subcommand("backups", Say("the profiles kept before each change of a modem"));
        s->add_option("--id", idText, Say("only the modem of this ID (hexadecimal)"));
        line.On(s, [&](CommandContext& c) { return RunProfileBackups(c, idText); });
    }
    // Plan, then apply: a backup written back, and the fields of a text file.
    struct Planned {
        std::string file;
        PlanOptions plan;
    };
    // One helper binds the file argument and the --yes, --dry-run and --force flags for both
    // plan-then-apply commands. Each command gets its own Planned object.
    const auto planned = [&line](CLI::App* s, const char* name, const std::string& what) -> Planned& {
        auto& v = line.Keep<Planned>();
        s->add_option(name, v.file, what)->required();
        s->add_flag("--yes", v.plan.yes, Say("write without asking"));
        s->add_flag("--dry-run", v.plan.dryRun, Say("only show the plan"));
        s->add_flag("--force", v.plan.force,
                    Say("also a working frequency in another band than the modem's"));
        return v;
    };
    {
        CLI::App* s =
            profile->add_subcommand("restore", Say("write a backup back to its modem (plan, then apply)"));
        Planned& v = planned(s, "file", Say("a backup FILE.tvk"));
        line.On(s, [&](CommandContext& c) { return RunProfileRestore(c, v.file, v.plan); });
    }
    {
        // apply is added to the top-level app, not under profile, though it takes the same plan
        // options as restore.
        CLI::App* s = line.App().add_subcommand(
            "apply",
            Say("bring the modem to the fields of a text file (profile export form): plan, then apply"));
        Planned& v = planned(s, "desired", Say("DESIRED.txt"));
        line.On(s, [&](CommandContext& c) { return RunApply(c, v.file, v.plan); });
    }
}

}  // namespace tavik::cli
