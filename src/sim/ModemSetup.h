#pragma once
// How one simulated modem starts out: its ID, password, firmware, profile and its place on the air.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/profile/Profile.h"
#include "core/protocol/LinkConstants.h"

namespace tavik::sim {

// A station this modem hears on the air, for the background traffic of its journal: the level it is
// received at, a slow drift around it (the level swings by up to driftDb over ten minutes), and when the
// station falls silent (seconds after the first record of the traffic, the journal's fill included; from
// then on only attempts to reach it are logged).
struct HeardPeer {
    uint16_t id = 0;
    int levelDbm = -80;
    int driftDb = 0;
    int64_t silentAfterS = -1;  // -1: never
    bool operator==(const HeardPeer&) const = default;
};

struct ModemSetup {
    uint16_t id = 0x0001;
    std::string password;  // Windows-1251 bytes; empty: no password (the null key)
    // Firmware major, minor, profile-format major, minor.
    std::array<uint8_t, 4> version{1, 6, 1, 0};
    // The stored profile; when absent a default one carrying id as MYID. When present its MYID wins.
    std::optional<Profile> profile;
    bool inRange = true;  // remote modems only: whether the local modem reaches it on the air
    uint32_t seed = 1;    // random blocks, noise of the measured levels, background journal traffic
    // Modem clock at the moment the simulation starts, seconds since 28 July 2001 00:00:00.
    uint32_t clockStart = 24u * 365 * 86400;
    double journalRate = 0;  // background air-journal records per second
    uint8_t ringSize = 255;  // journal ring capacity
    // Air-journal records already there at the start, one a second up to it (the ring keeps the newest).
    unsigned journalFill = 0;
    // The stations the background traffic is with; none: a few made-up ones at random levels.
    std::vector<HeardPeer> hears;
};

// The modem's password rule: the first 16 bytes of the password, padded with the key padding character.
Key PasswordKey(std::string_view password1251);

// The default profile a simulated modem starts with when none is given.
Profile DefaultSimProfile(uint16_t id);

}  // namespace tavik::sim
