// firmware check and update, the air journal, identification and repair notes.
#include <cstdio>
#include <fstream>
#include <memory>

#include "cli/CliTexts.h"
#include "cli/CommandLine.h"
#include "cli/CommandSession.h"
#include "cli/Commands.h"
#include "cli/ExitCode.h"
#include "cli/InterruptWatch.h"
#include "cli/JsonWriter.h"
#include "cli/UpdateProgressView.h"
#include "core/protocol/Commands.h"
#include "core/protocol/Cp1251.h"
#include "core/protocol/Firmware.h"
#include "core/service/FirmwareUpdate.h"
#include "core/service/JournalReader.h"
#include "core/service/ServiceStrings.h"

namespace tavik::cli {
namespace {

// The update and journal windows' messages, in tavikctl's table.
constexpr Text kUpdateDone = "Firmware update completed successfully.";
constexpr Text kUpdating = "Firmware update in progress. Do not switch off the radio modem's power.";
constexpr Text kNotConfirmed =
    "No confirmation of the firmware update was received; wait for the controller to reboot.";
constexpr Text kSameVersion =
    "The whole firmware image was transferred and the controller restarted, but the file carries the version "
    "the "
    "controller already had: the installation of a new version cannot be checked by its version.";
constexpr Text kJournalEmpty = "The journal is empty";
constexpr Text kLogWriteError = "Error writing data to the file!";

// Starts the session and makes sure the local modem has a session of its own before a job whose first
// request allows no login: the window's link monitor has done that long before.
int Connect(CommandSession& session, bool remoteAllowed) {
    // The next request runs only if Start succeeded, so r carries the first failing step's exit
    // code.
    int r = session.Start(remoteAllowed);
    if (r == exit_code::Done)
        r = session.Local(flag::GetHwInfo);
    return r;
}

// Reports the failure for any code but Done and hands r back unchanged, so callers can write
// return Finish(session, r) on every error path.
int Finish(CommandSession& session, int r) {
    if (r != exit_code::Done)
        session.ReportFailure();
    return r;
}

// --- Journal output: a table, CSV or JSON on standard output, and the log file of the journal window.
class JournalPrinter {
  public:
    // Holds references only; the options must outlive the printer, which AddServiceCommands
    // ensures by keeping them in storage from line.Keep.
    JournalPrinter(CommandContext& c, const JournalOptions& o) : c_(c), options_(o) {}

    // True when no log was asked for; false only when the file cannot be opened for writing.
    bool OpenLog() {
        if (options_.logFile.empty())
            return true;
        // The window empties an existing log when it starts one.
        log_.open(options_.logFile, std::ios::binary | std::ios::trunc);
        return bool(log_);
    }

    // The CSV header goes out before any row, so CSV output has its header even for an empty
    // journal, while the table header waits for the first row.
    void Begin() {
        if (options_.csv)
            c_.env.out << "Dir,To:From,Type,Size,Data,RptMask,Time,RSSI\n";
    }

