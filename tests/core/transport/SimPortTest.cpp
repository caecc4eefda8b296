// Logins and remote transactions against the simulated modem, on a virtual clock: 15 s and 30 s
// time-outs take no real time, and every duration below is exact virtual time.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "core/protocol/Auth.h"
#include "core/protocol/Commands.h"
#include "core/protocol/Cp1251.h"
#include "core/protocol/ModemMirror.h"
#include "core/transport/CSerialPort.h"
#include "core/transport/ForwardingDevice.h"
#include "core/transport/Recorders.h"
#include "sim/ModemLine.h"
#include "sim/SimSerialDevice.h"

namespace tavik::test {
namespace {

using Events = std::vector<std::string>;

// Passes everything to the simulated device and remembers the writes; can swallow authentication
// replies, as a line that garbles them would.
class TapDevice final : public ForwardingDevice {
  public:
    explicit TapDevice(SerialDevice& inner) : ForwardingDevice(inner) {}
    bool dropReplies = false;
    std::vector<std::string> writes;
    // When set: the session key each write was sealed under, so that a test can open what went out.
    const ProtocolContext* sealing = nullptr;
    std::vector<Key> sessionKeys;

    int Replies() const {
        return int(
            std::count_if(writes.begin(), writes.end(), [](const std::string& w) { return w[0] == '?'; }));
    }
    long Write(const char* data, std::size_t count) override {
        writes.emplace_back(data, count);
        if (sealing)
            sessionKeys.push_back(sealing->crypto.session_key);
        if (dropReplies && count > 0 && data[0] == '?')
            return long(count);
        return Inner().Write(data, count);
    }
};

std::string Cp1251(const char* utf8) {
    return *Utf8ToCp1251(utf8);
}

class SimPortTest : public ::testing::Test {
  protected:
    explicit SimPortTest(const sim::ModemSetup& setup = sim::ModemSetup{}) : line(setup) {
        ProtoInit(*ctx, kNullKey, image.data());
        ctx->crypto.time_source = &clock;
        port.SetOperator(&person);
        port.SetObserver(&observer);
        port.SetDevicePath("sim");
        EXPECT_TRUE(port.OpenDefault());
        observer.events.clear();
    }

    static sim::ModemSetup WithPassword(const std::string& password1251) {
        sim::ModemSetup setup;
        setup.password = password1251;
        return setup;
    }

