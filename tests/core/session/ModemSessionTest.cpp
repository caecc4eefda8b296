// One conversation with a simulated modem, local and through it to a remote one, on virtual time.

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include "core/protocol/Auth.h"
#include "core/protocol/Commands.h"
#include "core/protocol/TextCodec.h"
#include "core/session/ModemSession.h"
#include "core/transport/ForwardingDevice.h"
#include "core/transport/Recorders.h"
#include "sim/AirNetwork.h"
#include "sim/Modem.h"
#include "sim/ModemLine.h"
#include "sim/SimSerialDevice.h"

namespace tavik::test {
namespace {

constexpr uint16_t kRemoteId = 0x0321;

class SessionOnModem : public ::testing::Test {
  protected:
    SessionOnModem() {
        session.SetOperator(&person);
        EXPECT_TRUE(session.OpenDevice("sim").opened);
        sim::ModemSetup remote;
        remote.id = kRemoteId;
        remote.password = "mast";
        remote.version = {2, 3, 1, 0};
        line.Locked([&](sim::AirNetwork& net) { net.AddRemote(remote); });
    }
    template <typename F>
    auto OnRemote(F f) {
        return line.Locked([&](sim::AirNetwork& net) { return f(*net.Remote(kRemoteId)); });
    }
    template <typename F>
    auto OnLocal(F f) {
        return line.Locked([&](sim::AirNetwork& net) { return f(net.Local()); });
    }
    void GoRemote(const std::string& password = "mast") {
        session.SetTarget(RemoteTarget{kRemoteId, password, 3, 10});
    }

