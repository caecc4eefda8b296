// apply, profile restore and profile backups.
#include <cstdio>
#include <vector>

#include "cli/CliTexts.h"
#include "cli/CommandSession.h"
#include "cli/Commands.h"
#include "cli/ExitCode.h"
#include "cli/JsonWriter.h"
#include "cli/ProfilePlan.h"
#include "cli/ProfileText.h"
#include "core/access/ControllerList.h"
#include "core/data/AtomicFile.h"
#include "core/data/ProfileBackups.h"
#include "core/data/ProfileFile.h"
#include "core/data/ProgramFolder.h"
#include "core/data/Settings.h"

namespace tavik::cli {
namespace {

// Opens the session and reads the profile the modem holds now, which every change starts from.
int StartAndRead(CommandSession& session, Profile& current) {
    // A failure in either step is reported once here, so callers just return the code.
    int r = session.Start();
    if (r == exit_code::Done)
        r = ReadModemProfile(session, current);
    if (r != exit_code::Done)
        session.ReportFailure();
    return r;
}

// Four uppercase, zero-padded hexadecimal digits: 0x1A becomes "001A"; eight characters leave room
// for the terminator.
std::string IdText(uint16_t id) {
    char text[8];
    std::snprintf(text, sizeof text, "%04X", unsigned(id));
    return text;
}

// Which modem a plan is for, as the plan's heading and the confirmation name it.
std::string ModemName(const CommandSession& session, const Profile& current) {
    return session.IsRemote() ? Say("remote modem %s", {IdText(session.RemoteId())})
                              : Say("modem %s", {IdText(current.MYID)});
}

// The plan, the confirmation and the checked write: shared by apply and restore once the desired record
// is known.
int CarryOut(CommandContext& c, CommandSession& session, const Profile& current, const Profile& desired,
             const PlanOptions& o) {
    // The steps run in a fixed order: plan and print it, stop with Done if nothing changes, refuse
    // if any value is one the pages refuse, refuse a band change without force, stop after
    // printing on a dry run, ask for confirmation, then write and check. Mismatches are printed
    // whatever the write returns.
    const ProfilePlan plan = MakePlan(current, desired, session.IsRemote());
    const std::string who = ModemName(session, current);
    if (plan.fields.empty()) {
        c.env.out << Say("Plan for %s: nothing to change", {who}) << "\n";
        return exit_code::Done;
    }
    c.env.out << Say("Plan for %s:", {who}) << "\n";
    PrintPlan(c.env.out, plan);
    const auto problems = ProblemsSaid(current, desired);
    for (const auto& p : problems)
        c.env.err << "tavikctl: " << p << "\n";
    // Every problem is printed first, so the person sees all of them before the single refusal.
    if (!problems.empty())
        return Failure(c, exit_code::Usage,
                       Say("the plan holds values the pages refuse; nothing was written"));
    // Another band needs another antenna and filter: only a plan that says so is carried out.
    if (const auto band = WorkBandChange(current, desired); band && !o.force) {
        c.env.err << "tavikctl: " << BandChangeSaid(*band) << "\n";
        return Failure(c, exit_code::Usage,
                       Say("the plan changes the band; nothing was written: --force writes it"));
    }
    if (o.dryRun)
        return exit_code::Done;
    // A declined confirmation returns the usage code without ReportFailure, since the modem was
    // never written.
    if (!ConfirmPlan(c, plan, o.yes, who))
        return exit_code::Usage;
    std::vector<std::string> mismatches;
    const int r = WriteAndCheck(session, plan, mismatches);
    for (const auto& m : mismatches)
        c.env.err << "tavikctl: " << m << "\n";
    if (r != exit_code::Done) {
        session.ReportFailure();
        return r;
    }
    // When the write left a backup of the former profile, its path is given so it can be restored.
    if (!session.Core().LastBackup().empty())
        c.env.err << "tavikctl: "
                  << Say("the modem's former profile is kept in %s", {session.Core().LastBackup()}) << "\n";
    c.env.out << Say("The modem holds the desired profile.") << "\n";
    return exit_code::Done;
}

}  // namespace

int RunApply(CommandContext& c, const std::string& desiredFile, const PlanOptions& o) {
    std::vector<uint8_t> bytes;
    // 1 << 20, that is 1 MiB, is passed as the read limit.
    const FileResult read = ReadWholeFile(desiredFile, 1 << 20, bytes);
    if (!read)
        return Failure(c, exit_code::Usage, Say("cannot read %s: %s", {desiredFile, SayFileResult(read)}));
    const std::string text(bytes.begin(), bytes.end());
    // The file is judged before the modem is asked anything: every line must make sense on any record.
    {
        // The first parse is done against a default record only to refuse a bad file before the
        // port is opened; the second uses the record just read from the modem as its base.
        Profile any, parsed;
        ProfileError error;
        if (!ParseProfileText(text, &any, parsed, error))
            return Failure(c, exit_code::Usage, desiredFile + ": " + ProfileErrorSaid(error));
    }
    CommandSession session(c.env, c.options);
    Profile current;
    if (const int r = StartAndRead(session, current); r != exit_code::Done)
        return r;
    Profile desired;
    ProfileError error;
    if (!ParseProfileText(text, &current, desired, error))
        return Failure(c, exit_code::Usage, desiredFile + ": " + ProfileErrorSaid(error));
    return CarryOut(c, session, current, desired, o);
}

int RunProfileRestore(CommandContext& c, const std::string& file, const PlanOptions& o) {
    std::vector<uint8_t> head;
    // One byte more than a record is asked for, so a longer file shows up as the wrong size
    // without reading it all: a file of the record size plus 5 reads as size plus 1 and is
    // refused.
    const FileResult read = ReadFileHead(file, kProfileHostSize + 1, head);
    if (!read)
        return Failure(c, exit_code::Usage,
                       Say("cannot read the profile %s: %s", {file, SayFileResult(read)}));
    // A backup is a whole record; anything else is not one, and half a record is never laid over a modem.
    if (head.size() != kProfileHostSize)
        return Failure(c, exit_code::Usage,
                       Say("%s is not a profile backup (%s bytes, not %s); nothing was written",
                           {file, std::to_string(head.size()), std::to_string(kProfileHostSize)}));
    Profile saved;
    if (!ProfileFromHost(head.data(), head.size(), saved))
        return Failure(c, exit_code::Usage, Say("%s is not a profile backup; nothing was written", {file}));

    CommandSession session(c.env, c.options);
    Profile current;
    if (const int r = StartAndRead(session, current); r != exit_code::Done)
        return r;
    // Another modem's profile would give this one its address and its channel.
    if (saved.MYID != current.MYID)
        return Failure(c, exit_code::Usage,
                       Say("%s holds the profile of modem %s, not of this modem (%s); nothing was written",
                           {file, IdText(saved.MYID), IdText(current.MYID)}));
    return CarryOut(c, session, current, saved, o);
}

int RunProfileBackups(CommandContext& c, const std::string& idText) {
    FileResult folderError;
    const auto folder = ProgramFolder::Open(c.options.dataDir, &folderError);
    if (!folder)
        return Failure(c, exit_code::Usage,
                       Say("cannot use the program folder: %s", {SayFileResult(folderError)}));
    const Settings settings = LoadSettingsFile(folder->SettingsFile(), folder->DefaultFirmwareFile());
    // How many backups are kept comes from the settings file, read with the folder's default
    // firmware file.
    const ProfileBackups backups(folder->Path(), BackupsKept(settings));
    std::vector<uint16_t> ids;
    // The id option limits the listing to one modem; without it every modem with backups is
    // listed.
    if (!idText.empty()) {
        const auto id = UsableId(idText);
        if (!id)
            return Failure(c, exit_code::Usage,
                           Say("--id %s is not a modem ID (1 to 4 hexadecimal digits)", {idText}));
        ids.push_back(*id);
    } else {
        ids = backups.Modems();
    }
    JsonWriter j;
    j.BeginArray();
    for (uint16_t id : ids) {
        const auto list = backups.List(id);
        if (!c.options.json && !list.empty())
            c.env.out << IdText(id) << ":\n";
        for (const auto& b : list) {
            // A backup whose change kind is unknown is shown as "?".
            const char* change = b.kindKnown ? ChangeKindName(b.kind) : "?";
            std::string fields;
            for (const auto& f : b.fields)
                fields += (fields.empty() ? "" : " ") + f;
            if (c.options.json) {
                j.BeginObject().Field("id", IdText(id)).Field("date", b.when).Field("change", change);
                j.Key("fields").BeginArray();
                for (const auto& f : b.fields)
                    j.String(f);
                j.EndArray().Field("file", b.path).EndObject();
                continue;
            }
            std::string line = "  " + b.when + "  " + change;
            // The change column is padded to at least 33 characters and always by two spaces: a
            // 20-character start becomes 33, a 40-character one 42.
            line.resize(std::max<std::size_t>(line.size() + 2, 33), ' ');
            line += fields.empty() ? "-" : fields;
            c.env.out << line << "\n    " << b.path << "\n";
        }
    }
    j.EndArray();
    if (c.options.json)
        c.env.out << j.Text();
    else if (ids.empty() || (ids.size() == 1 && backups.List(ids[0]).empty()))
        c.env.err << "tavikctl: "
                  << (idText.empty() ? Say("no backups in %s", {folder->Path()})
                                     : Say("no backups of modem %s in %s", {IdText(ids[0]), folder->Path()}))
                  << "\n";
    return exit_code::Done;
}

}  // namespace tavik::cli