    VirtualClock clock;
    sim::ModemLine line;
    sim::SimSerialDevice simDevice{line, clock};
    TapDevice device{simDevice};
    std::unique_ptr<ProtocolContext> ctx = std::make_unique<ProtocolContext>();
    std::vector<uint8_t> image = std::vector<uint8_t>(kImageBufferSize);
    ScriptedOperator person;
    RecordingObserver observer;
    CSerialPort port{*ctx, image.data(), device, clock};
};

TEST_F(SimPortTest, ModemWithoutPasswordIsLoggedInWithTheNullKeyAndTheRequestRepeated) {
    EXPECT_TRUE(port.Transact(1000, flag::GetProfile, true, true).Answered());
    EXPECT_EQ(SessionKeyOf(*ctx), SessionKey::Null);
    EXPECT_TRUE(person.passwordCaptions.empty());
    ASSERT_EQ(device.writes.size(), 3u);  // request, reply, the same request again
    EXPECT_EQ(device.writes[1][0], '?');
    EXPECT_EQ(ctx->local_answer.profile_in.MYID, 0x0001);
    // The reply is a transaction of its own that nobody answers.
    EXPECT_EQ(observer.events,
              (Events{"transact 0", "transact 0", "transact 2", "transact 0", "answer 1", "transact 1"}));
    EXPECT_TRUE(person.shown.empty());
}

class PasswordModemTest : public SimPortTest {
  protected:
    PasswordModemTest() : SimPortTest(WithPassword(Cp1251("пароль"))) {}
};

// What the password dialog would answer: a wrong password first, then the right one.
TEST_F(PasswordModemTest, WrongPasswordThenTheRightOne) {
    person.passwords = {"wrong", "пароль"};
    EXPECT_TRUE(port.Transact(1000, flag::GetProfile, true, true).Answered());
    // The second question says that the first password did not open the modem.
    EXPECT_EQ(person.passwordCaptions, (std::vector<std::string>{"Ошибка авторизации", "Неверный пароль"}));
    EXPECT_EQ(SessionKeyOf(*ctx), SessionKey::Current);
    EXPECT_NE(std::find(observer.events.begin(), observer.events.end(), "password 0 пароль"),
              observer.events.end());
    EXPECT_TRUE(person.shown.empty());

    // Logged in: the next transaction goes straight through.
    const std::size_t writes = device.writes.size();
    EXPECT_TRUE(port.Transact(1000, flag::GetHwInfo, false, false).Answered());
    EXPECT_EQ(device.writes.size(), writes + 1);
}

// A typed password proves itself only by opening the challenge. When the null key opens it instead (the
// modem's password was removed while the dialog was open), the typed one is unproven and is asked again.
TEST_F(PasswordModemTest, ChallengeOpenedByTheNullKeyAsksAgain) {
    class RemovingOperator final : public Operator {
      public:
        explicit RemovingOperator(sim::ModemLine& line) : line_(line) {}
        void ShowMessage(std::string_view, std::string_view, MessageIcon, MessageOwner) override {}
        std::optional<std::string> AskPassword(std::string_view) override {
            if (++asked > 1)
                return std::nullopt;
            line_.Locked(
                [](sim::AirNetwork& net) { return net.Local().session.SetPasswordKey(kNullKey), 0; });
            return "wrong";
        }
        bool AskYesNo(std::string_view, std::string_view, MessageIcon) override { return false; }
        int asked = 0;

      private:
        sim::ModemLine& line_;
    } removing(line);
    port.SetOperator(&removing);
    EXPECT_EQ(port.Transact(1000, flag::GetProfile, false, true).outcome, WaitOutcome::LoginRefused);
    EXPECT_EQ(removing.asked, 2);
    EXPECT_EQ(std::count(observer.events.begin(), observer.events.end(), "password 0 wrong"), 0)
        << "an unproven password is not reported as the modem's";
}

TEST_F(PasswordModemTest, PasswordWithACharacterTheModemLacksIsAskedAgain) {
    person.passwords = {"пароль☃", "пароль"};
    EXPECT_TRUE(port.Transact(1000, flag::GetProfile, true, true).Answered());
    ASSERT_EQ(person.shown.size(), 1u);
    EXPECT_NE(person.shown[0].text.find("☃"), std::string::npos);
    EXPECT_EQ(person.shown[0].icon, MessageIcon::Warning);
}

TEST_F(PasswordModemTest, RefusedLoginEndsTheTransaction) {
    struct Case {
        bool loginAllowed;
        bool showMessages;
        std::size_t asked;
        int resends;  // a refusal in an attempt that could have been resent ends the transaction all the same
    };
    // Cancel in the dialog, and a login that may not ask at all.
    for (const Case c : {Case{true, true, 1, 0}, Case{true, false, 1, 0}, Case{false, true, 0, 0},
                         Case{true, true, 1, 2}, Case{false, true, 0, 2}}) {
        port.SetResends(c.resends);
        person.passwordCaptions.clear();
        person.shown.clear();
        observer.events.clear();
        const std::size_t writes = device.writes.size();
        EXPECT_EQ(port.Transact(1000, flag::GetProfile, c.showMessages, c.loginAllowed).outcome,
                  WaitOutcome::LoginRefused);
        EXPECT_EQ(person.passwordCaptions.size(), c.asked);
        EXPECT_EQ(device.writes.size(), writes + 1);  // at once: nothing more was sent
        EXPECT_EQ(observer.events, (Events{"transact 0", "answer 2", "transact 2"}));
        if (c.showMessages) {
            ASSERT_EQ(person.shown.size(), 1u) << c.resends << " resends";
            EXPECT_EQ(person.shown[0].text, "Дальнейшая работа с радиомодемом невозможна!");
            EXPECT_EQ(person.shown[0].caption, "Ошибка авторизации");
            EXPECT_EQ(person.shown[0].icon, MessageIcon::Error);
        } else {
            EXPECT_TRUE(person.shown.empty());
        }
    }
}

TEST_F(SimPortTest, KnownKeyLogsInEvenWhenNoPasswordMayBeAsked) {
    EXPECT_TRUE(port.Transact(1000, flag::GetHwInfo, false, false).Answered());
    EXPECT_EQ(device.Replies(), 1);
}

class LongPasswordModemTest : public SimPortTest {
  protected:
    LongPasswordModemTest() : SimPortTest(WithPassword("abcdefghijklmnop")) {}
};

TEST_F(LongPasswordModemTest, OnlyTheFirstSixteenCharactersCount) {
    person.passwords = {"abcdefghijklmnopqrst"};
    EXPECT_TRUE(port.Transact(1000, flag::GetProfile, true, true).Answered());
    EXPECT_EQ(person.passwordCaptions.size(), 1u);
}

// A login re-initialises the context. The request sent again afterwards must still be the request the
// caller built: a SetKey that lost its key would lock the modem for good.
TEST_F(PasswordModemTest, RequestSentAgainAfterTheDialogKeepsItsFields) {
    person.passwords = {"пароль"};
    ctx->request.new_key = KeyFromPassword("new");
    EXPECT_TRUE(port.Transact(1000, flag::SetKey, true, true).Answered());
    EXPECT_EQ(line.Locked([](sim::AirNetwork& net) { return net.Local().session.PasswordKey(); }),
              KeyFromPassword("new"));

    // And the modem is now reached with the new password, which the login reports as changed.
    EXPECT_TRUE(port.Transact(1000, flag::GetHwInfo, true, true).Answered());
    EXPECT_EQ(SessionKeyOf(*ctx), SessionKey::New);
}

// Every request field holds a value of its own, and each request that reads them runs into a login: what
// goes out again after the login must be, byte for byte, the request that went out before it.
TEST_F(PasswordModemTest, RequestResentAfterALoginIsTheSameFrame) {
    sim::ModemSetup far;
    far.id = 0x0456;
    far.password = "far";
    line.Locked([&](sim::AirNetwork& net) { return net.AddRemote(far), 0; });
    Profile profile{};
    profile.MYID = 0x0777;
    profile.PacLen = 77;
    uint8_t text[kStringBlockSize];
    for (std::size_t i = 0; i < sizeof text; ++i)
        text[i] = uint8_t('a' + i % 26);
    const Key remoteKey = KeyFromPassword("far");
    device.sealing = ctx.get();

    // The command's item: its code and what the request fields give it (the seal's random filler follows).
    struct Case {
        const char* name;
        uint32_t word;
        bool remote;
        std::size_t item;
    } cases[] = {{"SetProfile", flag::SetProfile, false, 1 + kProfileWireSize},
                 {"SetString", flag::SetString, false, 2 + kStringBlockSize},
                 {"SetTestTx", flag::SetTestTx, false, 11},
                 {"remote SetTestTx", flag::SetTestTx, true, 11},
                 {"SetKey", flag::SetKey, false, 17}};  // last: it changes the modem's password
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh context: the modem cannot open the next request and demands a login.
        ProtoInit(*ctx, kNullKey, image.data());
        person.passwords = {"пароль"};
        RequestFields& r = ctx->request;
        r.profile_out = &profile;
        r.param_a = 3;
        r.param_b = 2;
        r.param_c = 0xA5C3E1F0;
        r.param_d = 0x5A;
        r.param_e = 0xFD;
        r.string_out = text;
        r.tx_retry = 5;
        r.tx_timeout = 20;
        r.remote_key = remoteKey;
        r.new_key = KeyFromPassword("new");
        const std::size_t first = device.writes.size();
        if (c.remote) {
            ASSERT_TRUE(port.SetRemoteTarget(0x0456, "far", 5, 20));
            port.RemoteTransact(30000, int32_t(c.word), false, true, nullptr);
        } else {
            ASSERT_TRUE(port.Transact(1000, int32_t(c.word), false, true).Answered());
        }
        // The request, the login's probe, the reply, the request again.
        std::size_t reply = first + 1;
        while (reply < device.writes.size() && device.writes[reply][0] != '?')
            ++reply;
        ASSERT_LT(reply + 1, device.writes.size());
        test::ModemMirror mirror;
        mirror.session = device.sessionKeys[first];
        const auto before = mirror.Open(device.writes[first], &remoteKey);
        mirror.session = device.sessionKeys[reply + 1];
        const auto after = mirror.Open(device.writes[reply + 1], &remoteKey);
        ASSERT_TRUE(before && after);
        EXPECT_NE(device.sessionKeys[first], device.sessionKeys[reply + 1]) << "sealed under the new session";
        EXPECT_EQ(after->remote_sealed, c.remote);
        // Header (target, attempts, air time-out, layer code and length) and the command's item.
        const auto meaningful = [&](const test::OpenedRequest& o) {
            test::Bytes b(o.plain.begin(), o.plain.begin() + 6);
            EXPECT_GE(o.block.size(), c.item);
            b.insert(b.end(), o.block.begin(),
                     o.block.begin() + std::ptrdiff_t(std::min(c.item, o.block.size())));
            return b;
        };
        EXPECT_EQ(meaningful(*before), meaningful(*after));
    }
}

TEST_F(SimPortTest, SecondLoginInOneTransactionEndsIt) {
    device.dropReplies = true;  // the modem never gets a reply, so it demands a login again
    EXPECT_EQ(port.Transact(1000, flag::GetProfile, true, true).outcome, WaitOutcome::NoAnswer);
    EXPECT_EQ(device.Replies(), 2);
    EXPECT_EQ(line.RequestCount(), 2);  // the request and one repetition, no more
    ASSERT_EQ(person.shown.size(), 1u);
    EXPECT_EQ(person.shown[0].text, "Радиомодем не отвечает.");
    EXPECT_EQ(observer.events.back(), "transact 2");
}

TEST_F(PasswordModemTest, NoLinkWhileLoggingIn) {
    sim::LineFaults faults;
    faults.silentAfter = 1;  // the challenge comes, then the modem falls silent
    line.SetFaults(faults);
    person.passwords = {"пароль"};
    EXPECT_EQ(port.Transact(1000, flag::GetProfile, true, true).outcome, WaitOutcome::NoAnswer);
    std::vector<std::string> texts;
    for (const auto& m : person.shown)
        texts.push_back(m.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"Радиомодем не отвечает.", "Нет связи с контроллером.",
                                               "Радиомодем не отвечает."}));
    EXPECT_EQ(person.shown[1].icon, MessageIcon::None);
}