    VirtualClock clock;
    sim::ModemLine line;
    sim::SimSerialDevice device{line, clock};
    ScriptedOperator person;
    ModemSession session{device, clock};
};

TEST_F(SessionOnModem, ProfileReadAndWriteReachTheModemTalkedTo) {
    for (const bool remote : {false, true}) {
        SCOPED_TRACE(remote ? "remote" : "local");
        if (remote)
            GoRemote();
        Profile read{};
        ASSERT_TRUE(session.ReadProfile(read).ok());
        EXPECT_EQ(read.MYID, remote ? kRemoteId : 0x0001);
        // The answer the session shows is the one of the modem talked to; a remote modem's answer is
        // kept apart from the local modem's own.
        EXPECT_EQ(session.Answer().profile_in.MYID, read.MYID);
        EXPECT_EQ(&session.Answer() == &session.LocalAnswer(), !remote);
        Profile changed = read;
        changed.PacLen = uint16_t(read.PacLen == 128 ? 64 : 128);
        ASSERT_TRUE(session.WriteProfile(changed).ok());
        const uint16_t stored = remote ? OnRemote([](sim::Modem& m) { return m.profile.PacLen; })
                                       : OnLocal([](sim::Modem& m) { return m.profile.PacLen; });
        EXPECT_EQ(stored, changed.PacLen);
    }
}

TEST_F(SessionOnModem, NothingIsFilledWithoutAnAnswer) {
    Profile kept{};
    kept.MYID = 0x4444;
    device.Unplug();
    const LinkResult r = session.ReadProfile(kept, {1000, false, true});
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(kept.MYID, 0x4444);

    std::string text = "before";
    EXPECT_FALSE(session.ReadStringBlock(0, 0, text, {1000, false, true}).ok());
    EXPECT_EQ(text, "before");
}

TEST_F(SessionOnModem, RemoteFailuresAreToldApart) {
    GoRemote("wrong");
    Profile p{};
    EXPECT_EQ(session.ReadProfile(p, {1000, false, true}).status, LinkStatus::RemoteFailed);
    EXPECT_EQ(session.RemoteSessionState(), RemoteState::WrongPassword);

    OnRemote([](sim::Modem& m) { return m.inRange = false; });
    GoRemote();
    EXPECT_EQ(session.ReadProfile(p, {1000, false, true}).status, LinkStatus::RemoteFailed);
    EXPECT_EQ(session.RemoteSessionState(), RemoteState::NoLink);

    session.SetTarget(RemoteTarget{0x0001, "", 3, 10});
    EXPECT_EQ(session.ReadProfile(p, {1000, false, true}).status, LinkStatus::LocalTarget);

    session.SetTarget(RemoteTarget{kRemoteId, "\xe6\xbc\xa2", 3, 10});  // a CJK sign: not in the charset
    EXPECT_EQ(session.ReadProfile(p, {1000, false, true}).status, LinkStatus::BadPassword);
}

TEST_F(SessionOnModem, StringBlocksRoundTripAndKeyChangeTakesEffect) {
    uint8_t block[kStringBlockSize];
    std::memset(block, '0', sizeof block);
    std::memcpy(block, "12345", 5);
    ASSERT_TRUE(session.WriteStringBlock(2, 1, block).ok());
    std::string back;
    ASSERT_TRUE(session.ReadStringBlock(2, 1, back).ok());
    EXPECT_EQ(back, std::string(reinterpret_cast<char*>(block), kStringBlockSize));

    ASSERT_TRUE(session.SetKey(KeyFromPassword("new")).ok());
    EXPECT_EQ(OnLocal([](sim::Modem& m) { return m.session.PasswordKey(); }), sim::PasswordKey("new"));
}

// A window shows the version of the modem it configures: the remote one in remote mode, even when a local
// exchange (the link monitor's) comes in between.
TEST_F(SessionOnModem, TellsWhichModemAnswered) {
    std::vector<AnsweringModem> told;
    session.SetAnsweringListener([&](const AnsweringModem& m) { told.push_back(m); });
    EXPECT_FALSE(session.Answering().remote);

    ASSERT_TRUE(session.ReadHardwareInfo().ok());
    EXPECT_FALSE(session.Answering().remote);
    EXPECT_EQ(session.Answering().id, 0x0001);
    EXPECT_EQ(session.Answering().version, (std::array<uint8_t, 4>{1, 6, 1, 0}));

    GoRemote();
    Profile p{};
    ASSERT_TRUE(session.ReadProfile(p).ok());
    ASSERT_TRUE(session.ReadHardwareInfo().ok());
    ASSERT_TRUE(session.ExchangeLocal(flag::GetHwInfo).ok());
    EXPECT_TRUE(session.Answering().remote);
    EXPECT_EQ(session.Answering().id, kRemoteId);
    EXPECT_EQ(session.Answering().version, (std::array<uint8_t, 4>{2, 3, 1, 0}));
    EXPECT_EQ(session.FirmwareVersion(), session.Answering().version);
    ASSERT_EQ(told.size(), 3u) << "local GetHwInfo, remote GetProfile and GetHwInfo";
    EXPECT_TRUE(told.back().remote);

    GoRemote("wrong");
    EXPECT_FALSE(session.ReadHardwareInfo({1000, false, true}).ok());
    EXPECT_EQ(told.size(), 3u) << "a failed exchange tells nothing";
}

// A local modem busy with another remote session: at once RemoteBusy with its report, or, with waiting on,
// tried again until that session has ended.
TEST_F(SessionOnModem, BusyLocalModemIsReportedOrWaitedFor) {
    sim::ModemSetup absent;
    absent.id = 0x0999;
    absent.inRange = false;
    line.Locked([&](sim::AirNetwork& net) { return net.AddRemote(absent), 0; });
    Profile p{};
    session.SetTarget(RemoteTarget{0x0999, "", 4, 10});
    EXPECT_EQ(session.ReadProfile(p, {1000, false, true}).status, LinkStatus::RemoteFailed);

    GoRemote();
    EXPECT_EQ(session.ReadProfile(p, {1000, false, true}).status, LinkStatus::RemoteBusy);
    EXPECT_EQ(session.Busy().peerId, 0x0999);
    EXPECT_EQ(session.Busy().SessionMs(), 4000);

    clock.Advance(5000);  // that session is over; the next one keeps the local modem busy again
    session.SetTarget(RemoteTarget{0x0999, "", 4, 10});
    EXPECT_EQ(session.ReadProfile(p, {1000, false, true}).status, LinkStatus::RemoteFailed);
    int waits = 0;
    session.SetBusyWait(true, [&](const BusyReport& busy) {
        ++waits;
        EXPECT_EQ(busy.peerId, 0x0999);
    });
    GoRemote();
    const int64_t started = clock.NowMs();
    EXPECT_TRUE(session.ReadProfile(p, {1000, false, true}).ok());
    EXPECT_EQ(p.MYID, kRemoteId);
    EXPECT_EQ(waits, 1);
    EXPECT_GE(clock.NowMs() - started, 1000);
}

TEST_F(SessionOnModem, CancelEndsEveryExchangeUntilResumed) {
    session.Cancel();
    Profile p{};
    EXPECT_EQ(session.ReadProfile(p).status, LinkStatus::Cancelled);
    GoRemote();
    EXPECT_EQ(session.ReadProfile(p).status, LinkStatus::Cancelled);
    session.Resume();
    EXPECT_TRUE(session.ReadProfile(p).ok());
}

// Ctrl-C in a command-line job: once the stop flag is set, no exchange sends anything, local or remote,
// the update poll included (it writes its requests itself), and none waits for an answer.
TEST_F(SessionOnModem, AStopFlagEndsEveryExchangeBeforeItsRequest) {
    std::atomic<bool> stop{false};
    session.SetStopFlag(&stop);
    Profile p{};
    ASSERT_TRUE(session.ReadProfile(p).ok());
    stop = true;
    const long requests = line.RequestCount();
    const int64_t started = clock.NowMs();
    EXPECT_FALSE(session.ReadProfile(p).ok());
    EXPECT_FALSE(session.PollUpdateContext().ok());
    GoRemote();
    EXPECT_FALSE(session.ReadProfile(p).ok());
    EXPECT_EQ(line.RequestCount(), requests) << "a request went out after the stop";
    EXPECT_EQ(clock.NowMs(), started) << "an exchange waited";
}

// Notes the ID that each request carries in its first two bytes, in either text form.
class HeaderIds : public ForwardingDevice {
  public:
    using ForwardingDevice::ForwardingDevice;
    long Write(const char* data, std::size_t count) override {
        if (count >= 5 && (data[0] == '!' || data[0] == '?')) {
            int id = 0;
            for (int i = 1; i <= 4; ++i)
                id = id * 16 + HexDigitValue(data[i]);
            ids.push_back(id);
        } else if (count >= 5 && data[0] == '~') {
            uint8_t bytes[3];
            bool end = false;
            DecodeText64(bytes, data + 1, 4, end);
            ids.push_back(bytes[0] << 8 | bytes[1]);
        }
        return Inner().Write(data, count);
    }
    std::vector<int> ids;
};

class SessionIds : public ::testing::Test {
  protected:
    static sim::ModemSetup ModemWith() {
        sim::ModemSetup s;
        s.id = 0x2A17;
        return s;
    }
    SessionIds() { EXPECT_TRUE(session.OpenDevice("sim").opened); }
    void DamageEveryAnswersId() {
        sim::LineFaults f;
        f.corruptId = 1;
        line.SetFaults(f);
    }
    VirtualClock clock;
    sim::ModemLine line{ModemWith()};
    sim::SimSerialDevice simDevice{line, clock};
    HeaderIds device{simDevice};
    ModemSession session{device, clock};
};

// The wire as it always was: nothing before the first frame, then the ID the modem answers with (the
// login's reply included), from the login's challenge on.
TEST_F(SessionIds, RequestsCarryTheIdTheModemAnswersWith) {
    EXPECT_FALSE(session.LocalId().has_value()) << "nothing heard yet";
    ASSERT_TRUE(session.ReadHardwareInfo().ok());
    ASSERT_TRUE(session.ReadHardwareInfo().ok());
    Profile p{};
    ASSERT_TRUE(session.ReadProfile(p).ok());
    EXPECT_EQ(device.ids, (std::vector<int>{0x0000, 0x2A17, 0x2A17, 0x2A17, 0x2A17}))
        << "GetHwInfo, the login's reply, GetHwInfo again, GetHwInfo, GetProfile";
    EXPECT_EQ(session.LocalId(), 0x2A17);
    EXPECT_EQ(session.Answering().id, 0x2A17);
}

// Once the modem's ID is known, answers whose ID was damaged on the line change neither what is shown nor
// what the requests carry.
TEST_F(SessionIds, ADamagedIdChangesNothingOnceTheIdIsKnown) {
    ASSERT_TRUE(session.ReadHardwareInfo().ok());
    ASSERT_EQ(session.LocalId(), 0x2A17);
    DamageEveryAnswersId();
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(session.ReadHardwareInfo().ok());
        ASSERT_EQ(session.LocalId(), 0x2A17) << "exchange " << i;
        EXPECT_EQ(session.Answering().id, 0x2A17) << "exchange " << i;
    }
    EXPECT_EQ(device.ids.size(), 23u);
    for (std::size_t i = 1; i < device.ids.size(); ++i)
        EXPECT_EQ(device.ids[i], 0x2A17) << "request " << i;
}

// Before the ID is known, a damaged one is not shown: the session confirms the ID with one exchange whose
// answer carries it under the checksums (the stored profile).
TEST_F(SessionIds, AnIdHeardOnlyOnceIsConfirmedByTheProfile) {
    DamageEveryAnswersId();
    ASSERT_TRUE(session.ReadHardwareInfo().ok());
    EXPECT_FALSE(session.LocalId().has_value()) << "challenge and answer both damaged: nothing agrees";
    EXPECT_FALSE(session.Answering().id.has_value());
    EXPECT_EQ(session.ConfirmLocalId(), 0x2A17);
    EXPECT_EQ(session.LocalId(), 0x2A17);
}

// Resends serve what the operator asked for; a silent probe (the link monitor's poll, the start dialog's
// search) is its own retry and keeps its time-out, so a silent modem is noticed as soon as before.
TEST_F(SessionOnModem, OnlyExchangesThatSpeakToTheOperatorResend) {
    session.SetResends(6);
    ASSERT_TRUE(session.ReadHardwareInfo().ok());
    sim::LineFaults silence;
    silence.drop = 1;
    line.SetFaults(silence);
    struct Case {
        const char* what;
        ExchangeOptions options;
        long requests;
    } cases[] = {{"probe without messages", {1000, false, false}, 1},
                 {"operator's exchange", {1000, true, true}, 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const long before = line.RequestCount();
        const int64_t started = clock.NowMs();
        EXPECT_EQ(session.ReadHardwareInfo(c.options).status, LinkStatus::NoAnswer);
        EXPECT_EQ(line.RequestCount() - before, c.requests);
        if (c.requests == 1)
            EXPECT_EQ(clock.NowMs() - started, 1000);
    }
}

}  // namespace
}  // namespace tavik::test
