#pragma once
// The air around the local modem: the local modem on the line, remote modems by ID (each in range or
// not), and the relay that carries remote jobs between them. A request that the local modem has opened
// comes here and goes to the local modem or over the air.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/protocol/Aes128.h"
#include "sim/CommandExecutor.h"
#include "sim/Modem.h"
#include "sim/ModemSetup.h"
#include "sim/RemoteRelay.h"

namespace tavik::sim {

class AirNetwork {
  public:
    explicit AirNetwork(const ModemSetup& local);

    Modem& Local() { return *local_; }
    // A remote modem by its current ID (its profile's MYID); nullptr when there is none.
    Modem* Remote(uint16_t id);
    Modem& AddRemote(const ModemSetup& setup);
    RemoteRelay& Relay() { return relay_; }
    int64_t Now() const { return now_; }

    // The time origin; everything before it is ignored.
    void Start(int64_t nowMs);
    bool Started() const { return started_; }
    // Timers of every modem and the relay. True when the local modem's restart challenge is due.
    bool Advance(int64_t nowMs);
    int64_t NextEventMs() const;

    // The opened plaintext of a request to the local modem (target ID first). Returns the answer items,
    // empty when nothing is answered.
    std::vector<uint8_t> Request(const uint8_t* plain, std::size_t length, int64_t nowMs,
                                 CommandEffects& effects);

    // A remote modem receives a job: returns its sealed answer, or empty with *wrongPassword set when
    // the job does not open under its key. Used by the relay.
    std::vector<uint8_t> ExecuteRemote(Modem& remote, const std::vector<uint8_t>& job, int64_t nowMs,
                                       bool& wrongPassword);
    // Air time of a frame of n bytes at the local modem's air speed.
    int64_t AirTimeMs(std::size_t bytes) const;
    bool Reachable(uint16_t id, int64_t nowMs);

    // A request as a modem opened it: the local modem's own command, a job it relays (still sealed for
    // the remote modem: only its address and air settings), or the job as the remote modem opened it.
    // The block starts with the command code; what follows the command's fields is padding.
    struct RequestSeen {
        enum class At { Local, Relay, Remote };
        At at = At::Local;
        uint16_t modem = 0;  // the ID of the modem that opened it
        uint16_t target = 0;
        uint8_t retry = 0;
        uint8_t timeout = 0;
        const uint8_t* block = nullptr;
        std::size_t length = 0;
    };
    // Told of every request that opens, in the order the modems open them (tests that compare what a
    // configurator says on the line). Empty: nobody.
    void SetRequestTap(std::function<void(const RequestSeen&)> tap) { tap_ = std::move(tap); }

  private:
    std::unique_ptr<Modem> local_;
    std::vector<std::unique_ptr<Modem>> remotes_;
    RemoteRelay relay_;
    int64_t now_ = 0;
    uint32_t localRestarts_ = 0;
    Aes128 remoteEngine_;
    bool started_ = false;
    std::function<void(const RequestSeen&)> tap_;
};

}  // namespace tavik::sim