TEST_F(SimPortTest, WaitLoginSeesTheRestartedModemAuthenticateAnew) {
    EXPECT_TRUE(port.Transact(1000, flag::GetHwInfo, false, true).Answered());
    line.PowerCycle(clock.NowMs());
    observer.events.clear();
    const int64_t start = clock.NowMs();
    EXPECT_TRUE(port.WaitLogin(15000));
    EXPECT_LT(clock.NowMs() - start, 3000);  // the challenge comes about 2 s after the restart
    EXPECT_EQ(observer.events.back(), "answer 1");
    EXPECT_TRUE(port.Transact(1000, flag::GetHwInfo, false, false).Answered());

    // Nobody restarts: the whole time-out passes, in no real time.
    const int64_t quiet = clock.NowMs();
    EXPECT_FALSE(port.WaitLogin(15000));
    EXPECT_EQ(clock.NowMs() - quiet, 15000);
}

// ---- remote transactions ----

constexpr uint16_t kRemoteId = 0x0102;

class RemoteTest : public SimPortTest {
  protected:
    RemoteTest() {
        sim::ModemSetup remote;
        remote.id = kRemoteId;
        remote.password = "remote";
        line.Locked([&](sim::AirNetwork& net) { net.AddRemote(remote); });
    }
    void LogInLocally() {
        ASSERT_TRUE(port.Transact(1000, flag::GetHwInfo, false, true).Answered());
        observer.events.clear();
        device.writes.clear();
    }
    void SetRemoteInRange(bool inRange) {
        line.Locked([&](sim::AirNetwork& net) { net.Remote(kRemoteId)->inRange = inRange; });
    }
    RecordingObserver progress;
};

