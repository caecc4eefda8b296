#pragma once
// One conversation with one modem: the protocol context, the firmware image buffer, the port over the
// serial device, the local key, and the remote modem (if any) that requests are addressed to. Front ends
// and service tools talk to the modem only through the typed operations here; none of them sets a
// request field of the context or runs a remote transaction by hand. The session also keeps the service
// strings read from the modem (the string cache).
//
// A session is used by one thread at a time (the command-line tool's main thread, the window's link
// worker), state queries included: they read what that thread's exchanges write. Only Cancel() and
// Cancelled() may be called from another thread.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/data/ProfileBackups.h"
#include "core/protocol/ProtocolContext.h"
#include "core/session/RemoteTarget.h"
#include "core/session/StringCache.h"
#include "core/transport/CSerialPort.h"
#include "core/transport/Clock.h"
#include "core/transport/LinkObserver.h"
#include "core/transport/Operator.h"
#include "core/transport/SerialDevice.h"

namespace tavik {

// How one exchange went, seen from the front end.
enum class LinkStatus {
    Done,             // the expected answer arrived (from the remote modem when the target is remote)
    NoAnswer,         // silence, or a local modem that stopped answering a remote session
    PortFailed,       // the request could not be written: the port is missing or unusable
    LoginRefused,     // the local modem demanded a login and no password opened it
    RemoteFailed,     // the local modem gave up the remote session; RemoteSessionState() tells why
    RemoteNotOpened,  // the remote answer arrived but did not open with the remote password
    RemoteBusy,       // the local modem is busy with another remote session
    LocalTarget,      // the remote ID is the local modem's own or a broadcast ID
    BadPassword,      // the remote password holds a character the modem's character set lacks
    Cancelled,        // Cancel() was called
    BackupFailed,     // the modem's profile was read but could not be saved: nothing was changed
};

struct LinkResult {
    LinkStatus status = LinkStatus::NoAnswer;
    // A remote job whose answer the line lost: whether the remote modem did it is not known.
    bool answerLost = false;
    bool ok() const { return status == LinkStatus::Done; }
};

// Time-outs, message boxes and logins of an exchange; a remote exchange takes the remote time-out.
struct ExchangeOptions {
    int64_t timeoutMs = 1000;
    bool showMessages = true;
    bool loginAllowed = true;
};

inline constexpr int64_t kRemoteTimeoutMs = 30000;

// What the local modem said when it turned a remote request away: the remote session it is busy with.
struct BusyReport {
    uint16_t peerId = 0;
    uint8_t retries = 0;
    uint8_t timeoutTenths = 0;
    // How long that session can still keep the local modem: attempts x air time-out.
    int64_t SessionMs() const { return int64_t(retries < 1 ? 1 : retries) * timeoutTenths * 100; }
};

// The modem whose answer the last completed exchange brought: the local one or the remote target.
struct AnsweringModem {
    bool remote = false;
    // The local modem's confirmed ID (none while its answers have not confirmed one), or the target's.
    std::optional<uint16_t> id;
    std::array<uint8_t, 4> version{};  // its firmware version as its last hardware information gave it
};

class ModemSession {
  public:
    // The session does not own the device or the clock; they outlive it.
    ModemSession(SerialDevice& device, Clock& clock = SystemClock::Instance());
    ~ModemSession();
    ModemSession(const ModemSession&) = delete;
    ModemSession& operator=(const ModemSession&) = delete;

