#pragma once
// The local modem as a relay: one remote session at a time, carried over the air in attempts, and the
// remote answer kept until the configurator's next GetHwInfo collects it.

#include <cstdint>
#include <optional>
#include <vector>

#include "sim/CommandExecutor.h"

namespace tavik::sim {

class AirNetwork;

class RemoteRelay {
  public:
    static constexpr int64_t kChannelAccessMs = 10;  // acceptance until the first transmission
    static constexpr int64_t kProcessingMs = 5;      // a remote modem's time to execute a job

    bool Busy() const { return phase_ != Phase::Idle; }
    const RelayStatus& Status() const { return status_; }
    uint8_t Retry() const { return retry_; }
    uint8_t Timeout() const { return timeout_; }

    // Starts a session for the remote-sealed job (the L bytes after the inner-length byte).
    void Start(uint16_t peer, uint8_t retry, uint8_t timeout, std::vector<uint8_t> job, int64_t nowMs);
    // Runs the session up to nowMs over the given air.
    void Advance(int64_t nowMs, AirNetwork& air);
    int64_t NextEventMs() const;
    // The RemCfgData item of a remote answer that has arrived, once.
    std::optional<std::vector<uint8_t>> TakeDelivery();
    // A restart of the local modem loses the session and anything undelivered.
    void Reset();

  private:
    enum class Phase { Idle, Attempt, Travelling, Returning };
    void BeginAttempt(int64_t at, AirNetwork& air);

    Phase phase_ = Phase::Idle;
    RelayStatus status_;
    uint8_t retry_ = 0;
    uint8_t timeout_ = 0;
    std::vector<uint8_t> job_;
    int64_t attemptStart_ = 0;
    int64_t eventAt_ = INT64_MAX;  // when the current phase ends
    std::vector<uint8_t> answer_;  // the remote's sealed answer while it travels back
    uint8_t answerState_ = 0;      // 2 with an answer, 4 for a wrong password
    std::optional<std::vector<uint8_t>> delivery_;
};

}  // namespace tavik::sim