TEST_F(RemoteTest, RemoteProfileArrivesWrappedInRemCfgData) {
    LogInLocally();
    EXPECT_TRUE(port.SetRemoteTarget(kRemoteId, "remote", 3, 20));
    EXPECT_EQ(port.RemoteTransact(30000, flag::GetProfile, true, true, &progress), RemoteResult::Data);
    EXPECT_EQ(ctx->remote_answer.profile_in.MYID, kRemoteId);
    EXPECT_FALSE(progress.progress.empty());
    EXPECT_EQ(progress.progress.front().peer_id, kRemoteId);
    EXPECT_TRUE(person.shown.empty());
    EXPECT_EQ(ctx->request.target_id, 0xFFFF);  // the addressing does not outlive the request
}

TEST_F(RemoteTest, FailedRemoteSessionEndsAboutOneSecondIntoTheWait) {
    struct Case {
        const char* password;
        bool inRange;
        uint32_t timeoutTenths;
        int64_t atLeastMs, atMostMs;
    };
    // A wrong password and an absent modem are reported early; the transaction still waits out the first
    // second. A long radio time-out reports "no link" only when it has run out.
    for (const Case c : {Case{"wrong", true, 5, 1000, 1100}, Case{"remote", false, 5, 1000, 1100},
                         Case{"remote", false, 30, 3000, 3100}}) {
        SCOPED_TRACE(std::string(c.password) + (c.inRange ? " in range " : " away ") +
                     std::to_string(c.timeoutTenths));
        LogInLocally();
        SetRemoteInRange(c.inRange);
        port.SetRemoteTarget(kRemoteId, c.password, 1, c.timeoutTenths);
        const int64_t start = clock.NowMs();
        EXPECT_EQ(port.RemoteTransact(30000, flag::GetProfile, true, true, &progress), RemoteResult::Failed);
        EXPECT_GE(clock.NowMs() - start, c.atLeastMs);
        EXPECT_LE(clock.NowMs() - start, c.atMostMs);
        EXPECT_TRUE(person.shown.empty());
        // Let the local modem finish its session before the next case.
        clock.Advance(10000);
    }
}