    // The port: the session opens, closes and configures it; no front end reaches it.
    // Whether an opening worked, why not, and the device tried.
    struct PortOpening {
        bool opened = false;
        OpenFailure why;
        std::string device;
    };
    // The numbered port ("COMn" of the port names) at the line settings the modem speaks.
    PortOpening OpenNumberedPort(int port);
    // A device by its path (a --port PATH, a port found by a scan), at the same line settings; the port
    // number is kept.
    PortOpening OpenDevice(const std::string& path);
    void ClosePort() { port_->Close(); }
    void SetPortNames(PortNames names) { port_->SetPortNames(std::move(names)); }
    // How many times a lost local exchange is sent again, and how many requests were sent again in all.
    void SetResends(int resends) { port_->SetResends(resends); }
    int Resends() const { return port_->Resends(); }
    long ResendsMade() const { return port_->ResendsMade(); }
    int PortNumber() const { return port_->PortNumber(); }
    bool PortOpen() const { return port_->IsOpen(); }
    // The device the port opens or last opened: a device path, or the one its number stands for.
    std::string DeviceName() const { return port_->DeviceName(); }
    Clock& GetClock() { return clock_; }
    // The firmware image buffer (kImageBufferSize bytes) and the update state over it.
    uint8_t* Image() { return image_.data(); }
    UpdateState& Update() { return ctx_->update; }
    JournalState& Journal(bool remote) { return remote ? ctx_->remote_journal : ctx_->local_journal; }

    void SetOperator(Operator* person) { port_->SetOperator(person); }
    void SetObserver(LinkObserver* observer) { port_->SetObserver(observer); }
    void SetTrace(TraceSink* trace) { ctx_->trace = trace; }
    // Who hears the local modem's reports while a remote exchange runs (the progress window).
    void SetRemoteProgress(LinkObserver* progress) { progress_ = progress; }

    // The key the local modem is expected to have: the context starts over with it (a new login).
    void SetLocalKey(const Key& key);

    // The modem requests go to: the local one (nullopt) or a remote one through it.
    void SetTarget(std::optional<RemoteTarget> target) { target_ = std::move(target); }
    bool IsRemote() const { return target_.has_value(); }
    const std::optional<RemoteTarget>& Target() const { return target_; }

    // The answers of the modem the last exchange talked to, and those of the local modem.
    const AnswerSet& Answer() const { return IsRemote() ? ctx_->remote_answer : ctx_->local_answer; }
    const AnswerSet& LocalAnswer() const { return ctx_->local_answer; }
    // The local modem's ID once its answers confirmed it (an answer's ID bytes lie outside its checksum,
    // so one answer alone is not enough); nothing before.
    std::optional<uint16_t> LocalId() const;
    // The local modem's ID, confirmed if need be by reading its profile, whose MYID the checksums cover.
    // Nothing when that exchange fails too.
    std::optional<uint16_t> ConfirmLocalId(const ExchangeOptions& options = {});
    // The local modem's report on the last remote session (rc_state of its GetHwInfo answer).
    RemoteState RemoteSessionState() const { return RemoteStateOf(ctx_->local_answer.rc_state); }
    // The local modem's firmware version, or the remote modem's in remote mode.
    const std::array<uint8_t, 4>& FirmwareVersion() const { return Answer().fw_ver; }
    // The modem being configured as the last exchange with it that was done found it: the remote target
    // in remote mode (a local exchange meanwhile does not count), else the local modem; with its version.
    // What a window shows as "the modem". Before any answer: local, version zero.
    AnsweringModem Answering() const;
    // Called after every such exchange, on the thread that ran it. Empty: nobody.
    void SetAnsweringListener(std::function<void(const AnsweringModem&)> listener) {
        answering_ = std::move(listener);
    }
    // The local modem's report of the remote session it is busy with (its last RemCfgBusy answer).
    BusyReport Busy() const;

    // The service strings read from and written to the modem, kept for the pages that show them.
    StringCache& Strings() { return strings_; }
    const StringCache& Strings() const { return strings_; }

    // Any command, local or remote as the target says. A remote exchange counts as done only when the
    // remote answer carries the command's flag.
    LinkResult Exchange(uint32_t word, const ExchangeOptions& options = {});
    // Always the local modem, whatever the target.
    LinkResult ExchangeLocal(uint32_t word, const ExchangeOptions& options = {});

