#pragma once
// The commands a modem executes itself: one command block in, the answer items out.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "sim/Modem.h"

namespace tavik::sim {

// The last remote session of the local modem, as GetHwInfo reports it.
struct RelayStatus {
    uint16_t peer = 0;
    uint8_t made = 0;
    uint8_t allowed = 0;
    uint8_t state = 0;  // 0 none, 1 connecting, 2 connected, 3 no link, 4 wrong password
};

// What a command asks of the caller beyond its answer.
struct CommandEffects {
    bool endSession = false;  // SetKey: the next request gets a challenge under the new key
    bool restart = false;     // ReqReboot or an installed image: the modem restarts (already scheduled)
    bool hwInfo = false;      // a GetHwInfo answer, after which a remote answer may be delivered
};

class CommandExecutor {
  public:
    static constexpr uint8_t kBadCommand = 0xA3;
    static constexpr std::size_t kMaxTechData = 900;

    // block: code byte first, then whatever followed it in the opened area (padding included).
    // maxUpdateBlocks: blocks a SetUpdBlk may store. Returns the answer items; empty for no answer.
    static std::vector<uint8_t> Execute(Modem& modem, const uint8_t* block, std::size_t length, int64_t nowMs,
                                        uint32_t maxUpdateBlocks, const RelayStatus& relay,
                                        CommandEffects& effects);
};

}  // namespace tavik::sim