// A remote GetHwInfo: the local modem's own GetHwInfo answer matches the request word too, and its session
// report must still end the wait, not the 30 s overall time-out.
TEST_F(RemoteTest, RemoteHardwareInformationFromAnAbsentModemFailsEarly) {
    LogInLocally();
    SetRemoteInRange(false);
    port.SetRemoteTarget(kRemoteId, "remote", 1, 5);
    const int64_t start = clock.NowMs();
    EXPECT_EQ(port.RemoteTransact(30000, flag::GetHwInfo, true, true, &progress), RemoteResult::Failed);
    EXPECT_LE(clock.NowMs() - start, 1100);
    EXPECT_FALSE(progress.progress.empty());

    clock.Advance(10000);
    SetRemoteInRange(true);
    port.SetRemoteTarget(kRemoteId, "remote", 1, 5);
    EXPECT_EQ(port.RemoteTransact(30000, flag::GetHwInfo, true, true, &progress), RemoteResult::Data);
    EXPECT_TRUE(ctx->remote_answer.resp_flags & flag::GetHwInfo);
}

TEST_F(RemoteTest, LocalAndBroadcastTargetsAreRefused) {
    struct Case {
        uint16_t id;
        const char* text;
    };
    LogInLocally();
    for (const Case c : {Case{0x01FF, "ID удаленного радиомодема не может быть широковещательным!"},
                         Case{0xFF01, "ID удаленного радиомодема не может быть широковещательным!"},
                         Case{0x0001, "Радиомодем с ID=0001 уже подключен локально!"}}) {
        person.shown.clear();
        port.SetRemoteTarget(c.id, "", 3, 20);
        EXPECT_EQ(port.RemoteTransact(30000, flag::GetProfile, true, true, &progress),
                  RemoteResult::LocalTarget);
        ASSERT_EQ(person.shown.size(), 1u);
        EXPECT_EQ(person.shown[0].text, c.text);
        EXPECT_EQ(person.shown[0].caption, "Ошибка подключения");
        EXPECT_EQ(person.shown[0].icon, MessageIcon::Error);
    }
}

