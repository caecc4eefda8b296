#include "core/transport/CSerialPort.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/profile/Profile.h"
#include "core/protocol/Answer.h"
#include "core/protocol/AnswerEcho.h"
#include "core/protocol/Auth.h"
#include "core/protocol/Commands.h"
#include "core/protocol/Cp1251.h"
#include "core/protocol/Request.h"
#include "core/transport/SerialTexts.h"

namespace tavik {
namespace {

// A login re-initialises the context, which zeroes the request fields with everything else. The request
// that provoked the login is sent again afterwards, and it must be the same request: a SetKey resent with
// a zeroed key would lock the modem with a key no password gives, a SetProfile would go without its record.
// So what a request is built from survives the re-initialisation (the request fields as one value, and
// what the update and journal requests read from their states); the answers and the session do not.
struct SavedRequest {
    RequestFields request;
    UpdateState update;
    uint8_t local_mode, local_pos, local_count;
    uint8_t remote_mode, remote_pos, remote_count;

    explicit SavedRequest(const ProtocolContext& c)
        : request(c.request),
          update(c.update),
          local_mode(c.local_journal.jr_mode),
          local_pos(c.local_journal.jr_pos),
          local_count(c.local_journal.jr_count),
          remote_mode(c.remote_journal.jr_mode),
          remote_pos(c.remote_journal.jr_pos),
          remote_count(c.remote_journal.jr_count) {}

    // After a re-initialisation the builder's own default for the target survives (ProtoInit has just
    // set it); a resend without one finds the target as the last build left it, the same default.
    void Restore(ProtocolContext& c) const {
        const uint16_t target = c.request.target_id;
        c.request = request;
        c.request.target_id = target;
        c.update = update;
        c.local_journal.jr_mode = local_mode;
        c.local_journal.jr_pos = local_pos;
        c.local_journal.jr_count = local_count;
        c.remote_journal.jr_mode = remote_mode;
        c.remote_journal.jr_pos = remote_pos;
        c.remote_journal.jr_count = remote_count;
    }
};

// What a remote request is addressed with; the builder forgets the target after every request and a
// login forgets the rest, so a remote transaction that starts over sets it again.
struct RemoteAddressing {
    uint16_t target_id;
    Key remote_key;
    uint8_t tx_retry, tx_timeout;

