// fleet info, fleet apply and fleet firmware update: one job over many remote modems, one at a time
// through the local modem. A busy local modem is waited out, a modem that fails does not stop the run,
// each modem gets a progress line on standard error and the run ends with a summary (or, with --json, one
// JSON list and nothing else on standard output).
#include <cstdio>
#include <functional>
#include <vector>

#include "cli/CliTexts.h"
#include "cli/CommandLine.h"
#include "cli/CommandSession.h"
#include "cli/Commands.h"
#include "cli/ControllerAccess.h"
#include "cli/ExitCode.h"
#include "cli/InterruptWatch.h"
#include "cli/JsonWriter.h"
#include "cli/PasswordText.h"
#include "cli/ProfilePlan.h"
#include "cli/ProfileText.h"
#include "cli/UpdateProgressView.h"
#include "core/data/AtomicFile.h"
#include "core/data/ProgramFolder.h"
#include "core/protocol/Commands.h"
#include "core/protocol/Cp1251.h"
#include "core/protocol/Firmware.h"
#include "core/service/FirmwareUpdate.h"

namespace tavik::cli {
namespace {

using Member = FleetMember;

// What became of one modem.
struct Row {
    // Copied from the members list, so the row still names its modem after the loop has moved on.
    Member member;
    bool ok = false;
    std::string result;   // "ok", "current", "no change", "planned", or what went wrong
    std::string version;  // "mcv01.06 prf01.00", empty when unknown
    // Elapsed time rounded to the nearest tenth of a second: (elapsed ms + 50) / 100, so 1234 ms
    // gives 12 and is shown as "1.2 s".
    int64_t tenths = 0;   // seconds x 10
};

// Four upper-case hexadecimal digits, zero-padded: 0x3A gives "003A". Eight chars hold the four
// digits and the terminator for any uint16_t.
std::string IdText(uint16_t id) {
    char text[8];
    std::snprintf(text, sizeof text, "%04X", unsigned(id));
    return text;
}

// Splits on commas and drops empty pieces, with no trimming: "A,,B," gives {"A","B"}, and "" or
// "," gives nothing. The loop runs while at <= size so the piece after the last comma is taken; at
// ends at size + 1.
std::vector<std::string> SplitList(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t at = 0;
    while (at <= text.size()) {
        std::size_t comma = text.find(',', at);
        if (comma == std::string::npos)
            comma = text.size();
        if (comma > at)
            parts.push_back(text.substr(at, comma - at));
        at = comma + 1;
    }
    return parts;
}

// A row's result for people: the keywords that scripts read in the JSON list, in the run's language.
std::string ResultSaid(const std::string& result) {
    if (result == "ok")
        return Say("ok");
    if (result == "current")
        return Say("current");
    if (result == "no change")
        return Say("no change");
    if (result == "planned")
        return Say("planned");
    // Any other text is a failure's explanation from the session and passes through unchanged.
    return result;
}

// The modems of the run from the address book and the options. An exit code; Done when all is well.
int Members(CommandContext& c, const FleetOptions& o, std::vector<Member>& members) {
    // A fleet run targets each member in turn, so a single remote target from the options has no
    // place here.
    if (!c.options.remote.empty() || !c.options.controller.empty())
        return Failure(c, exit_code::Usage,
                       Say("fleet commands pick their modems with --controllers or --ids, not --remote or "
                           "--controller"));
    if (!o.controllers.empty() && !o.ids.empty())
        return Failure(c, exit_code::Usage, Say("give either --controllers or --ids, not both"));
    FileResult folderError;
    const auto folder = ProgramFolder::Open(c.options.dataDir, &folderError);
    if (!folder)
        return Failure(c, exit_code::Usage,
                       Say("cannot use the program folder: %s", {SayFileResult(folderError)}));
    ControllerList list(folder->ControllerListFile());
    std::string error;
    // The outcome is kept but not acted on yet: with --ids a book that cannot be opened only costs
    // the names and passwords.
    const int opened = OpenControllerList(list, c.options.listPasswordFile, error);
    if (!o.ids.empty()) {
        // IDs need the book only for their passwords; one that it cannot give takes --remote-password-file.
        std::string filePassword;
        // The file's password is read once. When the file is given it is used for every ID, even
        // one the book knows; the book then still gives the name.
        if (!c.options.remotePasswordFile.empty() &&
            !ReadPasswordFile(c.options.remotePasswordFile, filePassword, error))
            return Failure(c, exit_code::Usage, error);
        for (const auto& text : SplitList(o.ids)) {
            const auto id = UsableId(text);
            if (!id)
                return Failure(
                    c, exit_code::Usage,
                    Say("--ids: %s is not a usable ID (1 to 4 hexadecimal digits, not 0, not broadcast)",
                        {text}));
            // With an unopened book the index is -1: the name becomes the ID's text and the
            // password the file's, which is empty without --remote-password-file.
            const int index = opened == exit_code::Done ? list.FindById(*id) : -1;
            if (index >= 0 && c.options.remotePasswordFile.empty())
                members.push_back({Cp1251ToUtf8(list.Name(index)), *id, Cp1251ToUtf8(list.Password(index))});
            else
                members.push_back(
                    {index >= 0 ? Cp1251ToUtf8(list.Name(index)) : IdText(*id), *id, filePassword});
        }
        return exit_code::Done;
    }
    // Without --ids the book is required. OpenControllerList has already set the text, and its own
    // code (Usage or AuthFailed) is returned.
    if (opened != exit_code::Done) {
        c.env.err << "tavikctl: " << error << "\n";
        return opened;
    }
    if (!c.options.remotePasswordFile.empty())
        return Failure(c, exit_code::Usage,
                       Say("the address book brings the passwords; --remote-password-file goes with --ids"));
    // Names are converted to CP1251 to match the book; one that cannot be converted counts as not
    // found. Repeated names are not merged, so "A,A" runs modem A twice.
    if (!o.controllers.empty()) {
        for (const auto& name : SplitList(o.controllers)) {
            const auto name1251 = Utf8ToCp1251(name);
            const int index = name1251 ? list.FindByName(*name1251) : -1;
            if (index < 0)
                return Failure(c, exit_code::Usage, Say("no controller named \"%s\" in the list", {name}));
            members.push_back({name, uint16_t(list.Id(index)), Cp1251ToUtf8(list.Password(index))});
        }
    } else {
        for (int i = 0; i < list.count(); ++i)
            members.push_back(
                {Cp1251ToUtf8(list.Name(i)), uint16_t(list.Id(i)), Cp1251ToUtf8(list.Password(i))});
    }
    // Reached with an empty book, or with --controllers holding only commas.
    if (members.empty())
        return Failure(c, exit_code::Usage,
                       Say("the address book has no controllers: add them with tavikctl controllers add"));
    return exit_code::Done;
}

// The JSON list carries the raw keywords (ok, current, ...), not the translated ones the table
// shows.
void PrintSummary(CommandContext& c, const std::vector<Row>& rows) {
    if (c.options.json) {
        JsonWriter j;
        j.BeginArray();
        for (const Row& r : rows) {
            j.BeginObject()
                .Field("name", r.member.name)
                .Field("id", IdText(r.member.id))
                .Field("result", r.result);
            j.Field("version", r.version).Key("seconds").Tenths(r.tenths).EndObject();
        }
        j.EndArray();
        c.env.out << j.Text();
        return;
    }
    // Widths in characters: the names are often Cyrillic.
    const auto length = [](const std::string& text) {
        std::size_t characters = 0;
        for (unsigned char ch : text)
            characters += (ch & 0xC0) != 0x80;
        return characters;
    };
    // Pads to the width and adds two spaces between columns; longer text is not cut.
    const auto cell = [&](std::string text, std::size_t width) {
        const std::size_t n = length(text);
        if (n < width)
            text.append(width - n, ' ');
        return text + "  ";
    };
    // Widths start at the header lengths so each header fits its column.
    std::size_t nameWidth = length(Say("modem")), resultWidth = length(Say("result")),
                versionWidth = length(Say("version"));
    for (const Row& r : rows) {
        nameWidth = std::max(nameWidth, length(r.member.name));
        resultWidth = std::max(resultWidth, length(ResultSaid(r.result)));
        versionWidth = std::max(versionWidth, length(r.version));
    }
    // The ID column is 4 wide, the length IdText always gives.
    c.env.out << cell(Say("modem"), nameWidth) << cell("ID", 4) << cell(Say("result"), resultWidth)
              << cell(Say("version"), versionWidth) << Say("time") << "\n";
    for (const Row& r : rows)
        c.env.out << cell(r.member.name, nameWidth) << cell(IdText(r.member.id), 4)
                  << cell(ResultSaid(r.result), resultWidth)
                  << cell(r.version.empty() ? "-" : r.version, versionWidth)
                  << Say("%s s", {std::to_string(r.tenths / 10) + "." + std::to_string(r.tenths % 10)})
                  << "\n";
    c.env.out.flush();
}

// Runs job over every member through one session with the local modem. The job fills row.ok,
// row.result (when ok) and row.version; a failure's text comes from the session.
int RunFleet(CommandContext& c, const FleetOptions& o, const std::function<int(CommandSession&)>& before,
             const std::function<void(CommandSession&, Row&)>& job) {
    std::vector<Member> members;
    int r = Members(c, o, members);
    if (r != exit_code::Done)
        return r;
    // A busy local modem is waited out: in a fleet run that is the job before ours, not a failure.
    CliOptions options = c.options;
    // A copy, so --wait-busy is forced only for this run's session.
    options.waitBusy = true;
    CommandSession session(c.env, options);
    r = session.Prepare(false);
    if (r == exit_code::Done && before)
        r = before(session);
    if (r == exit_code::Done)
        r = session.OpenPort();
    if (r == exit_code::Done)
        r = session.Local(flag::GetHwInfo);
    if (r != exit_code::Done) {
        session.ReportFailure();
        return r;
    }
    // Clears what the start-up exchanges left, so the first modem's failure text is its own.
    session.TakeFailure();
    std::vector<Row> rows;
    bool allOk = true;
    for (std::size_t i = 0; i < members.size(); ++i) {
        // Ctrl-C is checked between modems. The rows then fall short of the members, and the run
        // ends with Refused.
        if (c.env.interrupted && *c.env.interrupted)
            break;
        Row row;
        row.member = members[i];
        const std::string who = "[" + std::to_string(i + 1) + "/" + std::to_string(members.size()) + "] " +
                                row.member.name + " (" + IdText(row.member.id) + ")";
        c.env.err << "tavikctl: " << who << "...\n";
        c.env.err.flush();
        const int64_t started = c.env.clock.NowMs();
        // When the target cannot be set the job is skipped; row.ok stays false and the row takes
        // the session's failure text.
        if (session.TargetRemote(row.member.id, row.member.password) == exit_code::Done)
            job(session, row);
        // The failure is taken on success too, so one modem's text never spills into the next row.
        if (!row.ok)
            row.result = session.TakeFailure();
        else
            session.TakeFailure();
        row.tenths = (c.env.clock.NowMs() - started + 50) / 100;
        allOk = allOk && row.ok;
        c.env.err << "tavikctl: " << who << ": " << ResultSaid(row.result)
                  << (row.version.empty() ? std::string() : ", " + row.version) << ", "
                  << Say("%s s", {std::to_string(row.tenths / 10) + "." + std::to_string(row.tenths % 10)})
                  << "\n";
        c.env.err.flush();
        rows.push_back(row);
    }
    PrintSummary(c, rows);
    // Done only when every member was tried and each succeeded.
    return allOk && rows.size() == members.size() ? exit_code::Done : exit_code::Refused;
}

// Reaches the target: its profile, then its hardware information (and so its version).
bool Reach(CommandSession& session, Row& row) {
    if (session.ConnectRemote() != exit_code::Done)
        return false;
    row.version = VersionText(session.Answer().fw_ver);
    return true;
}

}  // namespace

int FleetMembers(CommandContext& c, const FleetOptions& options, std::vector<FleetMember>& members) {
    return Members(c, options, members);
}

int RunFleetInfo(CommandContext& c, const FleetOptions& o) {
    return RunFleet(c, o, {}, [](CommandSession& session, Row& row) {
        // The result is set even when Reach fails; RunFleet then replaces it with the failure text
        // because row.ok is false.
        row.ok = Reach(session, row);
        row.result = "ok";
    });
}

int RunFleetApply(CommandContext& c, const std::string& desiredFile, const FleetOptions& o) {
    std::vector<uint8_t> bytes;
    // The desired file may be at most 1 << 20 bytes (1 MiB).
    const FileResult read = ReadWholeFile(desiredFile, 1 << 20, bytes);
    if (!read)
        return Failure(c, exit_code::Usage, Say("cannot read %s: %s", {desiredFile, SayFileResult(read)}));
    const std::string text(bytes.begin(), bytes.end());
    {
        // The text is parsed over two bases, and b's MYID is set to 0x1234. A field the text
        // leaves alone keeps each base's value, so equal MYIDs mean the text set MYID itself. The
        // second parse's result is not checked, since the first showed the text parses.
        Profile a, b, parsedA, parsedB;
        b.MYID = 0x1234;
        ProfileError error;
        if (!ParseProfileText(text, &a, parsedA, error))
            return Failure(c, exit_code::Usage, desiredFile + ": " + ProfileErrorSaid(error));
        (void)ParseProfileText(text, &b, parsedB, error);
        // One address for every modem of a network would leave all of them but one unreachable.
        if (parsedA.MYID == parsedB.MYID)
            return Failure(
                c, exit_code::Usage,
                Say("%s sets MYID: a fleet cannot share one address; use apply per modem", {desiredFile}));
    }
    // Checked before any modem is reached: without a terminal nobody can confirm, so only --yes or
    // --dry-run can go on.
    if (!o.plan.yes && !o.plan.dryRun && !c.env.terminal)
        return Failure(
            c, exit_code::Usage,
            Say("a fleet is written only with --yes (or on a terminal); --dry-run shows the plans"));
    // With --json standard output holds the list alone; the plans go to standard error.
    std::ostream& planOut = c.options.json ? c.env.err : c.env.out;
    return RunFleet(c, o, {}, [&](CommandSession& session, Row& row) {
        Profile current;
        // A failed reach or read leaves the row failed, explained by the session.
        if (!Reach(session, row) || ReadModemProfile(session, current) != exit_code::Done)
            return;
        Profile desired;
        ProfileError error;
        // Parsed over this modem's current profile, so the fields the text leaves out keep each
        // modem's own values.
        if (!ParseProfileText(text, &current, desired, error)) {
            session.Fail(exit_code::Usage, desiredFile + ": " + ProfileErrorSaid(error));
            return;
        }
        const ProfilePlan plan = MakePlan(current, desired, true);
        // Nothing differs: the modem counts as done and nothing is printed or written.
        if (plan.fields.empty()) {
            row.ok = true;
            row.result = "no change";
            return;
        }
        planOut << Say("Plan for %s:", {row.member.name + " (" + IdText(row.member.id) + ")"}) << "\n";
        PrintPlan(planOut, plan);
        const auto problems = ProblemsSaid(current, desired);
        // Only the first problem is given, and it fails this modem alone.
        if (!problems.empty()) {
            session.Fail(exit_code::Usage, problems.front());
            return;
        }
        if (const auto band = WorkBandChange(current, desired); band && !o.plan.force) {
            session.Fail(exit_code::Usage, Say("%s; --force writes it", {BandChangeSaid(*band)}));
            return;
        }
        // The dry run stops after the plan was printed and the checks passed, so "planned" means
        // it would be written.
        if (o.plan.dryRun) {
            row.ok = true;
            row.result = "planned";
            return;
        }
        // Asked per modem, after that modem's plan was shown.
        if (!ConfirmPlan(c, plan, o.plan.yes, row.member.name)) {
            session.Fail(exit_code::Usage, Say("not confirmed"));
            return;
        }
        std::vector<std::string> mismatches;
        // The read-back mismatches go to standard error, one per line; the row stays failed.
        if (WriteAndCheck(session, plan, mismatches) != exit_code::Done) {
            for (const auto& m : mismatches)
                c.env.err << "tavikctl: " << m << "\n";
            return;
        }
        row.ok = true;
        row.result = "ok";
    });
}

int RunFleetFirmwareUpdate(CommandContext& c, const std::string& image, const FleetOptions& o) {
    std::string imageVersion;
    // Runs as RunFleet's before step, after Prepare and before the port opens. A bad image ends
    // the run before any modem is reached, and the image loaded into the session's update state
    // serves every member.
    const auto load = [&](CommandSession& session) {
        const ImageFile f = LoadImageFile(image, session.Core().Update());
        if (f.status != ImageLoad::Ok)
            return Failure(c, exit_code::Usage, image + ": " + ImageLoadSaid(f.status));
        imageVersion = f.version;
        return int(exit_code::Done);
    };
    return RunFleet(c, o, load, [&](CommandSession& session, Row& row) {
        if (!Reach(session, row))
            return;
        ModemSession& core = session.Core();
        // A modem already on the image's version is done; one that holds part of the image resumes there.
        if (core.Answer().fw_ver == core.Update().img_ver) {
            row.ok = true;
            row.result = "current";
            return;
        }
        WakeEvent wake;
        InterruptWatch watch(c.env.interrupted, wake);
        const UpdateState& update = core.Update();
        // The first four image bytes read little-endian, plus one: 0F 00 00 00 gives 16. This
        // total is what the progress view is sized by.
        const uint32_t total = (uint32_t(update.image[0]) | uint32_t(update.image[1]) << 8 |
                                uint32_t(update.image[2]) << 16 | uint32_t(update.image[3]) << 24) +
                               1;
        UpdateProgressView view(c.env.err, c.env.clock, c.env.progressBar, total);
        // Besides drawing, the callback sets the wake event on Ctrl-C so the running update can
        // notice and stop.
        const UpdateProgress progress = [&](int percent) {
            view.Show(percent, update.upd_block);
            if (c.env.interrupted && *c.env.interrupted)
                wake.Set();
        };
        const UpdateOutcome outcome = RunRemoteUpdate(core, wake, progress, 0);
        view.Finish();
        if (outcome == UpdateOutcome::Done) {
            row.ok = true;
            row.result = "ok";
            // After a success the row shows the image's version, replacing the version Reach read
            // before the update.
            row.version = imageVersion;
        } else if (outcome == UpdateOutcome::Cancelled || (c.env.interrupted && *c.env.interrupted)) {
            // The row fails with Interrupted's text; the loop then sees the flag and tries no
            // further modem.
            session.Fail(exit_code::Interrupted, Say("interrupted; the same command resumes the transfer"));
        } else {
            // JobFailure chooses AuthFailed, Busy or Refused and notes the explaining line for the
            // row.
            session.JobFailure(Say("firmware update"));
        }
    });
}

void AddFleetCommands(CommandLine& line) {
    CLI::App* fleet = line.Group(
        &line.App(), "fleet",
        Say("one job over many remote modems of the address book, one at a time through the local modem"));
    struct Values {
        std::string file;
        FleetOptions fleet;
    };
    // Each subcommand chooses its modems itself.
    const auto chosen = [&line](CLI::App* s) -> Values& {
        // The options are stored in an object kept by line, since the callbacks below run after
        // this function has returned and capture it by reference.
        auto& v = line.Keep<Values>();
        s->add_option("--controllers", v.fleet.controllers, Say("only these names of the list: A,B"));
        s->add_option("--ids", v.fleet.ids, Say("these IDs (hexadecimal): 2,3A"));
        return v;
    };
    {
        CLI::App* s = fleet->add_subcommand("info", Say("reach every modem: version and result"));
        Values& v = chosen(s);
        line.On(s, [&](CommandContext& c) { return RunFleetInfo(c, v.fleet); });
    }
    {
        CLI::App* s = fleet->add_subcommand("apply", Say("apply DESIRED.txt to every modem"));
        Values& v = chosen(s);
        s->add_option("desired", v.file, Say("DESIRED.txt"))->required();
        s->add_flag("--yes", v.fleet.plan.yes, Say("write without asking"));
        s->add_flag("--dry-run", v.fleet.plan.dryRun, Say("only show the plans"));
        s->add_flag("--force", v.fleet.plan.force,
                    Say("also a working frequency in another band than each modem's"));
        line.On(s, [&](CommandContext& c) { return RunFleetApply(c, v.file, v.fleet); });
    }
    CLI::App* firmware = line.Group(fleet, "firmware", Say("firmware of every modem"));
    {
        CLI::App* s = firmware->add_subcommand(
            "update", Say("update every modem not yet on the image's version (resumes)"));
        Values& v = chosen(s);
        s->add_option("image", v.file, Say("IMAGE.prg"))->required();
        line.On(s, [&](CommandContext& c) { return RunFleetFirmwareUpdate(c, v.file, v.fleet); });
    }
}

}  // namespace tavik::cli