// Cancelled from the progress window while the local modem still works over the air; the local modem,
// still busy with that session, turns the next job away.
TEST_F(RemoteTest, CancelEndsTheWaitAndTheBusyModemRefusesTheNext) {
    LogInLocally();
    SetRemoteInRange(false);
    struct Canceller : LinkObserver {
        CSerialPort* port;
        void OnRemoteProgress(const RemoteProgress&) override { port->CancelRemote(); }
    } canceller;
    canceller.port = &port;
    port.SetRemoteTarget(kRemoteId, "remote", 10, 250);
    const int64_t start = clock.NowMs();
    EXPECT_EQ(port.RemoteTransact(30000, flag::GetProfile, true, true, &canceller), RemoteResult::Failed);
    EXPECT_LT(clock.NowMs() - start, 200);
    EXPECT_TRUE(person.shown.empty());
    // The cancel stands for later transactions too until it is taken back.
    port.SetRemoteTarget(kRemoteId, "remote", 10, 250);
    EXPECT_EQ(port.RemoteTransact(30000, flag::GetProfile, true, true, &progress), RemoteResult::Failed);
    EXPECT_TRUE(person.shown.empty());
    port.ResumeRemote();

    port.SetRemoteTarget(kRemoteId, "remote", 10, 250);
    EXPECT_EQ(port.RemoteTransact(30000, flag::GetProfile, true, true, &progress), RemoteResult::Busy);
    ASSERT_EQ(person.shown.size(), 1u);
    // It says how long to wait at most: the busy session's ten attempts of 25 s.
    char expected[400];
    std::snprintf(expected, sizeof expected,
                  "Радиомодем занят. Поробуйте повторить попытку позже. Он ведёт сеанс с радиомодемом %04X; "
                  "сеанс закончится не позже чем через 250 с.",
                  unsigned(kRemoteId));
    EXPECT_EQ(person.shown[0].text, expected);
    EXPECT_EQ(person.shown[0].icon, MessageIcon::Error);
}

