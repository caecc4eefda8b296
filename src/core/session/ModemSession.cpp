#include "core/session/ModemSession.h"

#include <algorithm>
#include <cstring>

#include "core/profile/ProfileFields.h"
#include "core/protocol/Answer.h"
#include "core/protocol/Auth.h"
#include "core/protocol/Commands.h"
#include "core/protocol/Request.h"
#include "core/transport/TransactResult.h"

namespace tavik {

ModemSession::ModemSession(SerialDevice& device, Clock& clock)
    : clock_(clock), ctx_(std::make_unique<ProtocolContext>()), image_(kImageBufferSize) {
    ctx_->crypto.time_source = &clock_;
    ProtoInit(*ctx_, kNullKey, image_.data());
    ctx_->local_answer.resp_flags = 0;
    ctx_->request.string_out = stringOut_.data();
    port_ = std::make_unique<CSerialPort>(*ctx_, image_.data(), device, clock_);
}

ModemSession::~ModemSession() {
    port_->Close();
}

void ModemSession::SetLocalKey(const Key& key) {
    TraceSink* trace = ctx_->trace;
    ProtoInit(*ctx_, key, image_.data());
    ctx_->trace = trace;
    ctx_->request.string_out = stringOut_.data();
}

void ModemSession::Cancel() {
    cancelled_ = true;
    port_->CancelRemote();
}

void ModemSession::Resume() {
    cancelled_ = false;
    port_->ResumeRemote();
}

LinkResult ModemSession::FromTransact(WaitResult result) {
    switch (result.outcome) {
        case WaitOutcome::Answered:
            return {LinkStatus::Done};
        case WaitOutcome::LoginRefused:
            return {LinkStatus::LoginRefused};
        case WaitOutcome::WriteFailed:
            return {LinkStatus::PortFailed};
        case WaitOutcome::NoAnswer:
        case WaitOutcome::LoggedIn:
            break;
    }
    return {LinkStatus::NoAnswer};
}

LinkResult ModemSession::Answered(LinkResult r) {
    if (!r.ok())
        return r;
    answered_.remote = IsRemote();
    answered_.id = IsRemote() ? std::optional<uint16_t>(target_->id) : LocalId();
    answered_.version = Answer().fw_ver;
    if (answering_)
        answering_(answered_);
    return r;
}

std::optional<uint16_t> ModemSession::LocalId() const {
    return ConfirmedLocalId(*ctx_);
}

std::optional<uint16_t> ModemSession::ConfirmLocalId(const ExchangeOptions& options) {
    if (!ctx_->local_id_confirmed)
        ExchangeLocal(flag::GetProfile, options);
    return LocalId();
}

AnsweringModem ModemSession::Answering() const {
    return answered_;
}

BusyReport ModemSession::Busy() const {
    const AnswerSet& local = ctx_->local_answer;
    return {local.busy_peer_id, local.busy_retry, local.busy_timeout};
}

LinkResult ModemSession::ExchangeLocal(uint32_t word, const ExchangeOptions& options) {
    if (cancelled_)
        return {LinkStatus::Cancelled};
    if (switchOffOwed_ && !(word & flag::SetTestTx))
        SendOwedSwitchOff();
    const WaitResult w =
        port_->Transact(options.timeoutMs, int32_t(word), options.showMessages, options.loginAllowed);
    const LinkResult r = FromTransact(w);
    // Even a given-up exchange may have keyed the transmitter.
    NoteTestTx(word, r);
    if (cancelled_ && !w.Answered())
        return {LinkStatus::Cancelled};
    if (!r.ok() || IsRemote())
        return r;
    return Answered(r);
}

LinkResult ModemSession::PollUpdateContext() {
    if (cancelled_)
        return {LinkStatus::Cancelled};
    WaitResult w = Outcome(WaitOutcome::NoAnswer);
    // A poll is a read: on a damaged line it is simply asked again, as many times as the port resends.
    for (int left = port_->Resends();; --left) {
        // It writes its requests itself, so it keeps the transport's rule: none goes out after a stop.
        if (Stopping())
            return {cancelled_ ? LinkStatus::Cancelled : LinkStatus::NoAnswer};
        ctx_->local_answer.resp_flags = 0;
        MakeRequest(*ctx_, int32_t(flag::GetUpdCtx));
        if (!port_->Write())
            return {LinkStatus::PortFailed};
        w = port_->WaitAnswerFor(300, flag::GetUpdCtx, false, true);
        if (w.Is(WaitOutcome::LoggedIn) && !Stopping()) {
            MakeRequest(*ctx_, int32_t(flag::GetUpdCtx));
            if (!port_->Write())
                return {LinkStatus::PortFailed};
            w = port_->WaitAnswerFor(1000, flag::GetUpdCtx, left == 0, true);
        }
        if (!w.Is(WaitOutcome::NoAnswer) || left <= 0 || Stopping())
            break;
        port_->CountResend();
    }
    if (cancelled_ && !w.Answered())
        return {LinkStatus::Cancelled};
    return FromTransact(w);
}

LinkResult ModemSession::Remote(uint32_t word, const ExchangeOptions& options) {
    const int64_t started = clock_.NowMs();
    ExchangeOptions once = options;
    int lostLeft = port_->Resends();
    for (int attempt = 0;; ++attempt) {
        const LinkResult r = RemoteOnce(word, once);
        if (r.answerLost && r.status == LinkStatus::NoAnswer) {
            if (lostLeft-- <= 0 || Stopping())
                return r;
            // A read is simply asked again. A change is asked again only when the modem is found not to
            // hold it: a lost acknowledgement may follow a change that was made.
            switch (FindOutLostJob(word, once)) {
                case LostJob::Done:
                    return Answered({LinkStatus::Done});
                case LostJob::NotDone:
                    continue;
                case LostJob::Unknown:
                    return r;
            }
        }
        if (r.status != LinkStatus::RemoteBusy || !busyWait_)
            return r;
        // The other session ends by itself; the bound keeps a modem that stays busy from holding us.
        const BusyReport busy = Busy();
        if (attempt == 0 && busyWaiting_)
            busyWaiting_(busy);
        if (clock_.NowMs() - started > std::max<int64_t>(busy.SessionMs() * 2, kBusyWaitFloorMs))
            return r;
        once.showMessages = false;
        for (int64_t waited = 0; waited < kBusyRetryMs; waited += CSerialPort::kStopCheckMs) {
            if (Stopping())
                return {cancelled_ ? LinkStatus::Cancelled : LinkStatus::RemoteBusy, r.answerLost};
            clock_.SleepMs(CSerialPort::kStopCheckMs);
        }
    }
}

LinkResult ModemSession::RemoteAskedAgain(uint32_t word, const ExchangeOptions& options) {
    LinkResult r{};
    for (int left = port_->Resends(); left >= 0 && !Stopping(); --left) {
        r = RemoteOnce(word, options);
        if (!r.answerLost)
            break;
    }
    return r;
}

ModemSession::LostJob ModemSession::FindOutLostJob(uint32_t word, const ExchangeOptions& options) {
    // Asked quietly: the job's own failure, if it comes to that, is what the operator is told.
    ExchangeOptions quiet = options;
    quiet.showMessages = false;
    const RequestFields asked = ctx_->request;
    const auto restore = [&] { ctx_->request = asked; };
    switch (word) {
        case flag::SetProfile: {
            if (!asked.profile_out)
                return LostJob::Unknown;
            const Profile written = *asked.profile_out;
            // A new MYID takes effect at once: a modem that took the profile answers under it.
            const uint16_t id = target_->id;
            std::optional<Profile> held;
            std::vector<uint16_t> places{written.MYID};
            if (written.MYID != id)
                places.push_back(id);
            for (const uint16_t at : places) {
                target_->id = at;
                const LinkResult read = RemoteAskedAgain(flag::GetProfile, quiet);
                target_->id = id;
                if (read.ok()) {
                    held = ctx_->remote_answer.profile_in;
                    break;
                }
            }
            restore();
            if (!held)
                return LostJob::Unknown;
            return *held == written ? LostJob::Done : LostJob::NotDone;
        }
        case flag::SetString: {
            const std::array<uint8_t, kStringBlockSize> sent = stringOut_;
            const LinkResult read = RemoteAskedAgain(flag::GetString, quiet);
            const AnswerSet& a = ctx_->remote_answer;
            const bool same = read.ok() && a.item_a == (asked.param_a & 7u) && a.item_b == (asked.param_b & 7u) &&
                              std::memcmp(a.item_data.data(), sent.data(), kStringBlockSize) == 0;
            restore();
            if (!read.ok())
                return LostJob::Unknown;
            return same ? LostJob::Done : LostJob::NotDone;
        }
        case flag::SetKey: {
            // The modem's answer to anything tells which key it holds: under the new one it opens, under
            // the old one the local modem reports a wrong password.
            remoteKeyOverride_ = asked.new_key;
            const LinkResult probe = RemoteAskedAgain(flag::GetHwInfo, quiet);
            remoteKeyOverride_.reset();
            const bool wrongKey = probe.status == LinkStatus::RemoteFailed &&
                                  RemoteStateOf(ctx_->local_answer.rc_state) == RemoteState::WrongPassword;
            restore();
            if (probe.ok())
                return LostJob::Done;
            return wrongKey ? LostJob::NotDone : LostJob::Unknown;
        }
        case flag::SetUpdBlk: {
            // The last blocks' answer is gone: a modem that took them has installed the image, emptied
            // its store and reports the image's version at once. Sending them again would find an empty
            // store and start the transfer over.
            if (ctx_->update.upd_flags & upd_flag::AllSent) {
                const std::array<uint8_t, 4> image = ctx_->update.img_ver;
                const LinkResult probe = RemoteAskedAgain(flag::GetHwInfo, quiet);
                restore();
                if (probe.ok() && ctx_->remote_answer.fw_ver == image) {
                    ctx_->update.upd_percent = 100;
                    return LostJob::Done;
                }
            }
            // Otherwise the modem's update context says where the transfer stands, and the next block
            // request starts there (the store ignores blocks it holds in any case).
            const LinkResult read = RemoteAskedAgain(flag::GetUpdCtx, quiet);
            restore();
            if (!read.ok())
                return LostJob::Unknown;
            return LostJob::NotDone;
        }
        default:
            // Reads, and changes the modem makes the same way twice (a block request names its first
            // block and the store ignores blocks it holds; a repeated reboot keeps the one restart due).
            return LostJob::NotDone;
    }
}

LinkResult ModemSession::RemoteOnce(uint32_t word, const ExchangeOptions& options) {
    if (cancelled_)
        return {LinkStatus::Cancelled};
    const RemoteTarget& t = *target_;
    if (!port_->SetRemoteTarget(t.id, t.password, t.retries, t.timeoutTenths))
        return {LinkStatus::BadPassword};
    if (remoteKeyOverride_)
        ctx_->request.remote_key = *remoteKeyOverride_;
    // A flag left from an earlier answer must not pass for this one, nor a session or busy report of the
    // last.
    ctx_->remote_answer.resp_flags = 0;
    ctx_->local_answer.rc_state = 0;
    ctx_->local_answer.busy_peer_id = 0;
    ctx_->local_answer.busy_retry = ctx_->local_answer.busy_timeout = 0;
    const RemoteResult result = port_->RemoteTransact(kRemoteTimeoutMs, int32_t(word), options.showMessages,
                                                      options.loginAllowed, progress_);
    const bool lost = result == RemoteResult::AnswerLost;
    if (cancelled_ && result != RemoteResult::Data)
        return {LinkStatus::Cancelled, lost};
    switch (result) {
        case RemoteResult::Data:
            if (ctx_->remote_answer.resp_flags & word)
                return Answered({LinkStatus::Done});
            return {LinkStatus::RemoteNotOpened};
        case RemoteResult::Failed:
            return {LinkStatus::RemoteFailed};
        case RemoteResult::Busy:
            return {LinkStatus::RemoteBusy};
        case RemoteResult::LocalTarget:
            return {LinkStatus::LocalTarget};
        case RemoteResult::WriteFailed:
            return {LinkStatus::PortFailed};
        case RemoteResult::AnswerLost:
            // Remote() finds out what became of the job.
            return {LinkStatus::NoAnswer, lost};
        case RemoteResult::LocalSilent:
            break;
    }
    return {LinkStatus::NoAnswer};
}

LinkResult ModemSession::Exchange(uint32_t word, const ExchangeOptions& options) {
    if (switchOffOwed_ && IsRemote() && !cancelled_)
        SendOwedSwitchOff();
    return IsRemote() ? Remote(word, options) : ExchangeLocal(word, options);
}

bool ModemSession::TestTxKeyed() const {
    return keyedUntilMs_ != 0 && clock_.NowMs() < keyedUntilMs_;
}

void ModemSession::NoteTestTx(uint32_t word, const LinkResult& r) {
    if (word & flag::SetTestTx) {
        const uint32_t duration = ctx_->request.param_b;
        if (duration <= kTestTxStop) {
            if (r.ok()) {
                keyedUntilMs_ = 0;
                switchOffOwed_ = false;
            }
        } else if (r.status != LinkStatus::PortFailed) {
            // Written: the modem may be transmitting whether or not its answer came back. Its own limit
            // is counted from now, with a second to spare for the line.
            keyedUntilMs_ = duration == kTestTxEndless
                                ? INT64_MAX
                                : clock_.NowMs() + int64_t(duration) * kTestTxUnitMs + 1000;
        }
    } else if ((word & flag::GetHwInfo) && r.ok()) {
        // The modem's own word on its transmitter, whoever keyed it.
        if (ctx_->local_answer.TransmitterOn()) {
            if (!TestTxKeyed())
                keyedUntilMs_ = INT64_MAX;
        } else {
            keyedUntilMs_ = 0;
            switchOffOwed_ = false;
        }
    }
    if (r.status == LinkStatus::PortFailed && TestTxKeyed())
        switchOffOwed_ = true;
}

void ModemSession::SendOwedSwitchOff() {
    // Quietly: the exchange that follows speaks for the port if it is still unusable.
    (void)SwitchOffTestTx({1000, false, false});
}

LinkResult ModemSession::SwitchOffTestTx(const ExchangeOptions& options) {
    ctx_->request.param_a = 1;
    ctx_->request.param_b = kTestTxStop;
    ctx_->request.param_c = testPattern_;
    ctx_->request.param_d = testPower_;
    ctx_->request.param_e = uint8_t(testOffset_);
    LinkResult r = ExchangeLocal(flag::SetTestTx, options);
    // A port that had been lost is opened again by the write that finds it closed: that write is lost,
    // the next one goes out.
    if (r.status == LinkStatus::PortFailed && port_->IsOpen())
        r = ExchangeLocal(flag::SetTestTx, options);
    return r;
}

LinkResult ModemSession::ReadProfile(Profile& out, const ExchangeOptions& options) {
    const LinkResult r = Exchange(flag::GetProfile, options);
    if (r.ok())
        out = Answer().profile_in;
    return r;
}

LinkResult ModemSession::BackUp(ChangeKind kind, const Profile* next, const ExchangeOptions& options) {
    backupError_.clear();
    if (!backups_)
        return {LinkStatus::Done};
    Profile current;
    const LinkResult read = ReadProfile(current, options);
    // A read that failed is explained as any failed exchange is.
    if (!read.ok())
        return read;
    const std::vector<std::string> fields =
        next ? DifferentFields(current, *next) : std::vector<std::string>{};
    const FileResult saved = backups_->Save(current, kind, fields, &lastBackup_);
    if (!saved) {
        backupError_ = "the backup could not be written to " + backups_->ModemFolder(current.MYID) + ": " +
                       saved.Describe();
        return {LinkStatus::BackupFailed};
    }
    return read;
}

LinkResult ModemSession::WriteProfile(const Profile& profile, const ExchangeOptions& options) {
    if (backups_) {
        const LinkResult kept = BackUp(ChangeKind::Write, &profile, options);
        if (!kept.ok())
            return kept;
    }
    ctx_->request.profile_out = &profile;
    const LinkResult r = Exchange(flag::SetProfile, options);
    ctx_->request.profile_out = nullptr;
    return r;
}

LinkResult ModemSession::ReadHardwareInfo(const ExchangeOptions& options) {
    return Exchange(flag::GetHwInfo, options);
}

LinkResult ModemSession::ConnectRemote(Profile* profile) {
    const ExchangeOptions options{kRemoteTimeoutMs, true, false};
    Profile read{};
    const LinkResult r = ReadProfile(read, options);
    if (!r.ok())
        return r;
    if (profile)
        *profile = read;
    return ReadHardwareInfo(options);
}

ModemSession::PortOpening ModemSession::Opened(bool opened) const {
    PortOpening open;
    open.opened = opened;
    if (!opened)
        open.why = port_->LastOpenFailure();
    open.device = port_->DeviceName();
    return open;
}

ModemSession::PortOpening ModemSession::OpenNumberedPort(int port) {
    return Opened(port_->Open(port, CSerialPort::kDefaultBaud, CSerialPort::kDefaultParity,
                              CSerialPort::kDefaultDataBits, CSerialPort::kDefaultStopBits));
}

ModemSession::PortOpening ModemSession::OpenDevice(const std::string& path) {
    port_->SetDevicePath(path);
    return Opened(port_->OpenDefault());
}

LinkResult ModemSession::SetKey(const Key& newKey, const ExchangeOptions& options) {
    if (backups_) {
        const LinkResult kept = BackUp(ChangeKind::Password, nullptr, options);
        if (!kept.ok())
            return kept;
    }
    ctx_->request.new_key = newKey;
    return Exchange(flag::SetKey, options);
}

LinkResult ModemSession::Reboot(const ExchangeOptions& options) {
    return Exchange(flag::ReqReboot, options);
}

LinkResult ModemSession::ClearStatistics(const ExchangeOptions& options) {
    return Exchange(flag::ClrStat, options);
}

LinkResult ModemSession::ReadStringBlock(int group, int block, std::string& out,
                                         const ExchangeOptions& options) {
    ctx_->request.param_a = uint32_t(group);
    ctx_->request.param_b = uint32_t(block);
    LinkResult r = Exchange(flag::GetString, options);
    if (!r.ok())
        return r;
    // The answer names the group and block it carries; another one is not the block asked for.
    const AnswerSet& a = Answer();
    if (a.item_a != uint32_t(group) || a.item_b != uint32_t(block))
        return {LinkStatus::NoAnswer, r.answerLost};
    const auto* data = reinterpret_cast<const char*>(a.item_data.data());
    out.assign(data, strnlen(data, kStringBlockSize));
    return r;
}

LinkResult ModemSession::WriteStringBlock(int group, int block, const uint8_t* data128,
                                          const ExchangeOptions& options) {
    std::memcpy(stringOut_.data(), data128, kStringBlockSize);
    ctx_->request.string_out = stringOut_.data();
    ctx_->request.param_a = uint32_t(group);
    ctx_->request.param_b = uint32_t(block);
    return Exchange(flag::SetString, options);
}

LinkResult ModemSession::ReadJournal(const ExchangeOptions& options) {
    return Exchange(flag::GetAirJ, options);
}

LinkResult ModemSession::ReadUpdateContext(const ExchangeOptions& options) {
    return Exchange(flag::GetUpdCtx, options);
}

LinkResult ModemSession::SendUpdateBlocks(const ExchangeOptions& options) {
    return Exchange(flag::SetUpdBlk, options);
}

LinkResult ModemSession::SetTestTx(uint16_t duration, uint32_t pattern, uint8_t powerCode, int8_t offset,
                                   const ExchangeOptions& options) {
    ctx_->request.param_a = 1;
    ctx_->request.param_b = duration;
    ctx_->request.param_c = pattern;
    ctx_->request.param_d = powerCode;
    ctx_->request.param_e = uint8_t(offset);
    if (duration > kTestTxStop) {
        testPattern_ = pattern;
        testPower_ = powerCode;
        testOffset_ = offset;
    }
    return ExchangeLocal(flag::SetTestTx, options);
}

LinkResult ModemSession::SetPhaseGain(int phase, int gain, const ExchangeOptions& options) {
    ctx_->request.param_a = uint32_t(phase) & 0xFF;
    ctx_->request.param_b = uint32_t(gain) & 0xFF;
    return ExchangeLocal(flag::SetCCRegs, options);
}

const char* LinkStatusName(LinkStatus status) {
    switch (status) {
        case LinkStatus::Done:
            return "done";
        case LinkStatus::NoAnswer:
            return "no answer";
        case LinkStatus::PortFailed:
            return "port unusable";
        case LinkStatus::LoginRefused:
            return "login refused";
        case LinkStatus::RemoteFailed:
            return "remote session failed";
        case LinkStatus::RemoteNotOpened:
            return "remote answer did not open with its password";
        case LinkStatus::RemoteBusy:
            return "local modem busy with another remote session";
        case LinkStatus::LocalTarget:
            return "the ID is the local modem's own or a broadcast ID";
        case LinkStatus::BadPassword:
            return "the remote password holds a character the modem cannot take";
        case LinkStatus::Cancelled:
            return "cancelled";
        case LinkStatus::BackupFailed:
            return "the modem's profile could not be backed up";
    }
    return "?";
}

}  // namespace tavik