    // Typed operations. Outputs are filled only when the answer arrived.
    LinkResult ReadProfile(Profile& out, const ExchangeOptions& options = {});
    LinkResult WriteProfile(const Profile& profile, const ExchangeOptions& options = {});
    LinkResult ReadHardwareInfo(const ExchangeOptions& options = {});
    // The road to a remote modem, as the connection dialog takes it: its profile, then its hardware
    // information, with no login on the way. A remote GetHwInfo alone cannot notice an unreachable modem
    // (the local modem's own GetHwInfo answers count as its answer while the session is polled), so it
    // would wait the whole remote time-out. The profile is filled when it was read.
    LinkResult ConnectRemote(Profile* profile = nullptr);
    LinkResult SetKey(const Key& newKey, const ExchangeOptions& options = {});
    LinkResult Reboot(const ExchangeOptions& options = {});
    LinkResult ClearStatistics(const ExchangeOptions& options = {});
    // One 128-byte block of a service-string group. The read answer's group and block are checked.
    LinkResult ReadStringBlock(int group, int block, std::string& out, const ExchangeOptions& options = {});
    LinkResult WriteStringBlock(int group, int block, const uint8_t* data128,
                                const ExchangeOptions& options = {});
    // The next records of the air journal into Journal(IsRemote()).
    LinkResult ReadJournal(const ExchangeOptions& options = {});
    // GetUpdCtx and SetUpdBlk over Update().
    LinkResult ReadUpdateContext(const ExchangeOptions& options = {});
    LinkResult SendUpdateBlocks(const ExchangeOptions& options = {});
    // SetTestTx to the local modem (the test transmitter is always the local modem's): param_a 1, the
    // duration, pattern, power code and offset.
    LinkResult SetTestTx(uint16_t duration, uint32_t pattern, uint8_t powerCode, int8_t offset,
                         const ExchangeOptions& options = {});
    // SetCCRegs with the phase and gain registers, to the local modem.
    LinkResult SetPhaseGain(int phase, int gain, const ExchangeOptions& options = {});

    // The local modem's test transmitter as this session knows it: keyed by one of its SetTestTx requests
    // that went out (answered or not: a lost answer may hide a keyed transmitter), or reported on by the
    // modem's hardware information, and not yet ended by a switch-off, by the modem's own limit or by a
    // report of a silent transmitter. Whoever ends the conversation while it holds sends the switch-off.
    bool TestTxKeyed() const;
    // The switch-off that a lost port kept from going out: the first exchange that finds the port usable
    // again sends it before its own request.
    bool TestTxSwitchOffOwed() const { return switchOffOwed_; }
    // Switches the test transmitter off with the pattern, power and offset of the last switch-on.
    LinkResult SwitchOffTestTx(const ExchangeOptions& options = {});
    static constexpr uint16_t kTestTxEndless = 0xFFFF;
    static constexpr uint16_t kTestTxStop = 1;
    static constexpr int64_t kTestTxUnitMs = 15;

    // The firmware update's local poll: GetUpdCtx with 300 ms and no messages, once more with 1000 ms and
    // messages after a login. Always the local modem.
    LinkResult PollUpdateContext();

    // Backups: with a store set, WriteProfile and SetKey first read the modem's profile and save it there,
    // and the firmware update workers call BackUp before their first block. A change whose backup failed
    // (the read failed: its result; the file could not be written: BackupFailed) is not made. Null: no
    // backups. The store outlives the session.
    void SetBackups(ProfileBackups* backups) { backups_ = backups; }
    ProfileBackups* Backups() const { return backups_; }
    // Reads the profile of the modem requests go to and saves it as the backup before a change of that
    // kind; next (for a write) names the fields the change touches. Done at once without a store.
    LinkResult BackUp(ChangeKind kind, const Profile* next = nullptr, const ExchangeOptions& options = {});
    // The file the last backup went to, and why the last one could not be written (empty when it was, or
    // when the read before it failed).
    const std::string& LastBackup() const { return lastBackup_; }
    const std::string& BackupError() const { return backupError_; }

