// tavik-modem-sim: a simulated modem on a pseudo-terminal. The first line on standard output is the
// path of the slave side, for the configurator's --port.

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iostream>
#include <optional>
#include <random>
#include <sstream>
#include <vector>

#include "TavikVersion.h"
#include "core/protocol/Cp1251.h"
#include "core/transport/Clock.h"
#include "sim/ModemLine.h"
#include "sim/PtyServer.h"
#include "sim/StateFile.h"

namespace {

// Set only by OnSignal and read by the server loop in Serve, which takes it by reference and stops
// when it turns true; it is atomic so the write made inside the handler reaches the loop.
std::atomic<bool> g_stop{false};

// Installed for SIGINT and SIGTERM in Serve. It only raises the stop flag, so the final state save
// and the removal of the link still run on Serve's normal return path.
void OnSignal(int) {
    g_stop = true;
}

// Takes one to four hex digits, so "1" and "2A17" pass and "" or "12345" fail before strtoul runs.
// A character strtoul cannot read leaves end short of the terminator and fails the check below.
// Four hex digits always fit the 16-bit cast.
bool ParseHexId(const std::string& text, uint16_t& id) {
    if (text.empty() || text.size() > 4)
        return false;
    char* end = nullptr;
    const unsigned long v = std::strtoul(text.c_str(), &end, 16);
    if (*end != '\0')
        return false;
    id = uint16_t(v);
    return true;
}

// Converts UTF-8 command-line text to the modem's single-byte character set. When a character has
// no code there, the converter reports it in bad, and it is printed here. out is written only on
// success, so a caller's field keeps its old value on failure.
bool ToModemText(const std::string& utf8, std::string& out) {
    std::string bad;
    auto converted = tavik::Utf8ToCp1251(utf8, &bad);
    if (!converted) {
        std::cerr << "tavik-modem-sim: the password holds a character the modem cannot take: " << bad << "\n";
        return false;
    }
    out = *converted;
    return true;
}

// Local time now, in seconds since 28 July 2001 00:00:00, as the modem's clock shows it.
uint32_t ModemClockNow() {
    // localtime_r fills in the local wall-clock fields. timegm then reads those fields as if they
    // were UTC, so subtracting the epoch's timegm counts local wall-clock seconds without any zone
    // offset. For example, local midnight starting 29 July 2001 gives 86400.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::tm epoch{};
    // tm_year counts from 1900 and tm_mon from 0, so these values mean the year 2001 and July.
    epoch.tm_year = 2001 - 1900;
    epoch.tm_mon = 6;
    epoch.tm_mday = 28;
    return uint32_t(timegm(&local) - timegm(&epoch));
}

// What the command line asks for.
struct Options {
    // idText and fw are kept as text and parsed later by LocalModem rather than by the option
    // parser. Their defaults give the ID 0001 and firmware 1.6.
    std::string link, idText = "0001", password, fw = "1.6", profilePath, statePath;
    std::vector<std::string> remotes, hears;
    long baud = 57600;
    std::optional<uint32_t> seed;
    // Starts at the PtyServer's own default and is handed to SetClosedBuffer in Serve. A value of
    // 0 makes the adapter keep nothing while the port is closed.
    std::size_t adapterBuffer = tavik::sim::PtyServer::kDefaultClosedBuffer;
    unsigned journalFill = 0;
    // ConfigureLine copies each chance into LineFaults unchanged. journalRate goes whole to the
    // local modem in LocalModem and halved to each remote in main.
    double journalRate = 0, noise = 0, corrupt = 0, drop = 0, lineNoise = 0, corruptId = 0;
    // Both are -1 unless given on the command line, and both are copied into LineFaults.
    long silentAfter = -1, restartAfter = -1;
    bool verbose = false, paceRequests = false, noSplit = false;
};

// Binds every option straight to a field of o. After CLI11_PARSE the struct holds the parsed
// values, and fields not given keep the defaults set in Options. capture_default_str makes --help
// show those defaults.
void AddOptions(CLI::App& app, Options& o) {
    app.set_version_flag("--version", std::string("tavik-modem-sim ") + kTavikVersion,
                         "print the version and exit");
    app.add_option("--link", o.link, "also make PATH a symbolic link to the slave");
    app.add_option("--id", o.idText, "the local modem's ID, hexadecimal")->capture_default_str();
    app.add_option("--password", o.password, "the local modem's password");
    app.add_option("--fw", o.fw, "firmware version MAJOR.MINOR (1.6 speaks the Text64 form)")
        ->capture_default_str();
    app.add_option("--profile", o.profilePath, "the local modem's stored profile (*.tvk)");
    // --remote and --hears collect repeated uses into vectors. Their text is split and checked
    // later by RemoteModem and HeardStation, not by the parser.
    app.add_option("--remote", o.remotes, "a remote modem on the air: ID[:PASSWORD][:away] (repeatable)");
    app.add_option(
        "--hears", o.hears,
        "the journal traffic of modem OBSERVER is with station ID, received at LEVEL dBm, drifting by "
        "DRIFT dB, silent after SILENT seconds: OBSERVER:ID:LEVEL[:DRIFT[:SILENT]] (repeatable)");
    app.add_option("--baud", o.baud,
                   "pace the modem's characters at N baud, 9 bits each, as a real line does (0: at once; "
                   "fast tests add --no-split to get each answer whole)")
        ->capture_default_str();
    app.add_flag("--no-split", o.noSplit,
                 "do not cut the modem's output: by default it reaches the port in pieces cut at random "
                 "points (between LF and CR too), each 1 to 4 ms after the one before, as from a real "
                 "serial adapter");
    // Kept as an optional so that leaving out --seed can be told apart from --seed 0. main draws
    // from random_device only when the optional is empty.
    app.add_option("--seed", o.seed,
                   "seed of everything random in the simulation (where the line cuts, the faults, the "
                   "modems' own random blocks), for runs that repeat; random by default");
    app.add_option("--adapter-buffer", o.adapterBuffer,
                   "characters the serial adapter keeps while no program holds the port and hands over "
                   "when one opens it (0: they are lost)")
        ->capture_default_str();
    app.add_option("--journal-rate", o.journalRate, "air-journal records per second");
    app.add_option(
        "--journal-fill", o.journalFill,
        "each modem starts with N air-journal records, one a second up to the start (the ring keeps the "
        "newest 254)");
    app.add_option("--state", o.statePath, "keep profile, password, strings and firmware version in FILE");
    app.add_option("--noise", o.noise, "chance of random characters before an answer (0..1)");
    app.add_option("--corrupt", o.corrupt, "chance of one changed character in an answer (0..1)");
    app.add_option("--drop", o.drop, "chance of an answer being swallowed (0..1)");
    app.add_option("--line-noise", o.lineNoise,
                   "chance per character, both directions, of a flipped bit, a lost or a doubled character");
    app.add_option("--corrupt-id", o.corruptId, "chance of one changed hex digit in an answer's ID (0..1)");
    app.add_option("--silent-after", o.silentAfter, "stop answering after N requests");
    app.add_option("--restart-after", o.restartAfter, "restart as after a power cut after N requests");
    app.add_flag("--pace-requests", o.paceRequests,
                 "with --baud, requests too take their wire time to arrive, as on a real line");
    app.add_flag("--verbose", o.verbose, "one line per frame on standard error (never key bytes)");
}

// The local modem as the options describe it; false after saying what is wrong.
bool LocalModem(const Options& o, tavik::sim::ModemSetup& local) {
    // The ID is parsed first, so a bad --id is reported even when --profile is also given,
    // although a readable profile replaces the ID further down.
    if (!ParseHexId(o.idText, local.id)) {
        std::cerr << "tavik-modem-sim: --id takes up to four hexadecimal digits\n";
        return false;
    }
    if (!ToModemText(o.password, local.password))
        return false;
    // "1.6" reads as major 1, a dot and minor 6. "1,6" fails on the separator and "1.300" on the
    // range, because each part must fit a byte.
    unsigned major = 0, minor = 0;
    char dot = 0;
    std::istringstream in(o.fw);
    if (!(in >> major >> dot >> minor) || dot != '.' || major > 255 || minor > 255) {
        std::cerr << "tavik-modem-sim: --fw takes MAJOR.MINOR\n";
        return false;
    }
    // Only the first two version bytes come from --fw. The other two are fixed at 1 and 0.
    local.version = {uint8_t(major), uint8_t(minor), 1, 0};
    if (!o.profilePath.empty()) {
        // The whole file is read as bytes. If reading fails other than at end of file, the bytes
        // are cleared. A file that cannot be opened also yields no bytes, so in both cases
        // ProfileFromHost is given zero bytes.
        std::ifstream file(o.profilePath, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        tavik::Profile profile;
        if (!file.good() && !file.eof())
            bytes.clear();
        if (!tavik::ProfileFromHost(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), profile)) {
            std::cerr << "tavik-modem-sim: cannot read the profile " << o.profilePath << "\n";
            return false;
        }
        local.profile = profile;
        // The loaded profile's own MYID replaces whatever --id gave.
        local.id = profile.MYID;
    }
    // The clock start is taken once here. main copies it to every remote, so all simulated modems
    // share one starting time.
    local.clockStart = ModemClockNow();
    local.journalRate = o.journalRate;
    local.journalFill = o.journalFill;
    return true;
}

// One "OBSERVER:ID:LEVEL[:DRIFT[:SILENT]]"; false after saying what is wrong.
bool HeardStation(const std::string& description, uint16_t& observer, tavik::sim::HeardPeer& peer) {
    // Splits on colons: "5:2A:-60:3:120" gives five parts. getline adds no empty part after a
    // trailing colon, so "5:2A:-60:" still gives three parts.
    std::vector<std::string> parts;
    std::stringstream in(description);
    for (std::string part; std::getline(in, part, ':');)
        parts.push_back(part);
    bool ok = parts.size() >= 3 && parts.size() <= 5 && ParseHexId(parts[0], observer) &&
              ParseHexId(parts[1], peer.id);
    // stoi and stoll throw invalid_argument on text without a number and out_of_range on overflow.
    // Both are caught below and count as a bad description.
    try {
        if (ok) {
            peer.levelDbm = std::stoi(parts[2]);
            peer.driftDb = parts.size() > 3 ? std::stoi(parts[3]) : 0;
            // When SILENT is absent, the value is -1.
            peer.silentAfterS = parts.size() > 4 ? std::stoll(parts[4]) : -1;
            // LEVEL must lie in -128..0 dBm and DRIFT must not be negative. SILENT is not
            // range-checked.
            ok = peer.levelDbm >= -128 && peer.levelDbm <= 0 && peer.driftDb >= 0;
        }
    } catch (const std::exception&) {
        ok = false;
    }
    if (!ok)
        std::cerr << "tavik-modem-sim: --hears takes OBSERVER:ID:LEVEL[:DRIFT[:SILENT]], LEVEL -128..0 dBm\n";
    return ok;
}

// One remote modem of "ID[:PASSWORD][:away]"; false after saying what is wrong.
bool RemoteModem(const std::string& description, tavik::sim::ModemSetup& remote) {
    std::vector<std::string> parts;
    std::stringstream in(description);
    for (std::string part; std::getline(in, part, ':');)
        parts.push_back(part);
    // getline on an empty description produces no parts, so "" is refused here along with a bad
    // ID.
    if (parts.empty() || !ParseHexId(parts[0], remote.id)) {
        std::cerr << "tavik-modem-sim: --remote takes ID[:PASSWORD][:away]\n";
        return false;
    }
    // "away" is recognised only as the last part and only after an ID. So "0003:away" is an
    // out-of-range modem with no password, and "0002:secret:away" is one with the password
    // "secret".
    if (parts.size() > 1 && parts.back() == "away") {
        remote.inRange = false;
        parts.pop_back();
    }
    // With only the ID left there is no password, and the result is true. Otherwise the second
    // part goes through ToModemText, whose failure message names the bad character.
    return parts.size() < 2 || ToModemText(parts[1], remote.password);
}

// The line's speed, cutting and faults as the options ask.
void ConfigureLine(const Options& o, const std::vector<uint32_t>& streamSeeds, tavik::sim::ModemLine& line) {
    // Each random part of the line has its own seed from main: streamSeeds[1] decides where output
    // is cut and streamSeeds[2] drives the faults. Drawing from one stream therefore never moves
    // the other.
    line.SetBaud(o.baud);
    line.SetRequestPacing(o.paceRequests);
    line.SetSplit(!o.noSplit, streamSeeds[1]);
    tavik::sim::LineFaults faults;
    faults.noise = o.noise;
    faults.corrupt = o.corrupt;
    faults.drop = o.drop;
    faults.lineNoise = o.lineNoise;
    faults.corruptId = o.corruptId;
    faults.silentAfter = o.silentAfter;
    faults.restartAfter = o.restartAfter;
    faults.seed = streamSeeds[2];
    line.SetFaults(faults);
    if (o.verbose) {
        // Installed only with --verbose. Each frame line is stamped from the system clock, with
        // seconds kept modulo 1000000 and three digits of milliseconds, so 1234567890123 ms prints
        // as [567890.123].
        line.SetTrace([](const std::string& text) {
            const int64_t ms = tavik::SystemClock::Instance().NowMs();
            std::fprintf(stderr, "[%6lld.%03lld] %s\n", (long long)(ms / 1000 % 1000000),
                         (long long)(ms % 1000), text.c_str());
        });
    }
}

// Serves the line on a pseudo-terminal until a signal stops it, keeping the state file up to date.
int Serve(const Options& o, tavik::sim::ModemLine& line) {
    tavik::SystemClock& clock = tavik::SystemClock::Instance();
    tavik::sim::PtyServer server(line, clock);
    server.SetClosedBuffer(o.adapterBuffer);
    std::string error;
    // If the pseudo-terminal cannot be opened, the exit code is 1, unlike the 2 that main gives
    // for a bad command line.
    if (!server.Open(error)) {
        std::cerr << "tavik-modem-sim: " << error << "\n";
        return 1;
    }
    if (!o.link.empty()) {
        ::unlink(o.link.c_str());
        if (::symlink(server.SlavePath().c_str(), o.link.c_str()) != 0) {
            std::cerr << "tavik-modem-sim: cannot link " << o.link << " to " << server.SlavePath() << "\n";
            return 1;
        }
    }
    // endl flushes, so a program reading standard output gets the slave path at once as the first
    // line.
    std::cout << server.SlavePath() << std::endl;

    // The empty braces zero sa_mask and sa_flags, so only the handler is set.
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    // Ignoring SIGPIPE makes a write to a peer that has gone away return an error instead of
    // ending the process.
    std::signal(SIGPIPE, SIG_IGN);

    // Both the snapshot and the save go through line.Locked, the same way every other access to
    // the AirNetwork in this file is made.
    const auto snapshot = [&] {
        return line.Locked(
            [](tavik::sim::AirNetwork& air) { return tavik::sim::StateFile::Snapshot(air.Local()); });
    };
    // saved starts as the state after main's Load, so an unchanged modem is never written. Without
    // --state, it stays empty and is never used.
    std::string saved = o.statePath.empty() ? std::string() : snapshot();
    // Writes only when the text differs from the last text written. saved moves forward only when
    // Save reports success, so a failed write is tried again at the next check.
    const auto saveChanges = [&] {
        std::string now = snapshot();
        if (now != saved && line.Locked([&](tavik::sim::AirNetwork& air) {
                return tavik::sim::StateFile::Save(o.statePath, air.Local());
            })) {
            saved = now;
        }
    };
    // The callback runs on the serving loop, and the 200 ms gate limits how often the modem is
    // compared. For example, after a check at 1000 ms, one at 1150 is skipped and one at 1200
    // runs.
    int64_t lastSaveCheck = 0;
    server.Serve(g_stop, [&] {
        if (o.statePath.empty())
            return;
        const int64_t now = clock.NowMs();
        if (now - lastSaveCheck < 200)
            return;
        lastSaveCheck = now;
        saveChanges();
    });
    // What changed since the last look is kept too: a run started right after this one must find it.
    if (!o.statePath.empty())
        saveChanges();
    // The link is removed on the way out, so no link is left pointing at a slave that no longer
    // exists.
    if (!o.link.empty())
        ::unlink(o.link.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Simulated radio modem on a pseudo-terminal", "tavik-modem-sim"};
    Options o;
    AddOptions(app, o);
    // CLI11_PARSE returns from main with CLI11's own exit code on a parse error, --help or
    // --version.
    CLI11_PARSE(app, argc, argv);
    // The parser accepts any long, so a negative baud is refused here with the usage exit code 2.
    if (o.baud < 0) {
        std::cerr << "tavik-modem-sim: --baud takes 0 or more\n";
        return 2;
    }

    tavik::sim::ModemSetup local;
    if (!LocalModem(o, local))
        return 2;
    // One seed gives every random stream a seed of its own.
    std::random_device entropy;
    // seed_seq spreads one value over 3 plus one per remote: [0] the local modem, [1] the line
    // cuts, [2] the faults and [3+r] remote r. Two remotes give five seeds, and the same --seed
    // gives the same five.
    std::seed_seq seeds{o.seed ? *o.seed : entropy()};
    std::vector<uint32_t> streamSeeds(3 + o.remotes.size());
    seeds.generate(streamSeeds.begin(), streamSeeds.end());
    local.seed = streamSeeds[0];

    tavik::sim::ModemLine line(local);
    for (std::size_t r = 0; r < o.remotes.size(); ++r) {
        tavik::sim::ModemSetup remote;
        if (!RemoteModem(o.remotes[r], remote))
            return 2;
        remote.seed = streamSeeds[3 + r];
        // Every remote shares the local clock start and gets half the journal rate, so
        // --journal-rate 4 gives each remote 2 records a second.
        remote.clockStart = local.clockStart;
        remote.journalRate = o.journalRate / 2;
        remote.journalFill = o.journalFill;
        line.Locked([&](tavik::sim::AirNetwork& air) { air.AddRemote(remote); });
    }
    // --hears is handled after all remotes are added, so OBSERVER may name a remote as well as the
    // local modem.
    for (const std::string& description : o.hears) {
        uint16_t observer = 0;
        tavik::sim::HeardPeer peer;
        if (!HeardStation(description, observer, peer))
            return 2;
        const bool known = line.Locked([&](tavik::sim::AirNetwork& air) {
            // The observer is matched against the local modem's ID, which may come from the
            // profile, and then against the remotes.
            tavik::sim::Modem* modem = air.Local().Id() == observer ? &air.Local() : air.Remote(observer);
            if (modem)
                modem->hears.push_back(peer);
            return modem != nullptr;
        });
        if (!known) {
            // The observer is printed as typed, up to its first colon.
            std::cerr << "tavik-modem-sim: --hears names modem "
                      << description.substr(0, description.find(':'))
                      << ", which is neither the local modem nor a --remote\n";
            return 2;
        }
    }
    // The state file is read only if it exists, so a new path starts from the options and Serve
    // writes the file later. Because Load comes after --profile and --password are applied, a
    // saved state takes their place. On failure, StateFile.h says the modem is unchanged.
    if (!o.statePath.empty() && ::access(o.statePath.c_str(), F_OK) == 0 &&
        !line.Locked([&](tavik::sim::AirNetwork& air) {
            return tavik::sim::StateFile::Load(o.statePath, air.Local());
        })) {
        std::cerr << "tavik-modem-sim: " << o.statePath << " is not a state file\n";
        return 2;
    }
    // The line is configured only once every modem is in place.
    ConfigureLine(o, streamSeeds, line);
    return Serve(o, line);
}