    explicit RemoteAddressing(const ProtocolContext& c)
        : target_id(c.request.target_id),
          remote_key(c.request.remote_key),
          tx_retry(c.request.tx_retry),
          tx_timeout(c.request.tx_timeout) {}
    void Restore(ProtocolContext& c) const {
        c.request.target_id = target_id;
        c.request.remote_key = remote_key;
        c.request.tx_retry = tx_retry;
        c.request.tx_timeout = tx_timeout;
    }
};

constexpr int64_t kLoginAnswerMs = 1000;
constexpr int64_t kAuthReplyWatchMs = 100;
constexpr int64_t kRemoteAcceptMs = 1000;
constexpr int64_t kRemotePollMs = 100;
constexpr int64_t kRemotePollPauseMs = 10;
// A failed remote session ends the wait only after this much of it: the progress window gets to show
// the failure before it closes, and a report that comes early does not cut the wait short.
constexpr int64_t kRemoteFailureGraceMs = 1000;
// Logins one transaction tolerates before it gives up: a modem that demands a login again right after one
// has refused the reply, and resending would go round for ever.
constexpr int kLoginsPerTransaction = 1;
// How the line must stay quiet before a frame that arrived damaged counts as the whole answer: the rest of
// a damaged answer may still be coming, and a request sent meanwhile would have two answers in flight.
constexpr int64_t kQuietAfterBadFrameMs = 30;
// Before the first request on an opened port, what a modem still sends for an earlier run (a program
// stopped in the middle of an exchange) is read and thrown away, until the line has been quiet this long,
// for at most kOpenDrainMaxMs.
constexpr int64_t kOpenQuietMs = 50;
constexpr int64_t kOpenDrainMaxMs = 1000;
// What WaitAnswer's look at the received frames returns while the expected answer has not come.
constexpr int32_t kNothingYet = INT32_MIN;

}  // namespace

CSerialPort::CSerialPort(ProtocolContext& context, uint8_t* imageBuffer, SerialDevice& device, Clock& clock)
    : ctx_(context),
      image_(imageBuffer),
      device_(device),
      clock_(clock),
      receive_(std::make_unique<char[]>(kReceiveBufferSize)) {}

CSerialPort::~CSerialPort() = default;

std::string CSerialPort::DeviceName() const {
    return devicePath_.empty() ? names_.DeviceName(port_) : devicePath_;
}

CSerialPort::ConversationCheck::ConversationCheck(CSerialPort& port) : port_(port) {
#ifdef TAVIK_CHECK_CONVERSATIONS
    const std::thread::id self = std::this_thread::get_id();
    std::thread::id none{};
    if (port_.conversation_.compare_exchange_strong(none, self)) {
        outermost_ = true;
    } else if (none != self) {
        std::fprintf(stderr, "CSerialPort: two threads talk to the modem at once\n");
        std::abort();
    }
#endif
}

CSerialPort::ConversationCheck::~ConversationCheck() {
    if (outermost_)
        port_.conversation_.store(std::thread::id{});
}

bool CSerialPort::Open(int port, int baud, char parity, int dataBits, int stopBits) {
    const ConversationCheck check(*this);
    if (port != -1) {
        port_ = port;
        devicePath_.clear();
    }
    {
        std::lock_guard<std::mutex> guard(openLock_);
        if (device_.IsOpen())
            device_.Close();
        char settings[64];
        std::snprintf(settings, sizeof settings, "baud=%d parity=%c data=%d stop=%d", baud, parity, dataBits,
                      stopBits);
        lineSettings_ = settings;
        baud_ = baud;
        if (!device_.Open(DeviceName()))
            return false;
        // A refused step leaves the port as far as it got; the open stands (the line may still work).
        device_.Configure();
        device_.Purge();
    }
    DrainLine();
    return true;
}

void CSerialPort::DrainLine() {
    const int64_t started = clock_.NowMs();
    int64_t quietSince = started;
    while (!Stopped()) {
        const SerialDevice::Status status = device_.Query();
        if (status.gone)
            break;
        if (status.waiting > 0) {
            if (device_.Read(receive_.get(), std::min(status.waiting, kReceiveBufferSize)) < 0)
                break;
            quietSince = clock_.NowMs();
        }
        const int64_t now = clock_.NowMs();
        if (now - quietSince >= kOpenQuietMs || now - started >= kOpenDrainMaxMs)
            break;
        const int64_t wait = std::min({kOpenQuietMs - (now - quietSince), kOpenDrainMaxMs - (now - started),
                                       kStopCheckMs});
        if (device_.WaitReadable(wait) == SerialDevice::Wait::Gone)
            break;
    }
    // Nothing received before this run belongs to it.
    ctx_.rx_text_len = 0;
    ctx_.rx_items_len = 0;
}

bool CSerialPort::OpenDefault() {
    const bool opened = Open(-1, kDefaultBaud, kDefaultParity, kDefaultDataBits, kDefaultStopBits);
    if (observer_)
        observer_->OnPortState(opened);
    return opened;
}

bool CSerialPort::IsOpen() const {
    std::lock_guard<std::mutex> guard(openLock_);
    return device_.IsOpen();
}

void CSerialPort::Close() {
    const ConversationCheck check(*this);
    std::lock_guard<std::mutex> guard(openLock_);
    device_.Close();
}

void CSerialPort::Show(std::string_view text, std::string_view caption, MessageIcon icon,
                       MessageOwner owner) {
    if (operator_)
        operator_->ShowMessage(text, caption, icon, owner);
}

bool CSerialPort::DeviceGone() {
    return !device_.IsOpen() || device_.Query().gone;
}

void CSerialPort::BuildRequest(int32_t requestWord) {
    // A word the builder cannot build leaves the text as it was; nothing stale may go out in its place.
    ctx_.tx_text_len = 0;
    builtEcho_ = requestWord > 0 ? EchoOf(ctx_, uint32_t(requestWord)) : AnswerEcho{};
    echoBuilt_ = true;
    MakeRequest(ctx_, requestWord);
}

bool CSerialPort::Write() {
    const ConversationCheck check(*this);
    // A request built elsewhere (the update poll builds its own) has nothing known to echo.
    echo_ = echoBuilt_ ? builtEcho_ : AnswerEcho{};
    echoBuilt_ = false;
    // Once stopped, nothing more goes to the modem, whoever builds the request.
    if (Stopped())
        return false;
    if (!IsOpen()) {
        OpenDefault();
        return false;
    }
    device_.Purge();
    // One request, one answer: what is still held from before (a frame cut off by the purge, a second
    // frame queued behind the answer taken, the flags of answers nobody waited for) belongs to earlier
    // requests and must not be taken for this one's.
    ctx_.rx_text_len = 0;
    ctx_.rx_items_len = 0;
    ctx_.local_answer.resp_flags = 0;
    const std::size_t count = ctx_.tx_text_len;
    const long written = count ? device_.Write(ctx_.tx_text.data(), count) : 0;
    if (written != long(count)) {
        if (DeviceGone())
            OpenDefault();
        Show(serial_text::kPortNotFound, "", MessageIcon::Error);
        return false;
    }
    return true;
}

int32_t CSerialPort::TakeAnswer(const uint32_t* expected, int count, bool showMessages, bool loginAllowed) {
    for (;;) {
        uint32_t& flags = ctx_.local_answer.resp_flags;
        for (int i = 0; i < count; ++i) {
            if (!(flags & expected[i]))
                continue;
            if (expected[i] == echo_.word && !echo_.remote && !AnswerFits(ctx_, echo_)) {
                // An earlier request's answer, late: this request's may still come.
                flags &= ~expected[i];
                ++staleAnswers_;
                continue;
            }
            flags = 0;
            if (observer_)
                observer_->OnAnswerState(AnswerState::Arrived);
            return i + 1;
        }
        if (flags & flag::AuthChallenge) {
            flags = 0;
            // Stopped: no password is asked for and nothing more is sent.
            if (Stopped())
                return transact_result::NoAnswer;
            const int32_t login = Login(loginAllowed);
            if (login == login_result::LoggedIn)
                return transact_result::LoggedIn;
            if (login == login_result::Refused) {
                if (observer_)
                    observer_->OnAnswerState(AnswerState::AuthorisationFailed);
                if (showMessages)
                    Show(serial_text::kNoFurtherWork, serial_text::kAuthCaption, MessageIcon::Error);
                return transact_result::LoginRefused;
            }
            return kNothingYet;
        }
        // The parser takes one queued frame at a time; one that came in the same read as a stale answer
        // is looked at now, not when the next characters arrive.
        if (ctx_.rx_items_len < 2)
            return kNothingYet;
        ParseCmd(ctx_);
    }
}

bool CSerialPort::CompleteHeldFrame() {
    if (ctx_.rx_text_len == 0)
        return false;
    const char last = ctx_.rx_text[ctx_.rx_text_len - 1];
    if (last == '\r')
        return false;
    // The line has been quiet for the whole wait: a frame still waiting for its terminator (lost on the
    // line) will not get it. Its checksum still decides whether it is a frame.
    if (last == '\n')
        ComMsg(ctx_, "\r", 1);
    else
        ComMsg(ctx_, "\n\r", 2);
    return true;
}

int32_t CSerialPort::WaitAnswer(int64_t timeoutMs, const uint32_t* expected, int count, bool showMessages,
                                bool loginAllowed) {
    const ConversationCheck check(*this);
    if (!IsOpen() || Stopped())
        return transact_result::NoAnswer;
    int64_t noted = clock_.NowMs();
    // The silence that ends the wait; shortened once a damaged frame has come, which is all the modem
    // sends for a request, as soon as the line is quiet after it.
    int64_t limit = timeoutMs;
    const uint32_t droppedBefore = ctx_.rx_frames_dropped;
    for (;;) {
        const SerialDevice::Status status = device_.Query();
        if (status.waiting > 0) {
            noted = clock_.NowMs();
            const long got = device_.Read(receive_.get(), std::min(status.waiting, kReceiveBufferSize));
            if (got < 0)
                break;
            if (got > 0) {
                ComMsg(ctx_, receive_.get(), uint16_t(got));
                const int32_t taken = TakeAnswer(expected, count, showMessages, loginAllowed);
                if (taken != kNothingYet)
                    return taken;
                if (endOnBadFrame_ && ctx_.rx_frames_dropped != droppedBefore)
                    limit = std::min(limit, kQuietAfterBadFrameMs);
            }
        } else if (status.gone) {
            break;
        }
        // Block until the modem sends something or the silence has lasted the time-out. Bytes are tested
        // only when they arrive; a final look at the line is taken when the wait runs out.
        const int64_t silent = clock_.NowMs() - noted;
        if (silent >= limit) {
            if (CompleteHeldFrame()) {
                const int32_t taken = TakeAnswer(expected, count, showMessages, loginAllowed);
                if (taken != kNothingYet)
                    return taken;
            }
            break;
        }
        // With a stop flag to watch the wait is cut into short slices; bytes still end it at once.
        if (Stopped())
            return transact_result::NoAnswer;
        const int64_t wait = stop_ ? std::min(limit - silent, kStopCheckMs) : limit - silent;
        if (device_.WaitReadable(wait) == SerialDevice::Wait::Gone)
            break;
    }
    if (DeviceGone())
        OpenDefault();
    if (showMessages && !Stopped())
        Show(serial_text::kNoAnswer, serial_text::kLinkErrorCaption, MessageIcon::Error);
    return transact_result::NoAnswer;
}

bool CSerialPort::SafeToResend(uint32_t requestWord) {
    // The modem answers each of these from its state or stores the same thing again: a repeated write
    // of a profile, a string or the registers changes nothing more, a repeated block request names the
    // block it starts at and the store ignores blocks it already holds, a repeated reboot keeps the one
    // restart already due.
    constexpr uint32_t safe = flag::GetProfile | flag::SetProfile | flag::GetHwInfo | flag::GetUpdCtx |
                              flag::ClrStat | flag::SetUpdBlk | flag::GetTechParams | flag::GetAirJ |
                              flag::SetString | flag::GetString | flag::SetCCRegs | flag::ReqReboot |
                              flag::SetTestTx;
    return requestWord != 0 && (requestWord & ~safe) == 0;
}

int64_t CSerialPort::RequestWireMs() const {
    const int baud = baud_ > 0 ? baud_ : kDefaultBaud;
    return (int64_t(ctx_.tx_text_len) * 9000 + baud - 1) / baud;
}

int32_t CSerialPort::Attempt(int64_t silenceMs, int32_t requestWord, bool showMessages, bool loginAllowed,
                             bool early) {
    BuildRequest(requestWord);
    if (!Write())
        return transact_result::WriteFailed;
    const uint32_t expected = uint32_t(requestWord);
    // The write returns when the request is with the driver, not when it has left: the answer cannot
    // start before the request's last character is on the line.
    const int64_t wait = early ? std::min(silenceMs, RequestWireMs() + kAnswerStartMs) : silenceMs;
    endOnBadFrame_ = early;
    const int32_t result = WaitAnswer(wait, &expected, 1, showMessages, loginAllowed);
    endOnBadFrame_ = false;
    return result;
}

int32_t CSerialPort::Transact(int64_t timeoutMs, int32_t requestWord, bool showMessages, bool loginAllowed) {
    const ConversationCheck check(*this);
    const uint32_t word = uint32_t(requestWord);
    // Resends serve the exchanges the operator asked for, which tell him when they fail. The silent probes
    // (the link monitor's poll, the start dialog's search) are their own retry: resending there would only
    // stretch the time a silent modem takes to be noticed, and the time a search takes to be given up.
    const bool resending = resends_ > 0 && showMessages;
    if (resending && word == flag::SetKey)
        return TransactSetKey(timeoutMs, showMessages, loginAllowed);
    const bool resendable = resending && SafeToResend(word);
    // Building a block request moves the transfer on; a resend must carry the same blocks again.
    const SavedRequest request(ctx_);
    int left = resendable ? resends_ : 0;
    for (int logins = 0;;) {
        if (Stopped())
            return transact_result::NoAnswer;
        if (observer_)
            observer_->OnTransactState(TransactState::Started);
        const bool last = left == 0;
        int32_t result = Attempt(timeoutMs, requestWord, showMessages && last, loginAllowed, !last);
        if (result == transact_result::WriteFailed) {
            if (observer_)
                observer_->OnTransactState(TransactState::Failed);
            return result;
        }
        bool again = false;
        if (result == transact_result::LoggedIn && logins < kLoginsPerTransaction) {
            ++logins;
            again = true;
        } else if ((result == transact_result::LoggedIn || result == transact_result::NoAnswer) && left > 0 &&
                   !Stopped()) {
            // Lost on the way there or back, or a reply of the login that the line damaged.
            --left;
            ++resendsMade_;
            again = true;
        } else if (result == transact_result::LoggedIn) {
            if (showMessages)
                Show(serial_text::kNoAnswer, serial_text::kLinkErrorCaption, MessageIcon::Error);
            result = transact_result::NoAnswer;
        }
        if (again) {
            if (resendable)
                request.Restore(ctx_);
            continue;
        }
        if (observer_)
            observer_->OnTransactState(result > 0 ? TransactState::Answered : TransactState::Failed);
        return result;
    }
}

int32_t CSerialPort::TransactSetKey(int64_t timeoutMs, bool showMessages, bool loginAllowed) {
    // A SetKey whose acknowledgement was lost may have changed the key, and the modem then takes nothing
    // more before a login under the new key. Sending it again blindly would only be answered with that
    // challenge; so after a silence the modem is asked something harmless instead, and how it answers
    // tells: at once under the old session, the key did not change (the SetKey goes out again); with a
    // challenge that the new key opens, it did.
    const SavedRequest request(ctx_);
    const Key oldKey = ctx_.crypto.key_cur;
    const Key newKey = ctx_.request.new_key;
    const auto changed = [&] { return newKey != oldKey && ctx_.crypto.key_cur == newKey; };
    int left = resends_;
    bool probing = false;
    for (int logins = 0;;) {
        if (Stopped())
            return transact_result::NoAnswer;
        if (observer_)
            observer_->OnTransactState(TransactState::Started);
        const bool last = left == 0;
        request.Restore(ctx_);
        int32_t result = Attempt(timeoutMs, int32_t(probing ? flag::GetHwInfo : flag::SetKey),
                                 showMessages && last, loginAllowed, !last);
        if (result == transact_result::WriteFailed || result == transact_result::LoginRefused) {
            if (observer_)
                observer_->OnTransactState(TransactState::Failed);
            return result;
        }
        if ((result > 0 || result == transact_result::LoggedIn) && changed()) {
            if (observer_)
                observer_->OnTransactState(TransactState::Answered);
            return 1;
        }
        if (result > 0 && !probing) {
            if (observer_)
                observer_->OnTransactState(TransactState::Answered);
            return result;
        }
        if (result > 0 || result == transact_result::LoggedIn) {
            // The key is as it was: the SetKey was lost on its way, or came to a modem that wanted a login.
            if (result == transact_result::LoggedIn && !probing && logins < kLoginsPerTransaction) {
                ++logins;
                continue;
            }
            probing = false;
        } else {
            probing = true;
        }
        if (left == 0 || Stopped()) {
            // A silence has been shown already; an answer that proved the key unchanged has not.
            if (result != transact_result::NoAnswer && showMessages)
                Show(serial_text::kNoAnswer, serial_text::kLinkErrorCaption, MessageIcon::Error);
            if (observer_)
                observer_->OnTransactState(TransactState::Failed);
            return transact_result::NoAnswer;
        }
        --left;
        ++resendsMade_;
    }
}

bool CSerialPort::AskPassword(std::string& typed, std::string& cp1251) {
    for (;;) {
        if (!operator_)
            return false;
        std::optional<std::string> answer = operator_->AskPassword(serial_text::kAuthCaption);
        if (!answer)
            return false;
        std::string bad;
        std::optional<std::string> converted = Utf8ToCp1251(*answer, &bad);
        if (converted) {
            typed = std::move(*answer);
            cp1251 = std::move(*converted);
            return true;
        }
        // The dialog refuses such characters as they are typed; this catches a front end that does not.
        char text[512];
        std::snprintf(text, sizeof text, serial_text::kPasswordCharacterFormat, bad.c_str());
        Show(text, serial_text::kAuthCaption, MessageIcon::Warning);
    }
}

int32_t CSerialPort::Login(bool dialogAllowed) {
    const ConversationCheck check(*this);
    if (Stopped())
        return login_result::Refused;
    if (AuthState(ctx_) == 3) {
        if (!dialogAllowed)
            return login_result::Refused;
        std::string typed, cp1251;
        if (!AskPassword(typed, cp1251))
            return login_result::Refused;
        for (;;) {
            const SavedRequest request(ctx_);
            ProtoInit(ctx_, KeyFromPassword(cp1251), image_);
            request.Restore(ctx_);
            // A request sealed under the fresh context cannot be opened by the modem, so it answers with a
            // challenge, which tells whether the typed password opens it.
            BuildRequest(int32_t(flag::GetProfile));
            if (!Write())
                return login_result::NoLink;
            if (WaitAnswerFor(kLoginAnswerMs, flag::AuthChallenge, true, true) == transact_result::NoAnswer) {
                if (!Stopped())
                    Show(serial_text::kNoLinkToController, "", MessageIcon::None);
                return login_result::NoLink;
            }
            const int state = AuthState(ctx_);
            if (state == 0 || state == 2) {
                if (observer_)
                    observer_->OnPasswordChanged(PasswordSource::Login, typed);
                break;
            }
            if (!AskPassword(typed, cp1251))
                return login_result::Refused;
        }
    }
    // The modem never answers a reply; the short watch only lets a challenge that crossed it arrive.
    Transact(kAuthReplyWatchMs, flag::AuthReply, false, true);
    return login_result::LoggedIn;
}

bool CSerialPort::WaitLogin(int64_t timeoutMs) {
    const ConversationCheck check(*this);
    if (WaitAnswerFor(timeoutMs, flag::AuthChallenge, false, true) <= 0)
        return false;
    switch (Login(true)) {
        case login_result::LoggedIn:
            if (observer_)
                observer_->OnAnswerState(AnswerState::Arrived);
            return true;
        case login_result::Refused:
            if (observer_)
                observer_->OnAnswerState(AnswerState::AuthorisationFailed);
            return false;
        default:
            return false;
    }
}

int32_t CSerialPort::SetRemoteTarget(uint16_t id, std::string_view password, uint32_t retries,
                                     uint32_t timeoutTenths) {
    const std::optional<std::string> cp1251 = Utf8ToCp1251(password);
    if (!cp1251)
        return 0;
    ctx_.request.target_id = id;
    ctx_.request.remote_key = KeyFromPassword(*cp1251);
    ctx_.request.tx_retry = uint8_t(retries);
    ctx_.request.tx_timeout = uint8_t(timeoutTenths);
    return 1;
}

int32_t CSerialPort::CancelRemote() {
    remoteCancel_ = 1;
    return 0;
}

void CSerialPort::ResumeRemote() {
    remoteCancel_ = 0;
}

int32_t CSerialPort::RemoteTransact(int64_t overallTimeoutMs, int32_t requestWord, bool showMessages,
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
            return remote_result::Failed;
        if (showMessages)
            Show(serial_text::kNoAnswer, serial_text::kLinkErrorCaption, MessageIcon::Error,
                 MessageOwner::ActiveWindow);
        return remote_result::LocalSilent;
    };
    // Exchanges with the local modem that went wrong on the line (a damaged or lost job request or its
    // acceptance, a login in the middle) and are made again; polls have their own count, of misses in a row.
    int left = resends_;
    int logins = 0;

