// net survey and net test: which stations the modems hear and how well, from the air journals of the local
// modem and of remote modems read through it, kept as a history in the program folder; and a link test
// that asks one remote modem again and again and times its answers.
#include <cstdio>
#include <ctime>
#include <fstream>

#include "cli/CliTexts.h"
#include "cli/CommandLine.h"
#include "cli/CommandSession.h"
#include "cli/Commands.h"
#include "cli/ControllerAccess.h"
#include "cli/ExitCode.h"
#include "cli/JsonWriter.h"
#include "cli/PasswordText.h"
#include "core/access/ControllerList.h"
#include "core/data/ProgramFolder.h"
#include "core/protocol/Commands.h"
#include "core/protocol/Cp1251.h"
#include "core/protocol/Journal.h"
#include "core/service/NetworkSurvey.h"

namespace tavik::cli {
namespace {

// Four upper-case hexadecimal digits with leading zeros, so 0x3A becomes "003A"; a uint16_t never
// needs more than four, which the buffer of eight holds with its terminator.
std::string IdText(uint16_t id) {
    char text[8];
    std::snprintf(text, sizeof text, "%04X", unsigned(id));
    return text;
}

// The modem's own clock of a journal stamp, "2026-12-17 08:28:44".
std::string StampText(int64_t stampMs) {
    // The stamp is in milliseconds and is cut down to whole seconds before SecondsToDate turns it
    // into calendar fields.
    DateTime d{};
    SecondsToDate(uint32_t(stampMs / 1000), d);
    char text[32];
    std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u", unsigned(d.year), unsigned(d.month),
                  unsigned(d.day), unsigned(d.hour), unsigned(d.minute), unsigned(d.second));
    return text;
}

// Every level cell shows "-" where a station has no level, so the min/median/max triple stays
// three fields wide.
std::string Level(const std::optional<int>& level) {
    return level ? std::to_string(*level) : "-";
}

// The names of the address book by ID; none when it cannot be opened (the survey goes on without them).
std::map<uint16_t, std::string> BookNames(const CommandContext& c) {
    // Any failure here, a missing folder or a list that will not open, ends in an empty map, and
    // OpenControllerList's error text is dropped. The survey then shows empty names.
    std::map<uint16_t, std::string> names;
    const auto folder = ProgramFolder::Open(c.options.dataDir);
    if (!folder)
        return names;
    ControllerList list(folder->ControllerListFile());
    std::string error;
    if (OpenControllerList(list, c.options.listPasswordFile, error) != exit_code::Done)
        return names;
    for (int i = 0; i < list.count(); ++i)
        names[uint16_t(list.Id(i))] = Cp1251ToUtf8(list.Name(i));
    return names;
}

// Prints the station table as fixed-width columns. Each column is as wide as its widest header or
// value, and names in UTF-8 are measured in characters rather than bytes.
void PrintStations(CommandContext& c, const SurveySummary& s) {
    // Counts UTF-8 characters by skipping continuation bytes (10xxxxxx). For example, "é" is C3
    // A9, and A9 & 0xC0 is 0x80, so it counts once.
    const auto length = [](const std::string& text) {
        std::size_t n = 0;
        for (unsigned char ch : text)
            n += (ch & 0xC0) != 0x80;
        return n;
    };
    // Pads to the width and adds the two-space gap. Longer text is not cut, so it pushes the
    // columns after it to the right.
    const auto cell = [&](std::string text, std::size_t width) {
        const std::size_t n = length(text);
        if (n < width)
            text.append(width - n, ' ');
        return text + "  ";
    };
    // The name column starts at the header's width, so an empty or short book still leaves room
    // for the header.
    std::size_t nameWidth = length(Say("name"));
    for (const StationSummary& st : s.stations)
        nameWidth = std::max(nameWidth, length(st.name));
    c.env.out << cell(Say("station"), 7) << cell(Say("name"), nameWidth) << cell(Say("received"), 8)
              << cell(Say("sent"), 8) << cell("Att", 5) << cell(Say("level min/median/max"), 20)
              << cell(Say("last heard"), 19) << Say("low") << "\n";
    for (const StationSummary& st : s.stations)
        c.env.out << cell(IdText(st.id), 7) << cell(st.name, nameWidth)
                  << cell(std::to_string(st.received), 8) << cell(std::to_string(st.sent), 8)
                  << cell(std::to_string(st.att), 5)
                  << cell(Level(st.levelMin) + "/" + Level(st.levelMedian) + "/" + Level(st.levelMax), 20)
                  << cell(st.lastHeardMs ? StampText(*st.lastHeardMs) : "-", 19) << st.low << "\n";
}

// A missing value is written as null instead of being left out, so every station object carries
// the same keys.
void OptionalField(JsonWriter& j, const char* key, const std::optional<int>& value) {
    if (value)
        j.Field(key, *value);
    else
        j.Key(key).Null();
}

void StationJson(JsonWriter& j, const StationSummary& st) {
    j.BeginObject().Field("id", IdText(st.id)).Field("name", st.name);
    j.Field("received", st.received).Field("sent", st.sent).Field("att", st.att);
    OptionalField(j, "level_min", st.levelMin);
    OptionalField(j, "level_median", st.levelMedian);
    OptionalField(j, "level_max", st.levelMax);
    if (st.lastHeardMs)
        j.Field("last_heard", StampText(*st.lastHeardMs));
    else
        j.Key("last_heard").Null();
    // "low" is the last key and closes the object, so StationJson writes a complete value and can
    // also serve as the remote_view in net test.
    j.Field("low", st.low).EndObject();
}

// Writes the same table as PrintStations: IDs in hex, names always quoted, and a missing level or
// stamp as an empty field. The file is opened in binary mode with explicit CRLF line ends and
// replaces any earlier file.
bool WriteCsv(const std::string& path, const SurveySummary& s) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << "station,name,received,sent,att,level_min,level_median,level_max,last_heard,low\r\n";
    // CSV quoting: each double quote inside a name is doubled, so ab"c becomes "ab""c".
    const auto quoted = [](const std::string& text) {
        std::string q = "\"";
        for (char ch : text)
            q += ch == '"' ? std::string("\"\"") : std::string(1, ch);
        return q + "\"";
    };
    const auto level = [](const std::optional<int>& v) { return v ? std::to_string(*v) : std::string(); };
    for (const StationSummary& st : s.stations)
        out << IdText(st.id) << ',' << quoted(st.name) << ',' << st.received << ',' << st.sent << ','
            << st.att << ',' << level(st.levelMin) << ',' << level(st.levelMedian) << ','
            << level(st.levelMax) << ',' << (st.lastHeardMs ? StampText(*st.lastHeardMs) : std::string())
            << ',' << st.low << "\r\n";
    out.flush();
    // Also false when the file could not be opened, because every write to a failed stream leaves
    // it failed.
    return bool(out);
}

