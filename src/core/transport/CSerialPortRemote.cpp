// The remote half of the port: a job for a remote modem handed to the local one, and the polls that
// collect its answer.
#include <algorithm>
#include <cstdio>

#include "core/protocol/Answer.h"
#include "core/protocol/AnswerEcho.h"
#include "core/protocol/Auth.h"
#include "core/protocol/Commands.h"
#include "core/protocol/Cp1251.h"
#include "core/protocol/Request.h"
#include "core/transport/CSerialPort.h"
#include "core/transport/SavedRequest.h"

namespace tavik {
namespace {

using port_detail::kLoginsPerTransaction;
using port_detail::RemoteAddressing;
using port_detail::SavedRequest;

constexpr int64_t kRemoteAcceptMs = 1000;
constexpr int64_t kRemotePollMs = 100;
constexpr int64_t kRemotePollPauseMs = 10;
// A failed remote session ends the wait only after this much of it: the progress window gets to show
// the failure before it closes, and a report that comes early does not cut the wait short.
constexpr int64_t kRemoteFailureGraceMs = 1000;

}  // namespace

bool CSerialPort::SetRemoteTarget(uint16_t id, std::string_view password, uint32_t retries,
                                  uint32_t timeoutTenths) {
    const std::optional<std::string> cp1251 = Utf8ToCp1251(password);
    if (!cp1251)
        return false;
    ctx_.request.target_id = id;
    ctx_.request.remote_key = KeyFromPassword(*cp1251);
    ctx_.request.tx_retry = uint8_t(retries);
    ctx_.request.tx_timeout = uint8_t(timeoutTenths);
    return true;
}

void CSerialPort::CancelRemote() {
    remoteCancel_ = 1;
}

void CSerialPort::ResumeRemote() {
    remoteCancel_ = 0;
}

RemoteResult CSerialPort::RemoteTransact(int64_t overallTimeoutMs, int32_t requestWord, bool showMessages,
                                         bool loginAllowed, LinkObserver* progress) {
    const ConversationCheck check(*this);
    const RemoteAddressing addressing(ctx_);
    // A job sent again must be the same job: a block request moves the transfer on when it is built.
    const SavedRequest job(ctx_);
    const uint16_t noted = addressing.target_id;
    const uint32_t word = uint32_t(requestWord);
    // A cancel stands until ResumeRemote: one that came just before this transaction is not forgotten.
    const auto silent = [&] {
        // A wait given up on a stop flag is no silent modem.
        if (Stopped())
            return RemoteResult::Failed;
        if (showMessages)
            Show(MessageId::NoAnswer, MessageId::LinkErrorCaption, MessageIcon::Error,
                 MessageOwner::ActiveWindow);
        return RemoteResult::LocalSilent;
    };
    // Exchanges with the local modem that went wrong on the line (a damaged or lost job request or its
    // acceptance, a login in the middle) and are made again; polls have their own count, of misses in a row.
    int left = resends_;
    int logins = 0;

    for (;;) {
        if (remoteCancel_ || Stopped())
            return RemoteResult::Failed;
        addressing.Restore(ctx_);
        job.Restore(ctx_);
        const AnswerEcho jobEcho = EchoOf(ctx_, word);
        BuildRequest(requestWord);
        if (!Write())
            return RemoteResult::WriteFailed;
        const bool early = left > 0;
        bool charged = false;  // this sending of the job has cost a resend already
        endOnBadFrame_ = early;
        const WaitResult first =
            WaitAnswer(early ? std::min(kRemoteAcceptMs, RequestWireMs() + kAnswerStartMs) : kRemoteAcceptMs,
                       {flag::RemCfgBusy, flag::RemCfgAccept, word}, false, loginAllowed);
        endOnBadFrame_ = false;
        // Whether the local modem is known to have taken the job. A job whose acceptance was lost may have
        // been taken all the same: the local modem's report on its session tells.
        bool sure = false;
        if (first.Got(flag::RemCfgBusy)) {
            if (showMessages) {
                // How long to wait: the other session ends by itself after its attempts.
                const AnswerSet& local = ctx_.local_answer;
                const int seconds = (std::max(1, int(local.busy_retry)) * int(local.busy_timeout) + 9) / 10;
                char peer[8];
                std::snprintf(peer, sizeof peer, "%04X", unsigned(local.busy_peer_id));
                Show(MessageId::BusyFor, std::nullopt, MessageIcon::Error, MessageOwner::OwnerWindow,
                     {peer, std::to_string(std::max(1, seconds))});
            }
            return RemoteResult::Busy;
        } else if (first.Got(word)) {
            if (showMessages) {
                if (IsBroadcastId(noted)) {
                    Show(MessageId::BroadcastTarget, MessageId::ConnectCaption, MessageIcon::Error);
                } else {
                    char id[8];
                    std::snprintf(id, sizeof id, "%04X", unsigned(noted));
                    Show(MessageId::AlreadyLocal, MessageId::ConnectCaption, MessageIcon::Error,
                         MessageOwner::OwnerWindow, {id});
                }
            }
            return RemoteResult::LocalTarget;
        } else if (first.Is(WaitOutcome::LoggedIn)) {
            // The modem answered the job with a challenge, so it did not take it; the login forgot the
            // addressing, and the job goes out again with it.
            if (logins++ >= kLoginsPerTransaction) {
                if (left <= 0)
                    return RemoteResult::Failed;
                --left;
            }
            continue;
        } else if (first.Got(flag::RemCfgAccept)) {
            sure = true;
        } else if (first.Is(WaitOutcome::NoAnswer) && left > 0 && !Stopped()) {
            --left;
            ++resendsMade_;
            charged = true;
        } else {
            return silent();
        }

        const int64_t accepted = clock_.NowMs();
        bool pollLost = false;  // a poll since the job went out that did not come back whole
        int missed = 0;         // polls in a row that did not come back whole
        bool sendAgain = false;
        while (!sendAgain) {
            if (remoteCancel_ || Stopped())
                return RemoteResult::Failed;
            BuildRequest(int32_t(flag::GetHwInfo));
            if (!Write())
                return RemoteResult::WriteFailed;
            endOnBadFrame_ = resends_ > 0;
            const WaitResult poll =
                WaitAnswer(kRemotePollMs, {flag::RemCfgData, word, flag::GetHwInfo}, false, false);
            endOnBadFrame_ = false;
            if (poll.Got(flag::RemCfgData)) {
                // An answer that does not echo this job is an earlier job's, never collected.
                if ((ctx_.remote_answer.resp_flags & word) == 0 || AnswerFits(ctx_, jobEcho))
                    return RemoteResult::Data;
                ++staleAnswers_;
                ctx_.remote_answer.resp_flags = 0;
            }
            // A remote GetHwInfo is also answered by the local modem's own GetHwInfo item, which then
            // matches the request word first; it still carries the session report, so it is read as one.
            // Otherwise a remote modem out of reach would only be noticed at the overall time-out.
            const bool report =
                poll.Got(flag::GetHwInfo) || (poll.Got(word) && (word & flag::GetHwInfo) != 0);
            if (report) {
                missed = 0;
                const AnswerSet& local = ctx_.local_answer;
                if (progress)
                    progress->OnRemoteProgress({local.rc_peer_id, local.rc_count, local.rc_state});
                const bool ours = local.rc_peer_id == noted;
                const RemoteState state = RemoteStateOf(local.rc_state);
                if (!sure) {
                    if (ours && state == RemoteState::Connecting) {
                        sure = true;
                    } else if (pollLost && ours) {
                        // Taken and already answered, in a poll that did not arrive; or never taken, and
                        // this is an earlier session's report. Either way this answer is gone.
                        return RemoteResult::AnswerLost;
                    } else {
                        // The local modem's last session is not this job: the job never reached it. The
                        // lost acceptance has paid for sending it again.
                        if (!charged) {
                            if (left <= 0 || Stopped())
                                return Stopped() ? RemoteResult::Failed : silent();
                            --left;
                            ++resendsMade_;
                        }
                        sendAgain = true;
                        continue;
                    }
                } else if (!ours || state == RemoteState::None) {
                    // The session is gone (the local modem restarted): whether the job was done is unknown.
                    return RemoteResult::AnswerLost;
                } else if (state == RemoteState::Answered) {
                    // The answer is handed over once, in the poll after the remote modem's answer came;
                    // that poll did not arrive whole.
                    return RemoteResult::AnswerLost;
                } else if ((state == RemoteState::NoLink || state == RemoteState::WrongPassword) &&
                           clock_.NowMs() - accepted > kRemoteFailureGraceMs) {
                    return RemoteResult::Failed;
                }
            } else if (poll.Is(WaitOutcome::LoggedIn)) {
                // The local modem logged in again (a damaged request it could not open); its remote
                // session goes on, and so do the polls.
                if (logins++ >= kLoginsPerTransaction) {
                    if (left <= 0)
                        return RemoteResult::Failed;
                    --left;
                }
            } else if (poll.Is(WaitOutcome::LoginRefused)) {
                return silent();
            } else if (!poll.Got(word)) {
                // Damaged or lost on the line, either way: poll again. A local modem that stays silent
                // through as many polls in a row as resends are allowed is silent.
                pollLost = true;
                if (++missed > resends_ || Stopped())
                    return silent();
                ++resendsMade_;
                continue;
            }
            if (remoteCancel_ || Stopped())
                return RemoteResult::Failed;
            clock_.SleepMs(kRemotePollPauseMs);
            if (clock_.NowMs() - accepted >= overallTimeoutMs)
                return RemoteResult::Failed;
        }
    }
}

}  // namespace tavik