    // Waits for the modem to authenticate anew (after a restart) and logs in.
    bool WaitLogin(int64_t timeoutMs) { return port_->WaitLogin(timeoutMs); }

    // A remote exchange that finds the local modem busy with another remote session: with waiting on, it
    // is tried again every kBusyRetryMs until that session has ended (for at most twice its length, at
    // least kBusyWaitFloorMs), and waiting is told once per exchange before the first pause; the
    // transport's busy message shows only for the first try. Off: RemoteBusy at once.
    void SetBusyWait(bool wait, std::function<void(const BusyReport&)> waiting = {}) {
        busyWait_ = wait;
        busyWaiting_ = std::move(waiting);
    }
    bool BusyWaits() const { return busyWait_; }
    static constexpr int64_t kBusyRetryMs = 500;
    static constexpr int64_t kBusyWaitFloorMs = 30000;

    // A flag that, once set (by a signal handler or another thread), gives up every exchange as the
    // transport's stop flag does, and ends a busy wait. Null: nothing is watched.
    void SetStopFlag(const std::atomic<bool>* stop) {
        stopFlag_ = stop;
        port_->SetStopFlag(stop);
    }
    const std::atomic<bool>* StopFlag() const { return stopFlag_; }

    // Gives up the running exchange at its next chance; later exchanges end Cancelled until Resume().
    // Callable from any thread.
    void Cancel();
    void Resume();
    bool Cancelled() const { return cancelled_.load(); }

  private:
    PortOpening Opened(bool opened) const;
    LinkResult Remote(uint32_t word, const ExchangeOptions& options);
    LinkResult RemoteOnce(uint32_t word, const ExchangeOptions& options);
    // A remote job whose answer the line lost: whether it was done, found out without doing it again.
    enum class LostJob { Done, NotDone, Unknown };
    LostJob FindOutLostJob(uint32_t word, const ExchangeOptions& options);
    // A read of the remote modem, asked again while its answer is lost on the local line.
    LinkResult RemoteAskedAgain(uint32_t word, const ExchangeOptions& options);
    LinkResult Answered(LinkResult r);
    // What a local exchange tells about the test transmitter.
    void NoteTestTx(uint32_t word, const LinkResult& r);
    void SendOwedSwitchOff();
    bool Stopping() const { return cancelled_.load() || port_->Stopped(); }
    static LinkResult FromTransact(WaitResult result);

    Clock& clock_;
    std::unique_ptr<ProtocolContext> ctx_;
    std::vector<uint8_t> image_;
    std::unique_ptr<CSerialPort> port_;
    std::array<uint8_t, kStringBlockSize> stringOut_{};
    std::optional<RemoteTarget> target_;
    // Set while the remote modem is asked under a key other than its password's (after a key change).
    std::optional<Key> remoteKeyOverride_;
    LinkObserver* progress_ = nullptr;
    const std::atomic<bool>* stopFlag_ = nullptr;
    std::atomic<bool> cancelled_{false};
    StringCache strings_;
    bool busyWait_ = false;
    std::function<void(const BusyReport&)> busyWaiting_;
    std::function<void(const AnsweringModem&)> answering_;
    AnsweringModem answered_;
    // Test transmitter: until when it is keyed (0: not keyed), the last switch-on's request fields.
    int64_t keyedUntilMs_ = 0;
    uint32_t testPattern_ = 0;
    uint8_t testPower_ = 0;
    int8_t testOffset_ = 0;
    bool switchOffOwed_ = false;
    ProfileBackups* backups_ = nullptr;
    std::string lastBackup_;
    std::string backupError_;
};

// A short text of a result for messages and logs ("нет ответа", ...); the transport has usually shown
// its own box already.
const char* LinkStatusName(LinkStatus status);

}  // namespace tavik