// A session with the local modem, waiting out a busy one, and the local modem's ID.
int Open(CommandSession& session, uint16_t& localId) {
    // Each step runs only while the one before returned Done. This path is told that no remote
    // target is allowed, so the local modem is always the one asked.
    int r = session.Prepare(false);
    if (r == exit_code::Done)
        r = session.OpenPort();
    // GetHwInfo goes to the local modem first, and ConfirmLocalId reads the ID out of the session
    // after it.
    if (r == exit_code::Done)
        r = session.Local(flag::GetHwInfo);
    if (r == exit_code::Done) {
        const std::optional<uint16_t> id = session.Core().ConfirmLocalId({300, false, false});
        // With no ID, JobFailure chooses the exit code and notes the reason. The ReportFailure
        // below then prints it once for whichever step failed.
        if (!id)
            r = session.JobFailure(Say("the local modem's ID"));
        else
            localId = *id;
    }
    if (r != exit_code::Done)
        session.ReportFailure();
    return r;
}

}  // namespace

int RunNetSurvey(CommandContext& c, const NetOptions& o) {
    std::vector<FleetMember> members;
    // Remote modems are gathered only when --all, --ids or --controllers is given. Without them
    // only the local modem's journal is read.
    if (o.all || !o.fleet.ids.empty() || !o.fleet.controllers.empty()) {
        const int r = FleetMembers(c, o.fleet, members);
        if (r != exit_code::Done)
            return r;
    }
    FileResult folderError;
    // The folder is checked before the port is opened, so a folder that cannot be used fails with
    // Usage without touching the modem.
    const auto folder = ProgramFolder::Open(c.options.dataDir, &folderError);
    if (!folder)
        return Failure(c, exit_code::Usage,
                       Say("cannot use the program folder: %s", {SayFileResult(folderError)}));
    CliOptions options = c.options;
    // The copy turns on waiting, so a local modem busy with another session is waited out instead
    // of ending the survey with Busy.
    options.waitBusy = true;
    CommandSession session(c.env, options);
    uint16_t localId = 0;
    int r = Open(session, localId);
    if (r != exit_code::Done)
        return r;
    // One reference time for every reading, so all observers are judged against the same moment.
    const int64_t now = int64_t(std::time(nullptr));
    std::vector<HeardRecord> records;
    bool allRead = true;
    const auto read = [&](uint16_t observer, const std::string& who) {
        c.env.err << "tavikctl: " << Say("reading the air journal of %s", {who}) << "\n";
        // Flushed so the progress line shows before a read that may take long.
        c.env.err.flush();
        const ObserverReading reading = ReadObserver(session.Core(), observer, now);
        if (!reading.ok) {
            allRead = false;
            c.env.err << "tavikctl: " << Say("the air journal of %s could not be read", {who}) << "\n";
        }
        // Whatever records a failed reading still returned are kept; the failure only changes the
        // exit code.
        records.insert(records.end(), reading.records.begin(), reading.records.end());
    };
    read(localId, Say("the local modem") + " (" + IdText(localId) + ")");
    for (const FleetMember& m : members) {
        // An interrupt stops the walk over members, but the records read so far are still merged,
        // saved and printed below.
        if (c.env.interrupted && *c.env.interrupted)
            break;
        // A member that cannot be targeted is skipped and counts as a journal not read.
        if (session.TargetRemote(m.id, m.password) != exit_code::Done) {
            allRead = false;
            continue;
        }
        read(m.id, m.name + " (" + IdText(m.id) + ")");
    }
    // Target set back to the local modem.
    session.Core().SetTarget(std::nullopt);

    const std::string path = folder->File(kSurveyHistoryFileName);
    // The new records are merged into the stored history, and the tables are built from the whole
    // history rather than only from this run.
    SurveyHistory history = LoadSurveyHistory(path);
    history.Merge(records);
    std::string error;
    // A save failure is only reported on standard error. The summary is still printed and the exit
    // code is unaffected.
    if (!SaveSurveyHistory(path, history, error))
        c.env.err << "tavikctl: " << Say("the survey's history could not be saved to %s: %s", {path, error})
                  << "\n";
    std::map<uint16_t, std::string> names = BookNames(c);
    // Set after the book is read, so this label replaces any name the book gives the local modem's
    // ID.
    names[localId] = Say("the local modem");
    const SurveySummary summary = Summarize(history.Records(), o.lowLevel, [&](uint16_t id) {
        const auto it = names.find(id);
        return it == names.end() ? std::string() : it->second;
    });
    // The CSV is written before anything goes to standard output, so a CSV that cannot be written
    // ends the command with Usage and prints no table.
    if (!o.csv.empty() && !WriteCsv(o.csv, summary))
        return Failure(c, exit_code::Usage, Say("cannot write %s", {o.csv}));
    if (c.options.json) {
        JsonWriter j;
        j.BeginObject().Key("stations").BeginArray();
        for (const StationSummary& st : summary.stations)
            StationJson(j, st);
        j.EndArray().Key("links").BeginArray();
        for (const HeardLink& l : summary.links)
            j.BeginObject()
                .Field("observer", IdText(l.observer))
                .Field("station", IdText(l.station))
                .Field("level", l.level)
                .Field("count", l.count)
                .EndObject();
        j.EndArray().EndObject();
        c.env.out << j.Text();
    } else {
        PrintStations(c, summary);
    }
    c.env.out.flush();
    // An interrupt outranks a partial read. Refused means at least one journal was not read or one
    // member could not be targeted.
    if (c.env.interrupted && *c.env.interrupted)
        return exit_code::Interrupted;
    return allRead ? exit_code::Done : exit_code::Refused;
}

