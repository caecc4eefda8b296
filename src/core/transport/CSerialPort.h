#pragma once
// The port to the local modem and every exchange with it: a request goes out, the answer is awaited,
// a login that the modem demands in the middle is carried out, and a remote modem is reached through
// the local one. One object for the whole process; at most one thread runs a transaction at a time (the
// callers stop the link monitor first), so only the open itself is locked.
//
// The conversation state lives in the ProtocolContext; the port keeps only the device, the port number
// and the remote cancel flag.

#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "core/protocol/AnswerEcho.h"
#include "core/protocol/ProtocolContext.h"
#include "core/transport/Clock.h"
#include "core/transport/LinkObserver.h"
#include "core/transport/Operator.h"
#include "core/transport/PortNames.h"
#include "core/transport/SerialDevice.h"
#include "core/transport/TransactResult.h"

namespace tavik {

class CSerialPort {
  public:
    static constexpr int kDefaultBaud = 57600;
    static constexpr char kDefaultParity = 'N';
    static constexpr int kDefaultDataBits = 7;
    static constexpr int kDefaultStopBits = 1;
    static constexpr std::size_t kReceiveBufferSize = 32768;

    // The port does not own the context, the image buffer, the device or the clock; they outlive it.
    CSerialPort(ProtocolContext& context, uint8_t* imageBuffer, SerialDevice& device,
                Clock& clock = SystemClock::Instance());
    CSerialPort(const CSerialPort&) = delete;
    CSerialPort& operator=(const CSerialPort&) = delete;
    ~CSerialPort();

    // The owner window's two faces: who hears the notifications and who reads the messages. Either may be
    // null; then notifications are skipped, message boxes are not shown and no password can be asked for.
    void SetObserver(LinkObserver* observer) { observer_ = observer; }
    void SetOperator(Operator* person) { operator_ = person; }

    void SetPortNames(PortNames names) { names_ = std::move(names); }
    const PortNames& Names() const { return names_; }
    int PortNumber() const { return port_; }
    // A device opened by path rather than by number (the command line's --port). Empty: numbered ports.
    // A numbered Open forgets it.
    void SetDevicePath(std::string path) { devicePath_ = std::move(path); }
    const std::string& DevicePath() const { return devicePath_; }
    // The device name that Open uses now.
    std::string DeviceName() const;
    // Why the last Open failed: Kind::None after one that succeeded.
    OpenFailure LastOpenFailure() const { return device_.LastOpenFailure(); }
    // "baud=57600 parity=N data=7 stop=1": what the last Open asked for.
    const std::string& LineSettings() const { return lineSettings_; }

    // port -1 keeps the current number. True when the device could be opened; a configuration step that
    // the device refuses does not fail the open.
    bool Open(int port, int baud, char parity, int dataBits, int stopBits);
    // The current port at 57600 baud, N, 7, 1; tells the observer the outcome.
    bool OpenDefault();
    bool IsOpen() const;
    void Close();

    // Writes the context's request text after discarding both queues. A missing port is reopened (and the
    // write still fails); a failed or short write reopens a vanished port and tells the operator.
    bool Write();
    // Answered with the first entry of the expected list (in list order) that arrived, or how the wait
    // ended without one (never WriteFailed).
    WaitResult WaitAnswer(int64_t timeoutMs, const uint32_t* expected, int count, bool showMessages,
                          bool loginAllowed);
    WaitResult WaitAnswer(int64_t timeoutMs, std::initializer_list<uint32_t> expected, bool showMessages,
                          bool loginAllowed) {
        return WaitAnswer(timeoutMs, expected.begin(), int(expected.size()), showMessages, loginAllowed);
    }
    WaitResult WaitAnswerFor(int64_t timeoutMs, uint32_t answerBit, bool showMessages, bool loginAllowed) {
        return WaitAnswer(timeoutMs, &answerBit, 1, showMessages, loginAllowed);
    }
    // Builds the request for the word, writes it and waits for the same word. After a login the request is
    // sent once more; a second login in the same transaction ends it with NoAnswer, unless resends are
    // left. With resends (SetResends), a request that is safe to repeat and whose answer did not come
    // (silence, or a frame that did not read) is sent again, the same request, up to that many times;
    // all but the last attempt give up on silence early (kAnswerStartMs after the request has left).
    WaitResult Transact(int64_t timeoutMs, int32_t requestWord, bool showMessages, bool loginAllowed);

