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
#include "core/transport/SavedRequest.h"

namespace tavik {
namespace {

using port_detail::kLoginsPerTransaction;
using port_detail::SavedRequest;

constexpr int64_t kLoginAnswerMs = 1000;
constexpr int64_t kAuthReplyWatchMs = 100;
// How the line must stay quiet before a frame that arrived damaged counts as the whole answer: the rest of
// a damaged answer may still be coming, and a request sent meanwhile would have two answers in flight.
constexpr int64_t kQuietAfterBadFrameMs = 30;
// Before the first request on an opened port, what a modem still sends for an earlier run (a program
// stopped in the middle of an exchange) is read and thrown away, until the line has been quiet this long,
// for at most kOpenDrainMaxMs.
constexpr int64_t kOpenQuietMs = 50;
constexpr int64_t kOpenDrainMaxMs = 1000;
// What WaitAnswer's look at the received frames returns while the expected answer has not come.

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
        const int64_t wait =
            std::min({kOpenQuietMs - (now - quietSince), kOpenDrainMaxMs - (now - started), kStopCheckMs});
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

void CSerialPort::Show(MessageId text, std::optional<MessageId> caption, MessageIcon icon, MessageOwner owner,
                       std::vector<std::string> values) {
    if (operator_)
        operator_->Report({text, std::move(values), caption, icon, owner});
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
        Show(MessageId::PortNotFound, std::nullopt, MessageIcon::Error);
        return false;
    }
    return true;
}

std::optional<WaitResult> CSerialPort::TakeAnswer(const uint32_t* expected, int count, bool showMessages,
                                                  bool loginAllowed) {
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
            return WaitResult{WaitOutcome::Answered, expected[i]};
        }
        if (flags & flag::AuthChallenge) {
            flags = 0;
            // Stopped: no password is asked for and nothing more is sent.
            if (Stopped())
                return Outcome(WaitOutcome::NoAnswer);
            const LoginResult login = Login(loginAllowed);
            if (login == LoginResult::LoggedIn)
                return Outcome(WaitOutcome::LoggedIn);
            if (login == LoginResult::Refused) {
                if (observer_)
                    observer_->OnAnswerState(AnswerState::AuthorisationFailed);
                if (showMessages)
                    Show(MessageId::NoFurtherWork, MessageId::AuthCaption, MessageIcon::Error);
                return Outcome(WaitOutcome::LoginRefused);
            }
            return std::nullopt;
        }
        // The parser takes one queued frame at a time; one that came in the same read as a stale answer
        // is looked at now, not when the next characters arrive.
        if (ctx_.rx_items_len < 2)
            return std::nullopt;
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

WaitResult CSerialPort::WaitAnswer(int64_t timeoutMs, const uint32_t* expected, int count, bool showMessages,
                                   bool loginAllowed) {
    const ConversationCheck check(*this);
    if (!IsOpen() || Stopped())
        return Outcome(WaitOutcome::NoAnswer);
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
                if (const std::optional<WaitResult> taken =
                        TakeAnswer(expected, count, showMessages, loginAllowed))
                    return *taken;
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
                if (const std::optional<WaitResult> taken =
                        TakeAnswer(expected, count, showMessages, loginAllowed))
                    return *taken;
            }
            break;
        }
        // With a stop flag to watch the wait is cut into short slices; bytes still end it at once.
        if (Stopped())
            return Outcome(WaitOutcome::NoAnswer);
        const int64_t wait = stop_ ? std::min(limit - silent, kStopCheckMs) : limit - silent;
        if (device_.WaitReadable(wait) == SerialDevice::Wait::Gone)
            break;
    }
    if (DeviceGone())
        OpenDefault();
    if (showMessages && !Stopped())
        Show(MessageId::NoAnswer, MessageId::LinkErrorCaption, MessageIcon::Error);
    return Outcome(WaitOutcome::NoAnswer);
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

WaitResult CSerialPort::Attempt(int64_t silenceMs, int32_t requestWord, bool showMessages, bool loginAllowed,
                                bool early) {
    BuildRequest(requestWord);
    if (!Write())
        return Outcome(WaitOutcome::WriteFailed);
    const uint32_t expected = uint32_t(requestWord);
    // The write returns when the request is with the driver, not when it has left: the answer cannot
    // start before the request's last character is on the line.
    const int64_t wait = early ? std::min(silenceMs, RequestWireMs() + kAnswerStartMs) : silenceMs;
    endOnBadFrame_ = early;
    const WaitResult result = WaitAnswer(wait, &expected, 1, showMessages, loginAllowed);
    endOnBadFrame_ = false;
    return result;
}

WaitResult CSerialPort::Transact(int64_t timeoutMs, int32_t requestWord, bool showMessages,
                                 bool loginAllowed) {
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
            return Outcome(WaitOutcome::NoAnswer);
        if (observer_)
            observer_->OnTransactState(TransactState::Started);
        const bool last = left == 0;
        WaitResult result = Attempt(timeoutMs, requestWord, showMessages && last, loginAllowed, !last);
        // The attempt kept quiet because a resend might follow; a refused login ends the exchange here.
        if (result.Is(WaitOutcome::LoginRefused) && showMessages && !last)
            Show(MessageId::NoFurtherWork, MessageId::AuthCaption, MessageIcon::Error);
        if (result.Is(WaitOutcome::WriteFailed)) {
            if (observer_)
                observer_->OnTransactState(TransactState::Failed);
            return result;
        }
        bool again = false;
        if (result.Is(WaitOutcome::LoggedIn) && logins < kLoginsPerTransaction) {
            ++logins;
            again = true;
        } else if ((result.Is(WaitOutcome::LoggedIn) || result.Is(WaitOutcome::NoAnswer)) && left > 0 &&
                   !Stopped()) {
            // Lost on the way there or back, or a reply of the login that the line damaged.
            --left;
            ++resendsMade_;
            again = true;
        } else if (result.Is(WaitOutcome::LoggedIn)) {
            if (showMessages)
                Show(MessageId::NoAnswer, MessageId::LinkErrorCaption, MessageIcon::Error);
            result = Outcome(WaitOutcome::NoAnswer);
        }
        if (again) {
            if (resendable)
                request.Restore(ctx_);
            continue;
        }
        if (observer_)
            observer_->OnTransactState(result.Answered() ? TransactState::Answered : TransactState::Failed);
        return result;
    }
}