int RunNetTest(CommandContext& c, const std::string& idText, unsigned count) {
    // The count is checked before anything else, so a bad --count never opens the port.
    if (count < 1 || count > 1000)
        return Failure(c, exit_code::Usage, Say("--count takes 1 to 1000"));
    NetOptions o;
    o.fleet.ids = idText;
    std::vector<FleetMember> members;
    // The one ID goes through the same fleet lookup as the survey's --ids, which gives it the same
    // ID parsing and password. A list such as "2,3A" yields two members and is refused below.
    int r = FleetMembers(c, o.fleet, members);
    if (r != exit_code::Done)
        return r;
    if (members.size() != 1)
        return Failure(c, exit_code::Usage, Say("net test takes one ID"));
    CliOptions options = c.options;
    options.waitBusy = true;
    CommandSession session(c.env, options);
    uint16_t localId = 0;
    r = Open(session, localId);
    if (r != exit_code::Done)
        return r;
    // A target that cannot be reached is reported here, because Open only reports its own
    // failures.
    r = session.TargetRemote(members[0].id, members[0].password);
    if (r != exit_code::Done) {
        session.ReportFailure();
        return r;
    }
    // Per-request progress goes to standard error, and only without --json.
    const LinkTestResult t = RunLinkTest(session.Core(), count, localId, [&](unsigned done, bool answered) {
        if (!c.options.json)
            c.env.err << "tavikctl: " << done << "/" << count << (answered ? " ok" : " -") << "\n";
    });
    session.Core().SetTarget(std::nullopt);
    // Round trips are "-" in the text line when no request was answered.
    const auto rtt = [](const std::optional<int64_t>& v) {
        return v ? std::to_string(*v) : std::string("-");
    };
    if (c.options.json) {
        JsonWriter j;
        j.BeginObject().Field("id", IdText(t.id)).Field("count", t.count).Field("successes", t.successes);
        j.Key("rtt_ms").BeginObject();
        // std::pair{"min", ...} deduces the pair type, and the two braced entries after it take
        // that same type. Each time is cast to long long for the JSON writer, and a missing one
        // becomes null.
        for (const auto& [key, value] :
             {std::pair{"min", t.rttMin}, {"median", t.rttMedian}, {"max", t.rttMax}}) {
            if (value)
                j.Field(key, (long long)*value);
            else
                j.Key(key).Null();
        }
        // remote_view uses the same object shape as a survey station, or null when there is none.
        j.EndObject().Key("remote_view");
        if (t.remoteView)
            StationJson(j, *t.remoteView);
        else
            j.Null();
        j.EndObject();
        c.env.out << j.Text();
    } else {
        c.env.out << Say("%s: %s answers of %s; round trip min/median/max %s/%s/%s ms",
                         {IdText(t.id), std::to_string(t.successes), std::to_string(t.count), rtt(t.rttMin),
                          rtt(t.rttMedian), rtt(t.rttMax)})
                  << "\n";
        if (t.remoteView)
            c.env.out << Say("it hears the local modem: %s frames, level min/median/max %s/%s/%s dBm",
                             {std::to_string(t.remoteView->received), Level(t.remoteView->levelMin),
                              Level(t.remoteView->levelMedian), Level(t.remoteView->levelMax)})
                      << "\n";
    }
    c.env.out.flush();
    if (c.env.interrupted && *c.env.interrupted)
        return exit_code::Interrupted;
    // One answer out of the count is enough for Done. No answers at all gives Refused, and an
    // interrupt outranks both.
    return t.successes > 0 ? exit_code::Done : exit_code::Refused;
}