// The overall time-out runs from the acceptance. Here the acceptance comes late, after the login the
// first request provokes (which also shows that a login before the acceptance starts the job over).
TEST_F(RemoteTest, OverallTimeOutCountsFromTheAcceptance) {
    SetRemoteInRange(false);
    struct Clocked : LinkObserver {
        VirtualClock* clock;
        int64_t first = -1;
        void OnRemoteProgress(const RemoteProgress&) override {
            if (first < 0)
                first = clock->NowMs();
        }
    } clocked;
    clocked.clock = &clock;
    port.SetRemoteTarget(kRemoteId, "remote", 2, 250);  // 25 s per attempt: no report before the time-out
    const int64_t start = clock.NowMs();
    EXPECT_EQ(port.RemoteTransact(5000, flag::GetProfile, true, true, &clocked), RemoteResult::Failed);
    EXPECT_EQ(device.Replies(), 1);
    ASSERT_GE(clocked.first, 0);
    EXPECT_GE(clock.NowMs() - start, 5000 + 100);
    EXPECT_LE(clock.NowMs() - clocked.first, 5000);
    EXPECT_GE(clock.NowMs() - clocked.first, 5000 - 50);
    EXPECT_TRUE(person.shown.empty());
}

// The local modem demands a login while the transaction polls it. Its remote session goes on, so the
// polls go on after the login: the job is not sent again (a write would be made twice). A second login
// in the same transaction, with no resends left, ends it.
TEST_F(RemoteTest, LoginDuringTheWaitKeepsPollingTheSameJob) {
    struct SessionBreaker : LinkObserver {
        ProtocolContext* ctx;
        uint8_t onState = 0;
        int breaks = 0;
        int maxBreaks = 0;
        void OnRemoteProgress(const RemoteProgress& p) override {
            if (p.state != onState || breaks >= maxBreaks)
                return;
            ++breaks;
            ctx->crypto.session_key[0] ^= 0x5A;  // the modem no longer opens our requests
        }
    };
    int jobs = 0;
    line.SetTrace([&](const std::string& l) { jobs += l.find(": sealed job") != std::string::npos; });

    // Once, while the remote modem is being reached: the answer still comes, to the one job.
    {
        LogInLocally();
        SessionBreaker breaker;
        breaker.ctx = ctx.get();
        breaker.onState = 1;
        breaker.maxBreaks = 1;
        port.SetRemoteTarget(kRemoteId, "remote", 3, 20);
        EXPECT_EQ(port.RemoteTransact(30000, flag::GetProfile, true, true, &breaker), RemoteResult::Data);
        EXPECT_EQ(breaker.breaks, 1);
        EXPECT_EQ(device.Replies(), 1);
        EXPECT_EQ(jobs, 1) << "the job went out again";
        EXPECT_EQ(ctx->remote_answer.profile_in.MYID, kRemoteId);
        EXPECT_TRUE(person.shown.empty());
    }
    clock.Advance(10000);
    // Twice in one transaction: it ends with 0 at the second login.
    {
        LogInLocally();
        SetRemoteInRange(false);
        SessionBreaker breaker;
        breaker.ctx = ctx.get();
        breaker.onState = 3;
        breaker.maxBreaks = 2;
        port.SetRemoteTarget(kRemoteId, "remote", 1, 1);
        EXPECT_EQ(port.RemoteTransact(30000, flag::GetProfile, true, true, &breaker), RemoteResult::Failed);
        EXPECT_EQ(breaker.breaks, 2);
        EXPECT_EQ(device.Replies(), 2);
        EXPECT_TRUE(person.shown.empty());
    }
}

TEST_F(RemoteTest, UnrepresentablePasswordLeavesTheAddressingAlone) {
    EXPECT_FALSE(port.SetRemoteTarget(kRemoteId, "☃", 3, 20));
    EXPECT_EQ(ctx->request.target_id, 0xFFFF);
    EXPECT_TRUE(port.SetRemoteTarget(kRemoteId, "пароль", 3, 20));
    EXPECT_EQ(ctx->request.remote_key, KeyFromPassword(Cp1251("пароль")));
    EXPECT_EQ(ctx->request.tx_retry, 3);
    EXPECT_EQ(ctx->request.tx_timeout, 20);
}

}  // namespace
}  // namespace tavik::test
