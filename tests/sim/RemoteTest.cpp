// Remote configuration through the local modem: acceptance, busy, wrong password, out of range and the
// delivery of the remote answer in the next GetHwInfo answer.

#include <gtest/gtest.h>

#include "core/protocol/Seal.h"
#include "sim/SimClient.h"

namespace tavik::sim::test {
namespace {

constexpr uint16_t kLocal = 0x0010;
constexpr uint16_t kNear = 0x0203;
constexpr uint16_t kAway = 0x0300;

class SimRemote : public ::testing::Test {
  protected:
    void SetUp() override {
        ModemSetup s;
        s.id = kLocal;
        c = std::make_unique<SimClient>(s);
        c->line.Locked([](AirNetwork& air) {
            ModemSetup near;
            near.id = kNear;
            near.password = "far-pass";
            near.seed = 7;
            air.AddRemote(near);
            ModemSetup away;
            away.id = kAway;
            away.inRange = false;
            air.AddRemote(away);
        });
        ASSERT_EQ(c->Call(flag::GetProfile), SimClient::Result::Answered);
    }

    void Target(uint16_t id, const std::string& password, uint8_t retry = 3, uint8_t timeout = 20) {
        c->ctx->request.target_id = id;
        c->ctx->request.remote_key = KeyFromPassword(password);
        c->ctx->request.tx_retry = retry;
        c->ctx->request.tx_timeout = timeout;
    }

    // The request goes out remote; the local modem's first answer item decides.
    SimClient::Result Ask(uint32_t word) {
        return c->Send(word, 1000, flag::RemCfgAccept | flag::RemCfgBusy | word);
    }

