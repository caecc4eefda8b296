/*
 * Runs one remote session as a timed state machine. Start arms it, and each Advance works through
 * every phase end that has fallen due: Attempt (a transmission begins, or an unanswered one runs
 * out), then Travelling (the job reaches the remote, which executes it), then Returning (the
 * answer reaches the local modem), then back to Idle. Each step is journalled on the modem that
 * sends or receives it, at its simulated time. The caller polls NextEventMs to know when to call
 * Advance again, and a good answer waits in delivery_ until TakeDelivery.
 */
#include "sim/RemoteRelay.h"

#include <algorithm>

#include "core/protocol/Commands.h"
#include "core/protocol/Crc.h"
#include "sim/AirNetwork.h"

namespace tavik::sim {

namespace {
constexpr uint8_t kRemoteRequestType = 18;  // "CReq"
constexpr uint8_t kRemoteAnswerType = 19;   // "CAns"
}  // namespace

void RemoteRelay::Start(uint16_t peer, uint8_t retry, uint8_t timeout, std::vector<uint8_t> job,
                        int64_t nowMs) {
    status_ = RelayStatus{peer, 0, retry, 1};
    retry_ = retry;
    timeout_ = timeout;
    job_ = std::move(job);
    // A new session replaces an answer nobody collected.
    delivery_.reset();
    phase_ = Phase::Attempt;
    // The first transmission starts kChannelAccessMs after acceptance, and Advance then sees made
    // == 0 and calls BeginAttempt.
    attemptStart_ = nowMs + kChannelAccessMs;
    eventAt_ = attemptStart_;
    // The attempt counter moves when the transmission starts (BeginAttempt).
    status_.made = 0;
}

void RemoteRelay::BeginAttempt(int64_t at, AirNetwork& air) {
    ++status_.made;
    attemptStart_ = at;
    Modem& local = air.Local();
    // Only the first transmission is journalled as Transmitted; later ones are journalled as
    // Attempt.
    local.Journal(status_.made == 1 ? AirJournal::Transmitted : AirJournal::Attempt, kRemoteRequestType,
                  status_.peer, uint8_t(job_.size()), at);
    if (air.Reachable(status_.peer, at)) {
        phase_ = Phase::Travelling;
        eventAt_ = at + air.AirTimeMs(job_.size() + 8);
    } else {
        phase_ = Phase::Attempt;
        // An unreachable peer leaves the attempt to run out after the timeout, counted in 100 ms
        // steps with at least one step, so timeout 5 gives 500 ms.
        eventAt_ = at + std::max<int64_t>(timeout_, 1) * 100;
    }
}

void RemoteRelay::Advance(int64_t nowMs, AirNetwork& air) {
    // Because this is a loop, one late call catches up on several phase ends, each using its own
    // due time as at.
    while (phase_ != Phase::Idle && eventAt_ <= nowMs) {
        const int64_t at = eventAt_;
        switch (phase_) {
            case Phase::Attempt:
                if (status_.made == 0) {
                    BeginAttempt(at, air);
                    break;
                }
                // The attempt ran out unanswered.
                status_.state = 3;
                // Retry 0 still allows one attempt; with retry 3, the third timeout ends the
                // session with state 3 and no delivery.
                if (status_.made < std::max<uint8_t>(retry_, 1)) {
                    BeginAttempt(at, air);
                } else {
                    phase_ = Phase::Idle;
                    eventAt_ = INT64_MAX;
                }
                break;
            case Phase::Travelling: {
                Modem* remote = air.Remote(status_.peer);
                if (remote == nullptr || !air.Reachable(status_.peer, at)) {
                    // Gone while the frame was on its way: the attempt stays unanswered.
                    phase_ = Phase::Attempt;
                    // The timeout counts from when this transmission started, not from when the
                    // frame was lost.
                    eventAt_ = attemptStart_ + std::max<int64_t>(timeout_, 1) * 100;
                    break;
                }
                bool wrongPassword = false;
                remote->Journal(AirJournal::Received, kRemoteRequestType, air.Local().Id(),
                                uint8_t(job_.size()), at, remote->LevelOf(air.Local().Id(), at));
                // The remote executes the job kProcessingMs after it arrives, and ExecuteRemote
                // reports a wrong password through the flag.
                answer_ = air.ExecuteRemote(*remote, job_, at + kProcessingMs, wrongPassword);
                answerState_ = wrongPassword ? 4 : 2;
                remote->Journal(AirJournal::Transmitted, kRemoteAnswerType, air.Local().Id(),
                                uint8_t(answer_.size()), at + kProcessingMs);
                phase_ = Phase::Returning;
                eventAt_ = at + kProcessingMs + air.AirTimeMs(answer_.size() + 8);
                break;
            }
            case Phase::Returning:
                air.Local().Journal(AirJournal::Received, kRemoteAnswerType, status_.peer,
                                    uint8_t(answer_.size()), at, air.Local().LevelOf(status_.peer, at));
                status_.state = answerState_;
                // A wrong password ends the session with state 4 and leaves nothing to deliver.
                if (answerState_ == 2) {
                    // The item is the flagged command byte, a zero byte, the peer ID and the
                    // answer length (both big-endian), then the answer; peer 0x0102 with a 20-byte
                    // answer gives 01 02 00 14 in bytes 2 to 5.
                    std::vector<uint8_t> item{0x80 | RemCfgData, 0, 0, 0, 0, 0};
                    PutBe16(item.data() + 2, status_.peer);
                    PutBe16(item.data() + 4, uint16_t(answer_.size()));
                    item.insert(item.end(), answer_.begin(), answer_.end());
                    delivery_ = std::move(item);
                }
                phase_ = Phase::Idle;
                eventAt_ = INT64_MAX;
                break;
            case Phase::Idle:
                break;
        }
    }
}

int64_t RemoteRelay::NextEventMs() const {
    return phase_ == Phase::Idle ? INT64_MAX : eventAt_;
}

std::optional<std::vector<uint8_t>> RemoteRelay::TakeDelivery() {
    // A moved-from optional still holds a value, so the explicit reset is what makes each delivery
    // collectable only once.
    auto item = std::move(delivery_);
    delivery_.reset();
    return item;
}

void RemoteRelay::Reset() {
    phase_ = Phase::Idle;
    eventAt_ = INT64_MAX;
    status_ = RelayStatus{};
    delivery_.reset();
}

}  // namespace tavik::sim