void AddNetCommands(CommandLine& line) {
    CLI::App* net = line.Group(&line.App(), "net", Say("the stations the modems hear, and link tests"));
    {
        // The subcommand callbacks capture o and v by reference and run after this function
        // returns, so their storage has to come from Keep and not from this stack frame.
        auto& o = line.Keep<NetOptions>();
        CLI::App* s = net->add_subcommand(
            "survey", Say("read the air journals: the local modem's, and of the remote modems chosen"));
        s->add_option("--ids", o.fleet.ids, Say("these IDs (hexadecimal): 2,3A"));
        s->add_option("--controllers", o.fleet.controllers, Say("only these names of the list: A,B"));
        s->add_flag("--all", o.all, Say("every controller of the address book"));
        s->add_option("--csv", o.csv, Say("also write the station table to FILE (CSV)"));
        s->add_option("--low", o.lowLevel,
                      Say("frames received below this level (dBm) are counted (default -95)"));
        line.On(s, [&](CommandContext& c) { return RunNetSurvey(c, o); });
    }
    {
        struct Values {
            std::string id;
            unsigned count = 10;
        };
        auto& v = line.Keep<Values>();
        CLI::App* s = net->add_subcommand("test", Say("send a remote modem requests and time its answers"));
        s->add_option("id", v.id, Say("ID (hexadecimal)"))->required();
        s->add_option("--count", v.count, Say("how many requests (default 10)"));
        line.On(s, [&](CommandContext& c) { return RunNetTest(c, v.id, v.count); });
    }
}

}  // namespace tavik::cli
