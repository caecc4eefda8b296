/*
 * Stores a modem's state as text: a magic first line, then one line per item, each a keyword
 * followed by hex fields, with hears lines carrying decimal numbers after the hex ID. Snapshot
 * builds that text, and Save puts it on disk through a temporary file. Load reads it back into an
 * existing Modem and changes nothing unless every line parses.
 */
#include "sim/StateFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

#include "core/protocol/TextCodec.h"

namespace tavik::sim {

namespace {

constexpr char kMagic[] = "tavik-modem-sim state 1";

std::string Hex(const uint8_t* data, std::size_t n) {
    // Two hex digits per byte, so n bytes give 2n characters.
    std::string text(2 * n, '0');
    EncodeHex(text.data(), data, n);
    return text;
}

bool FromHex(const std::string& text, std::vector<uint8_t>& out) {
    // An odd count cannot be whole bytes, while an empty string gives zero bytes and succeeds.
    if (text.size() % 2 != 0)
        return false;
    out.resize(text.size() / 2);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const int hi = HexDigitValue(text[2 * i]);
        const int lo = HexDigitValue(text[2 * i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        out[i] = uint8_t(hi << 4 | lo);
    }
    return true;
}

}  // namespace

std::string StateFile::Snapshot(const Modem& modem) {
    std::ostringstream s;
    s << kMagic << "\n";
    s << "version " << Hex(modem.version.data(), 4) << "\n";
    s << "key " << Hex(modem.session.PasswordKey().data(), 16) << "\n";
    uint8_t host[kProfileHostSize];
    ProfileToHost(modem.profile, host);
    s << "profile " << Hex(host, sizeof host) << "\n";
    for (const auto& [selector, text] : modem.strings) {
        // Each string line holds the one-byte selector and then the whole block.
        s << "string " << Hex(&selector, 1) << " " << Hex(text.data(), text.size()) << "\n";
    }
    // The stations it hears: ID, level in dBm, drift in dB, seconds until it falls silent (-1: never).
    for (const HeardPeer& p : modem.hears) {
        // The ID is written big-endian, so 0x0102 becomes 0102.
        const uint8_t id[2] = {uint8_t(p.id >> 8), uint8_t(p.id)};
        s << "hears " << Hex(id, 2) << " " << p.levelDbm << " " << p.driftDb << " " << p.silentAfterS << "\n";
    }
    return s.str();
}

bool StateFile::Load(const std::string& path, Modem& modem) {
    std::ifstream in(path);
    std::string line;
    // A missing or different first line rejects the file before anything else is read.
    if (!std::getline(in, line) || line != kMagic)
        return false;
    // Items start from the modem's current values, so a file without a version, key or profile
    // line keeps those as they are; nothing is committed until the last line parses.
    std::array<uint8_t, 4> version = modem.version;
    Key key = modem.session.PasswordKey();
    Profile profile = modem.profile;
    std::map<uint8_t, std::array<uint8_t, Modem::kStringBlock>> strings;
    std::vector<HeardPeer> hears;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string name, a, b;
        fields >> name >> a;
        std::vector<uint8_t> bytes, text;
        // Blank lines are skipped rather than rejected.
        if (name.empty())
            continue;
        if (name == "hears") {
            HeardPeer p;
            if (!FromHex(a, bytes) || bytes.size() != 2 ||
                !(fields >> p.levelDbm >> p.driftDb >> p.silentAfterS))
                return false;
            p.id = uint16_t(bytes[0] << 8 | bytes[1]);
            hears.push_back(p);
            continue;
        }
        fields >> b;
        if (!FromHex(a, bytes))
            return false;
        // Each keyword needs its exact byte count, and an unknown keyword or a wrong size fails
        // the whole load.
        if (name == "version" && bytes.size() == 4) {
            std::copy(bytes.begin(), bytes.end(), version.begin());
        } else if (name == "key" && bytes.size() == 16) {
            std::copy(bytes.begin(), bytes.end(), key.begin());
        } else if (name == "profile" && bytes.size() == kProfileHostSize) {
            ProfileFromHost(bytes.data(), bytes.size(), profile);
        } else if (name == "string" && bytes.size() == 1 && FromHex(b, text) &&
                   text.size() == Modem::kStringBlock) {
            std::copy(text.begin(), text.end(), strings[bytes[0]].begin());
        } else {
            return false;
        }
    }
    modem.version = version;
    modem.session.SetPasswordKey(key);
    modem.profile = profile;
    // Strings are replaced wholesale, so any selector missing from the file is gone after a
    // successful load.
    modem.strings = std::move(strings);
    // A file without hears lines leaves the modem's stations unchanged.
    if (!hears.empty())
        modem.hears = std::move(hears);
    return true;
}

bool StateFile::Save(const std::string& path, const Modem& modem) {
    const std::string text = Snapshot(modem);
    const std::string temporary = path + ".tmp";
    // It holds the password key: owner only.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0)
        return false;
    // A short write counts as failure, and so does a failing close.
    bool ok = ::write(fd, text.data(), text.size()) == ssize_t(text.size());
    ok = ::close(fd) == 0 && ok;
    // Path is replaced only after a complete write, so the old file stays intact on any failure,
    // and the temporary is removed in that case.
    if (!ok || std::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace tavik::sim