    // Polls GetHwInfo every 100 ms until the remote answer arrives or the session fails; returns the
    // milliseconds it took.
    int64_t Poll(int64_t limitMs = 30000) {
        const int64_t start = c->clock.NowMs();
        while (c->clock.NowMs() - start < limitMs) {
            EXPECT_EQ(c->Send(flag::GetHwInfo, 100, flag::GetHwInfo | flag::RemCfgData),
                      SimClient::Result::Answered);
            if (c->ctx->local_answer.resp_flags & flag::RemCfgData)
                break;
            const uint8_t state = c->ctx->local_answer.rc_state;
            if (state == 3 || state == 4)
                break;
            c->clock.Advance(100);
        }
        return c->clock.NowMs() - start;
    }
    AnswerSet& Local() { return c->ctx->local_answer; }
    AnswerSet& Remote() { return c->ctx->remote_answer; }
    std::unique_ptr<SimClient> c;
};

TEST_F(SimRemote, AcceptedJobIsDeliveredOnceInTheNextGetHwInfo) {
    Target(kNear, "far-pass");
    ASSERT_EQ(Ask(flag::GetProfile), SimClient::Result::Answered);
    EXPECT_TRUE(Local().resp_flags & flag::RemCfgAccept);
    EXPECT_FALSE(Local().resp_flags & flag::GetProfile);  // the local modem did not answer it itself
    // Straight after the acceptance the session is connecting.
    ASSERT_EQ(c->Send(flag::GetHwInfo), SimClient::Result::Answered);
    EXPECT_EQ(Local().rc_peer_id, kNear);
    EXPECT_EQ(Local().rc_state, 1);
    EXPECT_EQ(Local().rc_count, 3);
    const int64_t took = Poll();
    EXPECT_TRUE(Local().resp_flags & flag::RemCfgData);
    EXPECT_LT(took, 2000);
    EXPECT_EQ(Local().peer_id, kNear);
    EXPECT_EQ(Remote().crypt_error, 0);
    EXPECT_TRUE(Remote().resp_flags & flag::GetProfile);
    EXPECT_EQ(Remote().profile_in.MYID, kNear);
    EXPECT_EQ(Local().rc_state, 2);
    EXPECT_EQ(Local().rc_count, 0);
    // Delivered once: the next GetHwInfo carries no remote answer, the session bytes stay.
    ASSERT_EQ(c->Send(flag::GetHwInfo, 300, flag::RemCfgData), SimClient::Result::Silent);
    EXPECT_TRUE(Local().resp_flags & flag::GetHwInfo);
    EXPECT_EQ(Local().rc_state, 2);
    EXPECT_EQ(Local().rc_peer_id, kNear);
}

TEST_F(SimRemote, SecondJobWhileTheFirstRunsIsBusy) {
    Target(kAway, "", 4, 10);
    ASSERT_EQ(Ask(flag::GetProfile), SimClient::Result::Answered);
    Target(kNear, "far-pass");
    ASSERT_EQ(Ask(flag::GetProfile), SimClient::Result::Answered);
    EXPECT_TRUE(Local().resp_flags & flag::RemCfgBusy);
    EXPECT_FALSE(Local().resp_flags & flag::RemCfgAccept);
    // Four unanswered attempts of a second each, then the relay is free again.
    c->clock.Advance(4100);
    Target(kNear, "far-pass");
    ASSERT_EQ(Ask(flag::GetProfile), SimClient::Result::Answered);
    EXPECT_TRUE(Local().resp_flags & flag::RemCfgAccept);
}

TEST_F(SimRemote, WrongPasswordEndsTheSessionWithState4) {
    Target(kNear, "not-it");
    ASSERT_EQ(Ask(flag::GetProfile), SimClient::Result::Answered);
    Poll();
    EXPECT_FALSE(Local().resp_flags & flag::RemCfgData);
    EXPECT_EQ(Local().rc_state, 4);
    EXPECT_EQ(Local().rc_peer_id, kNear);
}

TEST_F(SimRemote, OutOfRangeReportsNoLinkAfterOneTimeout) {
    struct Case {
        uint16_t id;
        uint8_t timeout;
    };
    for (const Case& k : {Case{kAway, 10}, Case{kAway, 25}, Case{0x0777, 10}}) {  // away, and absent
        c->clock.Advance(10000);  // the previous session is over
        Target(k.id, "", 2, k.timeout);
        ASSERT_EQ(Ask(flag::GetProfile), SimClient::Result::Answered);
        const int64_t took = Poll();
        EXPECT_EQ(Local().rc_state, 3) << k.id;
        EXPECT_NEAR(double(took), k.timeout * 100.0, 150.0) << k.id;
        EXPECT_EQ(Local().rc_count, 0);
        // The second attempt runs; after it the relay takes a new job.
        Target(kNear, "far-pass");
        ASSERT_EQ(Ask(flag::GetProfile), SimClient::Result::Answered);
        EXPECT_TRUE(Local().resp_flags & flag::RemCfgBusy);
        c->clock.Advance(k.timeout * 100 + 50);
        Target(kNear, "far-pass");
        ASSERT_EQ(Ask(flag::GetProfile), SimClient::Result::Answered);
        EXPECT_TRUE(Local().resp_flags & flag::RemCfgAccept);
    }
}

TEST_F(SimRemote, RemoteComingIntoRangeAnswersALaterAttempt) {
    Target(kAway, "", 3, 10);
    ASSERT_EQ(Ask(flag::GetHwInfo), SimClient::Result::Answered);
    c->clock.Advance(50);
    c->line.Advance(c->clock.NowMs());  // the first attempt is on the air
    c->line.Locked([](AirNetwork& air) { air.Remote(kAway)->inRange = true; });
    Poll();  // the first attempt still fails
    EXPECT_EQ(Local().rc_state, 3);
    c->clock.Advance(600);
    Poll();
    EXPECT_TRUE(Local().resp_flags & flag::RemCfgData);
    EXPECT_TRUE(Remote().resp_flags & flag::GetHwInfo);
}

TEST_F(SimRemote, RemoteSetKeyAppliesToTheFollowingJobs) {
    Target(kNear, "far-pass");
    c->ctx->request.new_key = KeyFromPassword("changed");
    ASSERT_EQ(Ask(flag::SetKey), SimClient::Result::Answered);
    Poll();
    ASSERT_TRUE(Local().resp_flags & flag::RemCfgData);
    EXPECT_TRUE(Remote().resp_flags & flag::SetKey);  // acknowledged under the old key
    Target(kNear, "far-pass");
    ASSERT_EQ(Ask(flag::GetProfile), SimClient::Result::Answered);
    Poll();
    EXPECT_EQ(Local().rc_state, 4);
    Target(kNear, "changed");
    ASSERT_EQ(Ask(flag::GetProfile), SimClient::Result::Answered);
    Poll();
    EXPECT_TRUE(Remote().resp_flags & flag::GetProfile);
}

TEST_F(SimRemote, RemoteRebootMakesItUnreachableForAWhile) {
    Target(kNear, "far-pass");
    ASSERT_EQ(Ask(flag::ReqReboot), SimClient::Result::Answered);
    Poll();
    ASSERT_TRUE(Remote().resp_flags & flag::ReqReboot);
    Target(kNear, "far-pass", 1, 10);
    ASSERT_EQ(Ask(flag::GetProfile), SimClient::Result::Answered);
    Poll();
    EXPECT_EQ(Local().rc_state, 3);
    c->clock.Advance(5000);
    Target(kNear, "far-pass");
    ASSERT_EQ(Ask(flag::GetProfile), SimClient::Result::Answered);
    Poll();
    EXPECT_TRUE(Remote().resp_flags & flag::GetProfile);
}

TEST_F(SimRemote, RemoteFirmwareTakesTwoBlocksPerRequest) {
    // Through the configurator a remote transfer sends 2 blocks; a job carrying 4 keeps only 2.
    Modem* near = c->line.Locked([](AirNetwork& air) { return air.Remote(kNear); });
    ASSERT_NE(near, nullptr);
    std::vector<uint8_t> plain = {19, 0x83, 0, 0};
    plain.insert(plain.end(), 64 * 4, 0);
    plain[4] = 10;  // n = 10 body blocks in the header
    std::vector<uint8_t> job(SealedLength(plain.size()));
    std::copy(plain.begin(), plain.end(), job.begin());
    SealRemote(KeyFromPassword("far-pass"), job.data(), plain.size());
    bool wrong = false;
    auto answer = c->line.Locked([&](AirNetwork& air) { return air.ExecuteRemote(*near, job, 0, wrong); });
    EXPECT_FALSE(wrong);
    EXPECT_EQ(c->line.Locked([&](AirNetwork&) { return near->store.Held(); }), 2u);
    // The remote seal pads with FF, P-1, ..., 1.
    ASSERT_TRUE(OpenRemote(KeyFromPassword("far-pass"), answer.data(), answer.size()));
    const std::size_t items = 1 + 36;
    const std::size_t p = answer.size() - items - 4;
    ASSERT_GT(p, 1u);
    EXPECT_EQ(answer[items], 0xFF);
    for (std::size_t i = 1; i < p; ++i)
        EXPECT_EQ(answer[items + i], p - i);
}

TEST_F(SimRemote, RemoteSealedJobToTheLocalIdIsExecutedLocally) {
    // A configurator that has not learned the local ID seals the job for "a remote modem".
    c->ctx->local_id = 0;
    Target(kLocal, "");
    ASSERT_EQ(Ask(flag::GetProfile), SimClient::Result::Answered);
    EXPECT_TRUE(Local().resp_flags & flag::GetProfile);
    EXPECT_EQ(Local().profile_in.MYID, kLocal);
    // Sealed under a key that is not the local modem's: the bad-command item, which sets no flag.
    c->ctx->local_id = 0;
    Target(kLocal, "nope");
    EXPECT_EQ(Ask(flag::GetProfile), SimClient::Result::Silent);
    EXPECT_FALSE(c->lastText.empty());
}

TEST_F(SimRemote, BroadcastTargetsAreLocal) {
    for (uint16_t id : {uint16_t(0xFFFF), uint16_t(0x12FF), uint16_t(0xFF34)}) {
        Target(id, "");
        ASSERT_EQ(Ask(flag::GetProfile), SimClient::Result::Answered);
        EXPECT_TRUE(Local().resp_flags & flag::GetProfile) << id;
    }
}

}  // namespace
}  // namespace tavik::sim::test