    void Row(const JournalEntry& entry) {
        // The table's header heads rows; an empty journal is told by its message alone.
        if (rows_ == 0 && !options_.csv && !c_.options.json)
            c_.env.out << "Dir  To:From    Type   Size Data         RptMask   Time     RSSI\n";
        // Counted before the row texts are built, so the first entry is numbered 1 and Rows()
        // matches the rows printed so far.
        ++rows_;
        const JournalRow row = JournalRowTexts(entry, rows_);
        if (log_.is_open()) {
            const std::string line = JournalLogLine(row, entry);
            log_.write(line.data(), std::streamsize(line.size()));
            log_.flush();
            // After a failed write the error is shown once and the log is closed, so later rows
            // skip the log while standard output goes on.
            if (!log_) {
                c_.env.person.ShowMessage(Say(kLogWriteError), "", MessageIcon::Error);
                log_.close();
            }
        }
        if (c_.options.json) {
            // Keys follow the same column order as the CSV header.
            static const char* const kNames[] = {"dir",  "toFrom",  "type", "size",
                                                 "data", "rptMask", "time", "rssi"};
            JsonWriter j;
            j.BeginObject();
            for (std::size_t i = 0; i < row.size(); ++i)
                j.Field(kNames[i], Cp1251ToUtf8(row[i]));
            j.EndObject();
            // Objects are kept until End, which drops the last character of each stored text
            // before joining them into one array.
            json_.push_back(j.Text());
        } else if (options_.csv) {
            std::string line;
            for (std::size_t i = 0; i < row.size(); ++i) {
                std::string cell = Cp1251ToUtf8(row[i]);
                // A cell with a comma or a quote is wrapped in quotes with each inner quote
                // doubled: a"b becomes "a""b".
                if (cell.find_first_of(",\"") != std::string::npos) {
                    std::string quoted = "\"";
                    for (char ch : cell)
                        quoted += ch == '"' ? std::string("\"\"") : std::string(1, ch);
                    cell = quoted + "\"";
                }
                line += (i ? "," : "") + cell;
            }
            c_.env.out << line << "\n";
        } else {
            // Each cell is padded to its column width in bytes after the UTF-8 conversion, so a
            // Cyrillic letter counts as two. Cells at or over their width are kept whole and push
            // later columns right, and the last width of 0 leaves RSSI unpadded.
            static const std::size_t kWidths[] = {5, 11, 7, 5, 13, 10, 9, 0};
            std::string line;
            for (std::size_t i = 0; i < row.size(); ++i) {
                std::string cell = Cp1251ToUtf8(row[i]);
                if (kWidths[i] && cell.size() < kWidths[i])
                    cell.resize(kWidths[i], ' ');
                line += cell;
            }
            c_.env.out << line << "\n";
        }
        // Flushed per row so that journal follow shows each entry as it arrives.
        c_.env.out.flush();
    }

    // JSON is one array: written when the reading ends.
    void End() {
        // Table and CSV rows went out as they came; only JSON has anything left to write.
        if (!c_.options.json)
            return;
        c_.env.out << "[";
        for (std::size_t i = 0; i < json_.size(); ++i)
            c_.env.out << (i ? "," : "") << json_[i].substr(0, json_[i].size() - 1);
        c_.env.out << "]\n";
    }

    std::size_t Rows() const { return rows_; }