WaitResult CSerialPort::TransactSetKey(int64_t timeoutMs, bool showMessages, bool loginAllowed) {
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
            return Outcome(WaitOutcome::NoAnswer);
        if (observer_)
            observer_->OnTransactState(TransactState::Started);
        const bool last = left == 0;
        request.Restore(ctx_);
        WaitResult result = Attempt(timeoutMs, int32_t(probing ? flag::GetHwInfo : flag::SetKey),
                                    showMessages && last, loginAllowed, !last);
        if (result.Is(WaitOutcome::LoginRefused) && showMessages && !last)
            Show(MessageId::NoFurtherWork, MessageId::AuthCaption, MessageIcon::Error);
        if (result.Is(WaitOutcome::WriteFailed) || result.Is(WaitOutcome::LoginRefused)) {
            if (observer_)
                observer_->OnTransactState(TransactState::Failed);
            return result;
        }
        if ((result.Answered() || result.Is(WaitOutcome::LoggedIn)) && changed()) {
            if (observer_)
                observer_->OnTransactState(TransactState::Answered);
            return WaitResult{WaitOutcome::Answered, flag::SetKey};
        }
        if (result.Answered() && !probing) {
            if (observer_)
                observer_->OnTransactState(TransactState::Answered);
            return result;
        }
        if (result.Answered() || result.Is(WaitOutcome::LoggedIn)) {
            // The key is as it was: the SetKey was lost on its way, or came to a modem that wanted a login.
            if (result.Is(WaitOutcome::LoggedIn) && !probing && logins < kLoginsPerTransaction) {
                ++logins;
                continue;
            }
            probing = false;
        } else {
            probing = true;
        }
        if (left == 0 || Stopped()) {
            // A silence has been shown already; an answer that proved the key unchanged has not.
            if (!result.Is(WaitOutcome::NoAnswer) && showMessages)
                Show(MessageId::NoAnswer, MessageId::LinkErrorCaption, MessageIcon::Error);
            if (observer_)
                observer_->OnTransactState(TransactState::Failed);
            return Outcome(WaitOutcome::NoAnswer);
        }
        --left;
        ++resendsMade_;
    }
}

bool CSerialPort::AskPassword(std::string& typed, std::string& cp1251, bool again) {
    for (;;) {
        if (!operator_)
            return false;
        std::optional<std::string> answer = operator_->AskLoginPassword(again);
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
        Show(MessageId::PasswordCharacter, MessageId::AuthCaption, MessageIcon::Warning,
             MessageOwner::OwnerWindow, {bad});
    }
}

LoginResult CSerialPort::Login(bool dialogAllowed) {
    const ConversationCheck check(*this);
    if (Stopped())
        return LoginResult::Refused;
    if (SessionKeyOf(ctx_) == SessionKey::None) {
        if (!dialogAllowed)
            return LoginResult::Refused;
        std::string typed, cp1251;
        if (!AskPassword(typed, cp1251, false))
            return LoginResult::Refused;
        for (;;) {
            const SavedRequest request(ctx_);
            ProtoInit(ctx_, KeyFromPassword(cp1251), image_);
            request.Restore(ctx_);
            // A request sealed under the fresh context cannot be opened by the modem, so it answers with a
            // challenge, which tells whether the typed password opens it.
            BuildRequest(int32_t(flag::GetProfile));
            if (!Write())
                return LoginResult::NoLink;
            if (WaitAnswerFor(kLoginAnswerMs, flag::AuthChallenge, true, true).Is(WaitOutcome::NoAnswer)) {
                if (!Stopped())
                    Show(MessageId::NoLinkToController, std::nullopt, MessageIcon::None);
                return LoginResult::NoLink;
            }
            const SessionKey key = SessionKeyOf(ctx_);
            if (key == SessionKey::Current || key == SessionKey::New) {
                if (observer_)
                    observer_->OnPasswordChanged(PasswordSource::Login, typed);
                break;
            }
            // The dialog comes back saying that the password typed did not open the modem.
            if (!AskPassword(typed, cp1251, true))
                return LoginResult::Refused;
        }
    }
    // The modem never answers a reply; the short watch only lets a challenge that crossed it arrive.
    Transact(kAuthReplyWatchMs, flag::AuthReply, false, true);
    return LoginResult::LoggedIn;
}

bool CSerialPort::WaitLogin(int64_t timeoutMs) {
    const ConversationCheck check(*this);
    if (!WaitAnswerFor(timeoutMs, flag::AuthChallenge, false, true).Answered())
        return false;
    switch (Login(true)) {
        case LoginResult::LoggedIn:
            if (observer_)
                observer_->OnAnswerState(AnswerState::Arrived);
            return true;
        case LoginResult::Refused:
            if (observer_)
                observer_->OnAnswerState(AnswerState::AuthorisationFailed);
            return false;
        case LoginResult::NoLink:
            return false;
    }
    return false;
}

}  // namespace tavik
