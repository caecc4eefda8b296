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

std::atomic<bool> g_stop{false};

void OnSignal(int) {
    g_stop = true;
}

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
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::tm epoch{};
    epoch.tm_year = 2001 - 1900;
    epoch.tm_mon = 6;
    epoch.tm_mday = 28;
    return uint32_t(timegm(&local) - timegm(&epoch));
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Simulated radio modem on a pseudo-terminal", "tavik-modem-sim"};
    app.set_version_flag("--version", std::string("tavik-modem-sim ") + kTavikVersion,
                         "print the version and exit");
    std::string link, idText = "0001", password, fw = "1.6", profilePath, statePath;
    std::vector<std::string> remotes;
    long baud = 57600;
    std::optional<uint32_t> seed;
    std::size_t adapterBuffer = tavik::sim::PtyServer::kDefaultClosedBuffer;
    unsigned journalFill = 0;
    double journalRate = 0, noise = 0, corrupt = 0, drop = 0, lineNoise = 0, corruptId = 0;
    long silentAfter = -1, restartAfter = -1;
    bool verbose = false, paceRequests = false, noSplit = false;
    app.add_option("--link", link, "also make PATH a symbolic link to the slave");
    app.add_option("--id", idText, "the local modem's ID, hexadecimal")->capture_default_str();
    app.add_option("--password", password, "the local modem's password");
    app.add_option("--fw", fw, "firmware version MAJOR.MINOR (1.6 speaks the Text64 form)")
        ->capture_default_str();
    app.add_option("--profile", profilePath, "the local modem's stored profile (*.tvk)");
    app.add_option("--remote", remotes, "a remote modem on the air: ID[:PASSWORD][:away] (repeatable)");
    app.add_option("--baud", baud,
                   "pace the modem's characters at N baud, 9 bits each, as a real line does (0: at once; "
                   "fast tests add --no-split to get each answer whole)")
        ->capture_default_str();
    app.add_flag("--no-split", noSplit,
                 "do not cut the modem's output: by default it reaches the port in pieces cut at random "
                 "points (between LF and CR too), each 1 to 4 ms after the one before, as from a real "
                 "serial adapter");
    app.add_option("--seed", seed,
                   "seed of everything random in the simulation (where the line cuts, the faults, the "
                   "modems' own random blocks), for runs that repeat; random by default");
    app.add_option("--adapter-buffer", adapterBuffer,
                   "characters the serial adapter keeps while no program holds the port and hands over "
                   "when one opens it (0: they are lost)")
        ->capture_default_str();
    app.add_option("--journal-rate", journalRate, "air-journal records per second");
    app.add_option("--journal-fill", journalFill,
                   "start with N air-journal records, one a second up to the start (the ring keeps the "
                   "newest 254)");
    app.add_option("--state", statePath, "keep profile, password, strings and firmware version in FILE");
    app.add_option("--noise", noise, "chance of random characters before an answer (0..1)");
    app.add_option("--corrupt", corrupt, "chance of one changed character in an answer (0..1)");
    app.add_option("--drop", drop, "chance of an answer being swallowed (0..1)");
    app.add_option("--line-noise", lineNoise,
                   "chance per character, both directions, of a flipped bit, a lost or a doubled character");
    app.add_option("--corrupt-id", corruptId, "chance of one changed hex digit in an answer's ID (0..1)");
    app.add_option("--silent-after", silentAfter, "stop answering after N requests");
    app.add_option("--restart-after", restartAfter, "restart as after a power cut after N requests");
    app.add_flag("--pace-requests", paceRequests,
                 "with --baud, requests too take their wire time to arrive, as on a real line");
    app.add_flag("--verbose", verbose, "one line per frame on standard error (never key bytes)");
    CLI11_PARSE(app, argc, argv);

    std::random_device entropy;
    tavik::sim::ModemSetup local;
    if (!ParseHexId(idText, local.id)) {
        std::cerr << "tavik-modem-sim: --id takes up to four hexadecimal digits\n";
        return 2;
    }
    if (!ToModemText(password, local.password))
        return 2;
    {
        unsigned major = 0, minor = 0;
        char dot = 0;
        std::istringstream in(fw);
        if (!(in >> major >> dot >> minor) || dot != '.' || major > 255 || minor > 255) {
            std::cerr << "tavik-modem-sim: --fw takes MAJOR.MINOR\n";
            return 2;
        }
        local.version = {uint8_t(major), uint8_t(minor), 1, 0};
    }
    if (!profilePath.empty()) {
        std::ifstream in(profilePath, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        tavik::Profile profile;
        if (!in.good() && !in.eof())
            bytes.clear();
        if (!tavik::ProfileFromHost(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), profile)) {
            std::cerr << "tavik-modem-sim: cannot read the profile " << profilePath << "\n";
            return 2;
        }
        local.profile = profile;
        local.id = profile.MYID;
    }
    // One seed gives every random stream a seed of its own.
    std::seed_seq seeds{seed ? *seed : entropy()};
    std::vector<uint32_t> streamSeeds(3 + remotes.size());
    seeds.generate(streamSeeds.begin(), streamSeeds.end());
    local.seed = streamSeeds[0];
    local.clockStart = ModemClockNow();
    local.journalRate = journalRate;
    local.journalFill = journalFill;

    tavik::sim::ModemLine line(local);
    for (std::size_t r = 0; r < remotes.size(); ++r) {
        const std::string& description = remotes[r];
        tavik::sim::ModemSetup remote;
        std::vector<std::string> parts;
        std::stringstream in(description);
        for (std::string part; std::getline(in, part, ':');)
            parts.push_back(part);
        if (parts.empty() || !ParseHexId(parts[0], remote.id)) {
            std::cerr << "tavik-modem-sim: --remote takes ID[:PASSWORD][:away]\n";
            return 2;
        }
        if (parts.size() > 1 && parts.back() == "away") {
            remote.inRange = false;
            parts.pop_back();
        }
        if (parts.size() > 1 && !ToModemText(parts[1], remote.password))
            return 2;
        remote.seed = streamSeeds[3 + r];
        remote.clockStart = local.clockStart;
        remote.journalRate = journalRate / 2;
        line.Locked([&](tavik::sim::AirNetwork& air) { air.AddRemote(remote); });
    }
    if (!statePath.empty()) {
        if (::access(statePath.c_str(), F_OK) == 0 && !line.Locked([&](tavik::sim::AirNetwork& air) {
                return tavik::sim::StateFile::Load(statePath, air.Local());
            })) {
            std::cerr << "tavik-modem-sim: " << statePath << " is not a state file\n";
            return 2;
        }
    }
    if (baud < 0) {
        std::cerr << "tavik-modem-sim: --baud takes 0 or more\n";
        return 2;
    }
    line.SetBaud(baud);
    line.SetRequestPacing(paceRequests);
    line.SetSplit(!noSplit, streamSeeds[1]);
    tavik::sim::LineFaults faults;
    faults.noise = noise;
    faults.corrupt = corrupt;
    faults.drop = drop;
    faults.lineNoise = lineNoise;
    faults.corruptId = corruptId;
    faults.silentAfter = silentAfter;
    faults.restartAfter = restartAfter;
    faults.seed = streamSeeds[2];
    line.SetFaults(faults);
    if (verbose) {
        line.SetTrace([](const std::string& text) {
            const int64_t ms = tavik::SystemClock::Instance().NowMs();
            std::fprintf(stderr, "[%6lld.%03lld] %s\n", (long long)(ms / 1000 % 1000000),
                         (long long)(ms % 1000), text.c_str());
        });
    }

    tavik::SystemClock& clock = tavik::SystemClock::Instance();
    tavik::sim::PtyServer server(line, clock);
    server.SetClosedBuffer(adapterBuffer);
    std::string error;
    if (!server.Open(error)) {
        std::cerr << "tavik-modem-sim: " << error << "\n";
        return 1;
    }
    if (!link.empty()) {
        ::unlink(link.c_str());
        if (::symlink(server.SlavePath().c_str(), link.c_str()) != 0) {
            std::cerr << "tavik-modem-sim: cannot link " << link << " to " << server.SlavePath() << "\n";
            return 1;
        }
    }
    std::cout << server.SlavePath() << std::endl;

    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    std::string saved;
    if (!statePath.empty()) {
        saved = line.Locked(
            [](tavik::sim::AirNetwork& air) { return tavik::sim::StateFile::Snapshot(air.Local()); });
    }
    int64_t lastSaveCheck = 0;
    const auto saveChanges = [&] {
        std::string snapshot = line.Locked(
            [](tavik::sim::AirNetwork& air) { return tavik::sim::StateFile::Snapshot(air.Local()); });
        if (snapshot != saved && line.Locked([&](tavik::sim::AirNetwork& air) {
                return tavik::sim::StateFile::Save(statePath, air.Local());
            })) {
            saved = snapshot;
        }
    };
    server.Serve(g_stop, [&] {
        if (statePath.empty())
            return;
        const int64_t now = clock.NowMs();
        if (now - lastSaveCheck < 200)
            return;
        lastSaveCheck = now;
        saveChanges();
    });
    // What changed since the last look is kept too: a run started right after this one must find it.
    if (!statePath.empty())
        saveChanges();
    if (!link.empty())
        ::unlink(link.c_str());
    return 0;
}