    for (;;) {
        if (remoteCancel_ || Stopped())
            return remote_result::Failed;
        addressing.Restore(ctx_);
        job.Restore(ctx_);
        const AnswerEcho jobEcho = EchoOf(ctx_, word);
        BuildRequest(requestWord);
        if (!Write())
            return remote_result::WriteFailed;
        const bool early = left > 0;
        bool charged = false;  // this sending of the job has cost a resend already
        endOnBadFrame_ = early;
        const int32_t first =
            WaitAnswer(early ? std::min(kRemoteAcceptMs, RequestWireMs() + kAnswerStartMs) : kRemoteAcceptMs,
                       {flag::RemCfgBusy, flag::RemCfgAccept, word}, false, loginAllowed);
        endOnBadFrame_ = false;
        // Whether the local modem is known to have taken the job. A job whose acceptance was lost may have
        // been taken all the same: the local modem's report on its session tells.
        bool sure = false;
        if (first == 1) {
            if (showMessages)
                Show(serial_text::kBusy, "", MessageIcon::Error);
            return remote_result::Busy;
        } else if (first == 3) {
            if (showMessages) {
                char text[160];
                if (IsBroadcastId(noted))
                    std::snprintf(text, sizeof text, "%s", serial_text::kBroadcastTarget);
                else
                    std::snprintf(text, sizeof text, serial_text::kAlreadyLocalFormat, unsigned(noted));
                Show(text, serial_text::kConnectCaption, MessageIcon::Error);
            }
            return remote_result::LocalTarget;
        } else if (first == transact_result::LoggedIn) {
            // The modem answered the job with a challenge, so it did not take it; the login forgot the
            // addressing, and the job goes out again with it.
            if (logins++ >= kLoginsPerTransaction) {
                if (left <= 0)
                    return remote_result::Failed;
                --left;
            }
            continue;
        } else if (first == 2) {
            sure = true;
        } else if (first == transact_result::NoAnswer && left > 0 && !Stopped()) {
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
                return remote_result::Failed;
            BuildRequest(int32_t(flag::GetHwInfo));
            if (!Write())
                return remote_result::WriteFailed;
            endOnBadFrame_ = resends_ > 0;
            const int32_t poll =
                WaitAnswer(kRemotePollMs, {flag::RemCfgData, word, flag::GetHwInfo}, false, false);
            endOnBadFrame_ = false;
            if (poll == 1) {
                // An answer that does not echo this job is an earlier job's, never collected.
                if ((ctx_.remote_answer.resp_flags & word) == 0 || AnswerFits(ctx_, jobEcho))
                    return remote_result::Data;
                ++staleAnswers_;
                ctx_.remote_answer.resp_flags = 0;
            }
            // A remote GetHwInfo is also answered by the local modem's own GetHwInfo item, which then
            // matches the request word first; it still carries the session report, so it is read as one.
            // Otherwise a remote modem out of reach would only be noticed at the overall time-out.
            const bool report = poll == 3 || (poll == 2 && (word & flag::GetHwInfo) != 0);
            if (report) {
                missed = 0;
                const AnswerSet& local = ctx_.local_answer;
                if (progress)
                    progress->OnRemoteProgress({local.rc_peer_id, local.rc_count, local.rc_state});
                const bool ours = local.rc_peer_id == noted;
                const uint8_t state = local.rc_state;
                if (!sure) {
                    if (ours && state == remote_state::Connecting) {
                        sure = true;
                    } else if (pollLost && ours) {
                        // Taken and already answered, in a poll that did not arrive; or never taken, and
                        // this is an earlier session's report. Either way this answer is gone.
                        return remote_result::AnswerLost;
                    } else {
                        // The local modem's last session is not this job: the job never reached it. The
                        // lost acceptance has paid for sending it again.
                        if (!charged) {
                            if (left <= 0 || Stopped())
                                return Stopped() ? remote_result::Failed : silent();
                            --left;
                            ++resendsMade_;
                        }
                        sendAgain = true;
                        continue;
                    }
                } else if (!ours || state == remote_state::None) {
                    // The session is gone (the local modem restarted): whether the job was done is unknown.
                    return remote_result::AnswerLost;
                } else if (state == remote_state::Answered) {
                    // The answer is handed over once, in the poll after the remote modem's answer came;
                    // that poll did not arrive whole.
                    return remote_result::AnswerLost;
                } else if ((state == remote_state::NoLink || state == remote_state::WrongPassword) &&
                           clock_.NowMs() - accepted > kRemoteFailureGraceMs) {
                    return remote_result::Failed;
                }
            } else if (poll == transact_result::LoggedIn) {
                // The local modem logged in again (a damaged request it could not open); its remote
                // session goes on, and so do the polls.
                if (logins++ >= kLoginsPerTransaction) {
                    if (left <= 0)
                        return remote_result::Failed;
                    --left;
                }
            } else if (poll == transact_result::LoginRefused) {
                return silent();
            } else if (poll != 2) {
                // Damaged or lost on the line, either way: poll again. A local modem that stays silent
                // through as many polls in a row as resends are allowed is silent.
                pollLost = true;
                if (++missed > resends_ || Stopped())
                    return silent();
                ++resendsMade_;
                continue;
            }
            if (remoteCancel_ || Stopped())
                return remote_result::Failed;
            clock_.SleepMs(kRemotePollPauseMs);
            if (clock_.NowMs() - accepted >= overallTimeoutMs)
                return remote_result::Failed;
        }
    }
}

}  // namespace tavik
