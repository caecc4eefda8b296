/*
 * Simulates the air around the local modem. A request the local modem has opened is either
 * executed by that modem or handed to the relay, which later calls ExecuteRemote for a remote
 * modem. Advance drives the remote modems, then the relay, then the local modem, and resets the
 * relay when the local modem has restarted. Remote jobs open and seal under each remote modem's
 * own password key with one shared AES engine. The optional tap sees each request as a modem opens
 * it.
 */
#include "sim/AirNetwork.h"

#include <algorithm>

#include "core/protocol/Commands.h"
#include "core/protocol/Crc.h"
#include "core/protocol/Seal.h"

namespace tavik::sim {

namespace {

constexpr uint8_t kCommandMarker = 0x05;

// The remote layer pads with P-1, P-2, ..., 1.
std::size_t SealWithCountdown(Aes128& engine, const Key& key, uint8_t* area, std::size_t n) {
    // p is the padding the sealed length adds beyond the data and four further bytes. The filler
    // counts down from p-1; e.g. p = 5 gives 4, 3, 2, 1 and then zeros.
    const std::size_t p = SealedLength(n) - n - 4;
    uint8_t filler[16] = {};
    for (std::size_t i = 0; i + 1 < p; ++i)
        filler[i] = uint8_t(p - 1 - i);
    return SealWith(engine, key, area, n, filler);
}

}  // namespace

AirNetwork::AirNetwork(const ModemSetup& local) : local_(std::make_unique<Modem>(local)) {}

Modem* AirNetwork::Remote(uint16_t id) {
    for (auto& m : remotes_) {
        if (m->Id() == id)
            return m.get();
    }
    return nullptr;
}

Modem& AirNetwork::AddRemote(const ModemSetup& setup) {
    remotes_.push_back(std::make_unique<Modem>(setup));
    // A remote added after Start is started at once at the network's current time; before Start,
    // Start itself starts every remote.
    if (started_)
        remotes_.back()->Start(now_);
    return *remotes_.back();
}

void AirNetwork::Start(int64_t nowMs) {
    now_ = nowMs;
    started_ = true;
    local_->Start(nowMs);
    for (auto& m : remotes_)
        m->Start(nowMs);
}

bool AirNetwork::Advance(int64_t nowMs) {
    // Time never runs backwards: an earlier time is treated as the current one.
    if (nowMs < now_)
        nowMs = now_;
    now_ = nowMs;
    for (auto& m : remotes_)
        m->Advance(nowMs);
    relay_.Advance(nowMs, *this);
    const bool challenge = local_->Advance(nowMs);
    // A change in the local restart counter means the local modem restarted, and the relay is
    // reset to match.
    if (local_->restarts != localRestarts_) {
        localRestarts_ = local_->restarts;
        relay_.Reset();
    }
    return challenge;
}

int64_t AirNetwork::NextEventMs() const {
    return std::min(local_->NextTimerMs(), relay_.NextEventMs());
}

int64_t AirNetwork::AirTimeMs(std::size_t bytes) const {
    static constexpr int64_t kBitsPerSecond[] = {4800, 9600, 14400, 19200};
    // For example, at 9600 bps a 10-byte frame takes 20 + 10*16*1000/9600 = 20 + 16 = 36 ms, with
    // integer division.
    const int64_t bps = kBitsPerSecond[AirSpeed.Get(local_->profile.RadioCfg)];
    // Preamble and synchronisation, then the frame with its error-correcting code (about half rate).
    return 20 + int64_t(bytes) * 8 * 2 * 1000 / bps;
}

bool AirNetwork::Reachable(uint16_t id, int64_t nowMs) {
    Modem* m = Remote(id);
    return m != nullptr && m->inRange && !m->Booting(nowMs);
}

std::vector<uint8_t> AirNetwork::Request(const uint8_t* plain, std::size_t length, int64_t nowMs,
                                         CommandEffects& effects) {
    // A request shorter than the six header bytes (target, retry, timeout, marker, inner length),
    // or one without the marker, gets no answer.
    if (length < 6 || plain[4] != kCommandMarker)
        return {};
    const uint16_t target = GetBe16(plain);
    const uint8_t retry = plain[2];
    const uint8_t timeout = plain[3];
    const std::size_t inner = plain[5];
    Modem& local = *local_;

    // A broadcast ID is also handled by the local modem itself.
    if (target == local.Id() || IsBroadcastId(target)) {
        std::vector<uint8_t> items;
        // An inner length of 0 means the command follows the header in plaintext.
        if (inner == 0) {
            if (tap_)
                tap_({RequestSeen::At::Local, local.Id(), target, retry, timeout, plain + 6, length - 6});
            items = CommandExecutor::Execute(local, plain + 6, length - 6, nowMs, local.MaxUpdateBlocks(),
                                             relay_.Status(), effects);
        } else {
            // Sealed for a remote modem, but addressed to this one: a configurator that has not learned
            // the local ID yet. Executed as the modem's own when it opens under the modem's key.
            std::vector<uint8_t> job(plain + 6, plain + std::min(length, 6 + inner));
            // The job must be whole, a multiple of 16 bytes, and open under the local key;
            // otherwise the answer is kBadCommand. The last 4 opened bytes are left out of the
            // command.
            if (job.size() != inner || inner % 16 != 0 ||
                !OpenWith(remoteEngine_, local.session.PasswordKey(), job.data(), job.size())) {
                return {CommandExecutor::kBadCommand};
            }
            if (tap_)
                tap_(
                    {RequestSeen::At::Local, local.Id(), target, retry, timeout, job.data(), job.size() - 4});
            items = CommandExecutor::Execute(local, job.data(), job.size() - 4, nowMs,
                                             local.MaxUpdateBlocks(), relay_.Status(), effects);
        }
        // A pending remote answer is only appended behind a GetHwInfo answer.
        if (effects.hwInfo) {
            if (auto delivery = relay_.TakeDelivery())
                items.insert(items.end(), delivery->begin(), delivery->end());
        }
        return items;
    }

    if (tap_)
        tap_({RequestSeen::At::Relay, local.Id(), target, retry, timeout, nullptr, 0});
    // Only one relayed job runs at a time. The busy answer names the peer, retry and timeout of
    // the running job.
    if (relay_.Busy()) {
        std::vector<uint8_t> busy{0x80 | RemCfgBusy, 0, 0, relay_.Retry(), relay_.Timeout(), 0};
        PutBe16(busy.data() + 1, relay_.Status().peer);
        return busy;
    }
    // The job is copied still sealed, and bytes beyond the inner length are dropped.
    relay_.Start(target, retry, timeout, std::vector<uint8_t>(plain + 6, plain + std::min(length, 6 + inner)),
                 nowMs);
    std::vector<uint8_t> accept{0x80 | RemCfgAccept, 0, 0, retry, timeout, 0};
    PutBe16(accept.data() + 1, target);
    return accept;
}

std::vector<uint8_t> AirNetwork::ExecuteRemote(Modem& remote, const std::vector<uint8_t>& job, int64_t nowMs,
                                               bool& wrongPassword) {
    std::vector<uint8_t> open = job;
    const Key key = remote.session.PasswordKey();
    // An empty, misaligned or unopenable job counts as a wrong password and gets no answer.
    if (open.empty() || open.size() % 16 != 0 || !OpenWith(remoteEngine_, key, open.data(), open.size())) {
        wrongPassword = true;
        return {};
    }
    if (tap_)
        tap_({RequestSeen::At::Remote, remote.Id(), remote.Id(), 0, 0, open.data(), open.size() - 4});
    CommandEffects effects;
    // Over the air a modem takes two update blocks per request.
    std::vector<uint8_t> items =
        CommandExecutor::Execute(remote, open.data(), open.size() - 4, nowMs, 2, RelayStatus{}, effects);
    // The reboot code is checked after Execute, so its acknowledgement is already in items and
    // still gets sealed and returned.
    if (!open.empty() && open[0] == ReqReboot) {
        // A remote modem goes off the air at once and stays away while it starts again.
        remote.Restart(nowMs, false, Modem::kRebootDelayMs);
    }
    // Sealed under the key the job came with: a SetKey is acknowledged under the old one.
    std::vector<uint8_t> answer(SealedLength(items.size()));
    std::copy(items.begin(), items.end(), answer.begin());
    SealWithCountdown(remoteEngine_, key, answer.data(), items.size());
    return answer;
}

}  // namespace tavik::sim