    // Resends per transaction on a line that damages characters. 0: each request goes out once (and once
    // more after a login), as a clean line needs.
    void SetResends(int resends) {
        resends_ = resends < 0 ? 0 : resends > kMaxResends ? kMaxResends : resends;
    }
    int Resends() const { return resends_; }
    // Requests sent again since the port was made (every transaction), for reports and benchmarks.
    long ResendsMade() const { return resendsMade_; }
    // Answers thrown away because they belonged to an earlier request, since the port was made.
    long StaleAnswers() const { return staleAnswers_; }
    // For exchanges that wait by hand (the update poll): one more request sent again.
    void CountResend() { ++resendsMade_; }
    static constexpr int kMaxResends = 20;
    // How soon after its request has left the modem is expected to start its answer; silence this long
    // means the request (or the whole answer) was lost on the line.
    static constexpr int64_t kAnswerStartMs = 150;
    // Whether a request may go out again when its answer, not the request, may have been lost: reads, and
    // writes that the modem applies the same way twice. SetKey is not one of them (see Transact), nor the
    // authentication reply, nor a reboot.
    static bool SafeToResend(uint32_t requestWord);
    // After a challenge.
    LoginResult Login(bool dialogAllowed);
    // Waits for the modem to authenticate anew (after a restart) and logs in.
    bool WaitLogin(int64_t timeoutMs);

    // Addressing of the next remote request. The password is UTF-8 as typed; false (and nothing changed)
    // when it holds a character the modem's character set lacks.
    bool SetRemoteTarget(uint16_t id, std::string_view password, uint32_t retries, uint32_t timeoutTenths);
    // progress (may be null) hears the local modem's reports on the session.
    RemoteResult RemoteTransact(int64_t overallTimeoutMs, int32_t requestWord, bool showMessages,
                                bool loginAllowed, LinkObserver* progress);
    // Makes a running RemoteTransact give up at its next poll, and every later one at once until
    // ResumeRemote. Callable from any thread.
    void CancelRemote();
    void ResumeRemote();

    // A flag that, once set (by another thread or a signal handler), makes every exchange give up: no new
    // request goes out, a wait for an answer ends within kStopCheckMs without a message, and a remote
    // transaction ends as CancelRemote ends it. Null: nothing is watched.
    void SetStopFlag(const std::atomic<bool>* stop) { stop_ = stop; }
    bool Stopped() const { return stop_ != nullptr && stop_->load(); }
    static constexpr int64_t kStopCheckMs = 50;

  private:
    // Reads what the modem still sends from before this run until the line is quiet.
    void DrainLine();
    // Looks at the frames received so far: the expected answer that came or a login's outcome; nothing
    // while the wait goes on.
    std::optional<WaitResult> TakeAnswer(const uint32_t* expected, int count, bool showMessages,
                                         bool loginAllowed);
    // After a silence: ends a frame whose terminator did not come. False when nothing was held.
    bool CompleteHeldFrame();
    void Show(MessageId text, std::optional<MessageId> caption, MessageIcon icon,
              MessageOwner owner = MessageOwner::OwnerWindow, std::vector<std::string> values = {});
    bool DeviceGone();
    void BuildRequest(int32_t requestWord);
    // One request out and its wait; login handling as Transact's. silenceMs bounds the wait before the
    // first character of the answer and between characters; a frame that arrives and does not read ends
    // the wait at once when endOnBadFrame is set.
    WaitResult Attempt(int64_t silenceMs, int32_t requestWord, bool showMessages, bool loginAllowed,
                       bool endOnBadFrame);
    WaitResult TransactSetKey(int64_t timeoutMs, bool showMessages, bool loginAllowed);
    // Wire time of the request text at the line's speed, 9 bits a character.
    int64_t RequestWireMs() const;
    // Asks until the operator gives a password the modem's character set can hold, or cancels. The
    // typed text and its Windows-1251 form.
    // again: the password typed before did not open the modem.
    bool AskPassword(std::string& typed, std::string& cp1251, bool again);

    // One conversation at a time: a thread inside a transaction (or an open) holds the port; another
    // thread that enters meanwhile is a fault of the caller, and the checked builds stop on it at once.
    class ConversationCheck {
      public:
        explicit ConversationCheck(CSerialPort& port);
        ~ConversationCheck();
        ConversationCheck(const ConversationCheck&) = delete;
        ConversationCheck& operator=(const ConversationCheck&) = delete;

      private:
        CSerialPort& port_;
        bool outermost_ = false;
    };

    ProtocolContext& ctx_;
    uint8_t* image_;
    SerialDevice& device_;
    Clock& clock_;
    LinkObserver* observer_ = nullptr;
    Operator* operator_ = nullptr;
    std::atomic<int32_t> remoteCancel_{0};
    const std::atomic<bool>* stop_ = nullptr;
    int port_ = 1;
    int baud_ = kDefaultBaud;
    int resends_ = 0;
    long resendsMade_ = 0;
    long staleAnswers_ = 0;
    // What the answer to the request in flight must echo, and what the request being built will.
    AnswerEcho echo_{};
    AnswerEcho builtEcho_{};
    bool echoBuilt_ = false;
    // Set by a resend attempt: a complete frame that did not read ends the wait (WaitAnswer).
    bool endOnBadFrame_ = false;
    PortNames names_;
    std::string devicePath_;
    std::string lineSettings_;
    mutable std::mutex openLock_;
    std::unique_ptr<char[]> receive_;
    std::atomic<std::thread::id> conversation_{};
};

}  // namespace tavik