  private:
    CommandContext& c_;
    const JournalOptions& options_;
    std::ofstream log_;
    std::size_t rows_ = 0;
    std::vector<std::string> json_;
};

// The exact length of 10 plus a count of 3 means the %c found nothing after the year: "1.2.2020xx"
// is 10 long but fills tail as well, so sscanf returns 4 and it is rejected.
bool ValidDate(const std::string& text) {
    unsigned d = 0, m = 0, y = 0;
    char tail = 0;
    if (text.size() != 10 || std::sscanf(text.c_str(), "%2u.%2u.%4u%c", &d, &m, &y, &tail) != 3)
        return false;
    // February allows 29 here; the leap test below removes it in other years: 29.02.1900 fails
    // because 1900 is divisible by 100 but not by 400, while 29.02.2000 passes.
    static const unsigned kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (m < 1 || m > 12 || d < 1 || d > kDays[m - 1] || y < 1900)
        return false;
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return !(m == 2 && d == 29 && !leap);
}

}  // namespace

// Needs no modem or session: the image is loaded into a local buffer that u.image points at, and
// that buffer lives until the function returns. A bad file is a usage error.
int RunFirmwareCheck(CommandContext& c, const std::string& image) {
    std::vector<uint8_t> buffer(kImageBufferSize);
    UpdateState u;
    u.image = buffer.data();
    const ImageFile f = LoadImageFile(image, u);
    if (f.status != ImageLoad::Ok)
        return Failure(c, exit_code::Usage, image + ": " + ImageLoadSaid(f.status));
    if (c.options.json) {
        JsonWriter j;
        j.BeginObject().Field("file", image).FieldBool("valid", true).Field("version", f.version);
        j.Field("blocks", ImageBlockCount(u)).EndObject();
        c.env.out << j.Text();
    } else {
        c.env.out << Say("%s: valid, %s, %s blocks", {image, f.version, std::to_string(ImageBlockCount(u))})
                  << "\n";
    }
    return exit_code::Done;
}

// The image is loaded into the session's own update state after Prepare and before the port is
// opened, so an unreadable or invalid file fails without touching the port.
int RunFirmwareUpdate(CommandContext& c, const std::string& image) {
    CommandSession session(c.env, c.options);
    int r = session.Prepare(true);
    if (r != exit_code::Done)
        return Finish(session, r);
    ModemSession& core = session.Core();
    const ImageFile f = LoadImageFile(image, core.Update());
    if (f.status != ImageLoad::Ok)
        return Failure(c, exit_code::Usage, image + ": " + ImageLoadSaid(f.status));
    r = session.OpenPort();
    if (r == exit_code::Done)
        r = session.Local(flag::GetHwInfo);
    // A remote update first needs the local modem's answer, then the remote link.
    if (r == exit_code::Done && session.IsRemote())
        r = session.ConnectRemote();
    if (r != exit_code::Done)
        return Finish(session, r);
    // Shows the firmware version from the session's last answer beside the file's version, on
    // standard error so standard output stays free.
    c.env.err << "tavikctl: "
              << Say(session.IsRemote() ? Text("controller %s, file %s") : Text("modem %s, file %s"),
                     {VersionText(session.Answer().fw_ver), f.version})
              << "\n";

    WakeEvent wake;
    InterruptWatch watch(c.env.interrupted, wake);
    UpdateProgressView view(c.env.err, c.env.clock, c.env.progressBar, ImageBlockCount(core.Update()));
    // Called per block with the percentage; it also wakes the wait as soon as Ctrl-C has been
    // pressed.
    const UpdateProgress progress = [&](int percent) {
        view.Show(percent, core.Update().upd_block);
        // Also looked at here, so that the wait after this block already sees it.
        if (c.env.interrupted && *c.env.interrupted)
            wake.Set();
    };
    // No buttons to listen for between blocks: Ctrl-C is seen at the next block, and the transfer runs
    // at line speed.
    constexpr int64_t kNoPause = 0;
    UpdateOutcome outcome;
    if (session.IsRemote()) {
        outcome = RunRemoteUpdate(core, wake, progress, kNoPause);
    } else {
        // Called once the local transfer is done and the modem must restart; the wait arrives in
        // milliseconds and integer division shows seconds, e.g. 45000 as 45.
        const UpdateConfirming confirming = [&](int64_t waitMs) {
            view.Finish();
            c.env.err << "tavikctl: " << Say(kUpdating) << " "
                      << Say("(waiting up to %s s for the modem to restart)", {std::to_string(waitMs / 1000)})
                      << "\n";
            c.env.err.flush();
        };
        outcome = RunLocalUpdate(core, wake, progress, kNoPause, confirming);
    }
    view.Finish();
    // Checked before the outcome, so after Ctrl-C the exit code is Interrupted whatever
    // RunLocalUpdate or RunRemoteUpdate returned.
    if (c.env.interrupted && *c.env.interrupted) {
        // The modem keeps what it has; GetUpdCtx tells the next run where to go on.
        c.env.err << "tavikctl: " << Say("the same command resumes the transfer") << "\n";
        return exit_code::Interrupted;
    }
    // Done and SameVersion both exit Done, NotConfirmed exits Refused, Cancelled exits
    // Interrupted, and Failed or any other outcome goes through the session's failure report.
    switch (outcome) {
        case UpdateOutcome::Done:
            c.env.person.ShowMessage(Say(kUpdateDone), "", MessageIcon::Information);
            return exit_code::Done;
        case UpdateOutcome::SameVersion:
            // Transferred and restarted: as far as anyone can tell it is done, but the version cannot say.
            c.env.person.ShowMessage(Say(kSameVersion), "", MessageIcon::Warning);
            return exit_code::Done;
        case UpdateOutcome::NotConfirmed:
            c.env.person.ShowMessage(Say(kNotConfirmed), "", MessageIcon::Error);
            return exit_code::Refused;
        case UpdateOutcome::Cancelled:
            return Failure(c, exit_code::Interrupted,
                           Say("interrupted; the same command resumes the transfer"));
        case UpdateOutcome::Failed:
        default:
            return Finish(session, session.JobFailure(Say("firmware update")));
    }
}

// The log is opened only after the connection succeeds, so a failed connection leaves an existing
// log file untouched.
int RunJournalRead(CommandContext& c, const JournalOptions& options) {
    CommandSession session(c.env, c.options);
    int r = Connect(session, true);
    if (r != exit_code::Done)
        return Finish(session, r);
    JournalPrinter printer(c, options);
    if (!printer.OpenLog())
        return Failure(c, exit_code::Usage, Say("cannot create the log %s", {options.logFile}));
    printer.Begin();
    const JournalReadOutcome outcome = ReadWholeJournal(session.Core(), [&](const JournalEntry& e) {
        // With --rows 5 the whole journal is still read, but entries after the fifth are not
        // printed; 0 means no limit.
        if (options.rows == 0 || long(printer.Rows()) < options.rows)
            printer.Row(e);
    });
    printer.End();
    // For an empty journal no row was printed, so no table header appears; End has already written
    // [] for JSON, and the exit code is still Done.
    if (outcome == JournalReadOutcome::Empty) {
        c.env.person.ShowMessage(Say(kJournalEmpty), "", MessageIcon::Warning);
        return exit_code::Done;
    }
    return outcome == JournalReadOutcome::Done ? exit_code::Done
                                               : Finish(session, session.JobFailure(Say("journal read")));
}

int RunJournalFollow(CommandContext& c, const JournalOptions& options) {
    CommandSession session(c.env, c.options);
    // Following is offered only on the local modem, unlike reading.
    int r = Connect(session, false);
    if (r != exit_code::Done)
        return Finish(session, r);
    JournalPrinter printer(c, options);
    if (!printer.OpenLog())
        return Failure(c, exit_code::Usage, Say("cannot create the log %s", {options.logFile}));
    printer.Begin();
    WakeEvent wake;
    InterruptWatch watch(c.env.interrupted, wake);
    const JournalReadOutcome outcome = FollowJournal(session.Core(), wake, [&](const JournalEntry& e) {
        // Entries that arrive after the limit but before the follow stops are dropped.
        if (options.rows != 0 && long(printer.Rows()) >= options.rows)
            return;
        printer.Row(e);
        // Reaching the limit wakes the follow's wait so it ends without Ctrl-C, which
        // InterruptWatch turns into the same wake.
        if (options.rows != 0 && long(printer.Rows()) >= options.rows)
            wake.Set();
    });
    printer.End();
    return outcome == JournalReadOutcome::Done ? exit_code::Done
                                               : Finish(session, session.JobFailure(Say("journal follow")));
}

int RunIdentRead(CommandContext& c) {
    CommandSession session(c.env, c.options);
    int r = Connect(session, true);
    if (r != exit_code::Done)
        return Finish(session, r);
    const std::optional<std::string> read = ReadIdentification(session.Core());
    if (!read)
        return Finish(session, session.JobFailure(Say("ident read")));
    const std::string text = Cp1251ToUtf8(*read);
    const IdentificationFields fields = SplitIdentification(text);
    // Absent fields become JSON null, and empty text in the plain listing.
    if (c.options.json) {
        JsonWriter j;
        j.BeginObject().Field("text", text);
        for (auto [key, value] : {std::pair{"serial", &fields.serial},
                                  {"tunerCode", &fields.tunerCode},
                                  {"date", &fields.date}}) {
            j.Key(key);
            value->has_value() ? (void)j.String(**value) : (void)j.Null();
        }
        j.EndObject();
        c.env.out << j.Text();
    } else {
        c.env.out << Say("Serial number:") << " " << fields.serial.value_or("") << "\n";
        c.env.out << Say("Technician code:") << " " << fields.tunerCode.value_or("") << "\n";
        c.env.out << Say("Date") << ": " << fields.date.value_or("") << "\n";
    }
    return exit_code::Done;
}

int RunIdentWrite(CommandContext& c, const std::string& serial, const std::string& code,
                  const std::string& date) {
    // Every check comes before the session, so a usage error never opens the port.
    if (!ValidDate(date))
        return Failure(c, exit_code::Usage, Say("DATE \"%s\" is not a date DD.MM.YYYY", {date}));
    for (const std::string* field : {&serial, &code})
        if (field->find('|') != std::string::npos)
            return Failure(c, exit_code::Usage, Say("\"|\" separates the fields and cannot be part of one"));
    std::string bad;
    const auto s = Utf8ToCp1251(serial, &bad);
    const auto k = Utf8ToCp1251(code, &bad);
    if (!s || !k)
        return Failure(c, exit_code::Usage, Say("the character \"%s\" cannot be stored in the modem", {bad}));
    // The identification goes to string group 0; notes use groups 1 to kNoteGroups.
    const std::string text = JoinIdentification(*s, *k, date);
    // A text the container cannot take is reported as longer than 499 characters.
    if (!FormatContainer(text))
        return Failure(c, exit_code::Usage, Say("the identification is longer than 499 characters"));
    CommandSession session(c.env, c.options);
    int r = Connect(session, false);
    if (r != exit_code::Done)
        return Finish(session, r);
    if (!WriteStringGroup(session.Core(), text, 0))
        return Finish(session, session.JobFailure(Say("ident write")));
    return exit_code::Done;
}

int RunNotesRead(CommandContext& c, int note) {
    // Note 0 means every note.
    if (note < 0 || note > kNoteGroups)
        return Failure(c, exit_code::Usage, Say("notes are numbered 1 to 7"));
    CommandSession session(c.env, c.options);
    int r = Connect(session, true);
    if (r != exit_code::Done)
        return Finish(session, r);
    const StringCache& cache = session.Core().Strings();
    bool read = true;
    // Remotely all groups are read even when one note was asked for; locally only the asked group
    // or groups are read, stopping at the first failure.
    if (session.IsRemote()) {
        // The remote notes reading takes all seven, as the window's worker does.
        read = ReadAllNotes(session.Core());
    } else {
        for (int g = note ? note : 1; read && g <= (note ? note : kNoteGroups); ++g)
            read = ReadStringGroup(session.Core(), g);
    }
    if (!read)
        return Finish(session, session.JobFailure(Say("notes read")));
    // The array is built in both modes but written only for JSON.
    JsonWriter j;
    j.BeginArray();
    for (int g = note ? note : 1; g <= (note ? note : kNoteGroups); ++g) {
        // Texts come from the session's string cache that the reads above filled.
        const std::string text = Cp1251ToUtf8(cache.DecodeStringGroup(g));
        if (c.options.json)
            j.BeginObject().Field("note", g).Field("text", text).EndObject();
        else
            c.env.out << g << ": " << text << "\n";
    }
    j.EndArray();
    if (c.options.json)
        c.env.out << j.Text();
    return exit_code::Done;
}

int RunNotesWrite(CommandContext& c, int note, const std::string& text) {
    // Unlike reading, 0 is refused here: a write needs one note.
    if (note < 1 || note > kNoteGroups)
        return Failure(c, exit_code::Usage, Say("notes are numbered 1 to 7"));
    std::string bad;
    const auto converted = Utf8ToCp1251(text, &bad);
    if (!converted)
        return Failure(c, exit_code::Usage, Say("the character \"%s\" cannot be stored in the modem", {bad}));
    if (!FormatContainer(*converted))
        return Failure(c, exit_code::Usage, Say("a note holds at most 499 characters"));
    CommandSession session(c.env, c.options);
    int r = Connect(session, false);
    if (r != exit_code::Done)
        return Finish(session, r);
    if (!WriteStringGroup(session.Core(), *converted, note))
        return Finish(session, session.JobFailure(Say("notes write")));
    return exit_code::Done;
}

// Option values live in storage from line.Keep, which the handlers capture by reference, so they
// are still valid when the parsed command runs.
void AddServiceCommands(CommandLine& line) {
    CLI::App* firmware = line.Group(&line.App(), "firmware", Say("firmware images and updates"));
    {
        auto& image = line.Keep<std::string>();
        CLI::App* s = firmware->add_subcommand("check", Say("whether an image is valid, and its version"));
        s->add_option("image", image, Say("IMAGE.prg"))->required();
        line.On(s, [&](CommandContext& c) { return RunFirmwareCheck(c, image); });
    }
    {
        auto& image = line.Keep<std::string>();
        CLI::App* s =
            firmware->add_subcommand("update", Say("update the modem (resumes an interrupted transfer)"));
        s->add_option("image", image, Say("IMAGE.prg"))->required();
        line.On(s, [&](CommandContext& c) { return RunFirmwareUpdate(c, image); });
    }

    CLI::App* journal = line.Group(&line.App(), "journal", Say("the air journal"));
    for (const bool follow : {false, true}) {
        // Each of read and follow gets its own options; follow is captured by value because the
        // loop variable ends with each pass.
        auto& o = line.Keep<JournalOptions>();
        CLI::App* s = journal->add_subcommand(
            follow ? "follow" : "read",
            follow ? Say("follow the journal until Ctrl-C") : Say("read the whole journal"));
        s->add_option("--log", o.logFile, Say("also write the journal window's log lines to FILE"));
        s->add_flag("--csv", o.csv, Say("comma-separated rows"));
        s->add_option("--rows", o.rows, Say("stop after N rows"));
        line.On(s, [&o, follow](CommandContext& c) {
            return follow ? RunJournalFollow(c, o) : RunJournalRead(c, o);
        });
    }

    CLI::App* ident = line.Group(&line.App(), "ident", Say("the modem's identification"));
    line.On(ident->add_subcommand("read", Say("serial number, tuner code and date")), RunIdentRead);
    {
        struct Values {
            std::string serial, code, date;
        };
        auto& v = line.Keep<Values>();
        CLI::App* s = ident->add_subcommand("write", Say("write the identification"));
        s->add_option("serial", v.serial, Say("SERIAL"))->required();
        s->add_option("code", v.code, Say("tuner CODE"))->required();
        s->add_option("date", v.date, Say("DATE as DD.MM.YYYY"))->required();
        line.On(s, [&](CommandContext& c) { return RunIdentWrite(c, v.serial, v.code, v.date); });
    }

    CLI::App* notes = line.Group(&line.App(), "notes", Say("the repair notes"));
    {
        auto& note = line.Keep<int>();
        CLI::App* s = notes->add_subcommand("read", Say("read note N (1 to 7) or all"));
        // The number is optional, and RunNotesRead treats 0 as all notes.
        s->add_option("n", note, Say("N"));
        line.On(s, [&](CommandContext& c) { return RunNotesRead(c, note); });
    }
    {
        struct Values {
            int note = 0;
            std::string text;
        };
        auto& v = line.Keep<Values>();
        CLI::App* s = notes->add_subcommand("write", Say("write note N"));
        s->add_option("n", v.note, Say("N"))->required();
        s->add_option("text", v.text, Say("TEXT"))->required();
        line.On(s, [&](CommandContext& c) { return RunNotesWrite(c, v.note, v.text); });
    }
}

}  // namespace tavik::cli
