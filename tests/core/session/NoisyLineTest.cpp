// Exchanges over a line that damages characters in both directions (flipped bits, lost and doubled
// characters), on virtual time: how often a whole job gets through with and without resends, and that
// nothing the line damaged is ever taken for a value. Each run is a fresh modem and a fresh session (the
// login included), with its own seed, so every figure is the same on every machine.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "core/data/Settings.h"
#include "core/protocol/Auth.h"
#include "core/protocol/Commands.h"
#include "core/protocol/Crc.h"
#include "core/protocol/Md5.h"
#include "core/protocol/TestImage.h"
#include "core/service/FirmwareUpdate.h"
#include "core/session/ModemSession.h"
#include "core/transport/ForwardingDevice.h"
#include "core/transport/Recorders.h"
#include "sim/AirNetwork.h"
#include "sim/Modem.h"
#include "sim/ModemLine.h"
#include "sim/SimSerialDevice.h"

namespace tavik::test {
namespace {

constexpr int kRuns = 100;
constexpr int kRequired = 99;  // of kRuns
constexpr int kResends = kDefaultResends;

// One modem with a profile of its own, a line with the given damage, a session on it.
struct NoisyRun {
    NoisyRun(uint32_t seed, double lineNoise, int resends, bool paced = false) : line(Setup(seed)) {
        sim::LineFaults faults;
        faults.lineNoise = lineNoise;
        faults.seed = seed * 7919u + 1u;
        line.SetFaults(faults);
        if (paced) {
            line.SetBaud(57600);
            line.SetRequestPacing(true);
        }
        session.SetOperator(&person);
        session.OpenDevice("sim");
        session.SetResends(resends);
    }
    static sim::ModemSetup Setup(uint32_t seed) {
        sim::ModemSetup s;
        s.seed = seed;
        Profile p = sim::DefaultSimProfile(0x0001);
        p.TxFreq = 4000 + seed;
        p.PacLen = 200;
        s.profile = p;
        return s;
    }
    template <typename F>
    auto OnLocal(F f) {
        return line.Locked([&](sim::AirNetwork& net) { return f(net.Local()); });
    }

    VirtualClock clock;
    sim::ModemLine line;
    sim::SimSerialDevice device{line, clock};
    ScriptedOperator person;
    ModemSession session{device, clock};
};

struct Tally {
    int done = 0;
    int wrong = 0;  // a job that reported success with a value the modem does not hold
    long resends = 0;
};

// A job returns whether it reported success, and sets wrong when what it reported differs from the modem.
using Job = std::function<bool(NoisyRun&, bool& wrong)>;

Tally RunMany(const Job& job, double lineNoise, int resends) {
    Tally t;
    for (int i = 0; i < kRuns; ++i) {
        NoisyRun run(uint32_t(1000 + i), lineNoise, resends);
        bool wrong = false;
        if (job(run, wrong))
            ++t.done;
        t.wrong += wrong;
        t.resends += run.session.ResendsMade();
    }
    return t;
}

bool ReadProfileJob(NoisyRun& run, bool& wrong) {
    Profile read{};
    if (!run.session.ReadProfile(read, {1000, true, true}).ok())
        return false;
    wrong = !(read == run.OnLocal([](sim::Modem& m) { return m.profile; }));
    return true;
}

bool WriteProfileJob(NoisyRun& run, bool& wrong) {
    const Profile before = run.OnLocal([](sim::Modem& m) { return m.profile; });
    Profile changed = before;
    changed.PacLen = 77;
    changed.TxFreq = changed.TxFreq + 3;
    const bool ok = run.session.WriteProfile(changed, {1000, true, true}).ok();
    const Profile stored = run.OnLocal([](sim::Modem& m) { return m.profile; });
    // A write reported done must be in the modem; one reported failed may or may not have landed, but
    // nothing else may have.
    wrong = ok ? !(stored == changed) : !(stored == changed) && !(stored == before);
    return ok;
}

bool InfoJob(NoisyRun& run, bool& wrong) {
    if (!run.session.ReadHardwareInfo({1000, true, true}).ok())
        return false;
    const AnswerSet& a = run.session.LocalAnswer();
    const auto [version, powerOn, resets] =
        run.OnLocal([](sim::Modem& m) { return std::tuple(m.version, m.powerOnCount, m.resetCount); });
    wrong = a.fw_ver != version || a.power_on_count != powerOn || a.reset_count != resets;
    return true;
}

struct JobCase {
    const char* name;
    Job job;
};

class NoisyLineJobs : public ::testing::TestWithParam<JobCase> {};

// One character in a thousand damaged, both ways.
TEST_P(NoisyLineJobs, ResendsCarryNinetyNineInAHundredAndNothingWrongIsTaken) {
    const Tally with = RunMany(GetParam().job, 0.001, kResends);
    EXPECT_GE(with.done, kRequired) << with.resends << " resends";
    EXPECT_EQ(with.wrong, 0);
    EXPECT_GT(with.resends, 0) << "the line damaged nothing: the case proves nothing";

    const Tally without = RunMany(GetParam().job, 0.001, 0);
    EXPECT_LT(without.done, kRequired) << "a single attempt already gets through: the line is too clean";
    EXPECT_EQ(without.wrong, 0);
    EXPECT_EQ(without.resends, 0);
    std::printf("%s at 0.1 %%: %d of %d with %d resends (%ld made), %d of %d without\n", GetParam().name,
                with.done, kRuns, kResends, with.resends, without.done, kRuns);
}

INSTANTIATE_TEST_SUITE_P(Jobs, NoisyLineJobs,
                         ::testing::Values(JobCase{"ReadProfile", ReadProfileJob},
                                           JobCase{"WriteProfile", WriteProfileJob},
                                           JobCase{"Info", InfoJob}),
                         [](const ::testing::TestParamInfo<JobCase>& i) {
                             return std::string(i.param.name);
                         });

// Whole updates over a line that damages one character in ten thousand: about one block request in
// fourteen is lost on its way. The image is an eighth of the largest (32 requests instead of 256) to keep
// the hundred runs quick; without resends even so most updates end half-way, with them all get through.
TEST(NoisyLineUpdate, ResendsCarryNinetyNineInAHundredWholeUpdates) {
    const std::array<uint8_t, 4> version{1, 9, 1, 0};
    const uint32_t blocks = std::getenv("TAVIK_FULL_IMAGE") ? 2047 : 255;
    const auto img = MakeImage(blocks, version);
    for (const int resends : {kResends, 0}) {
        SCOPED_TRACE(resends);
        int done = 0, wrong = 0;
        long resent = 0;
        const int runs = resends ? kRuns : 20;  // without resends a few runs already tell
        for (int i = 0; i < runs; ++i) {
            NoisyRun run(uint32_t(2000 + i), 0.0001, resends);
            std::copy(img.begin(), img.end(), run.session.Image());
            run.session.Update().image_len = img.size();
            WakeEvent wake;
            const UpdateOutcome outcome = RunLocalUpdate(run.session, wake, {}, 0);
            const auto installed = run.OnLocal([](sim::Modem& m) { return m.version; });
            if (outcome == UpdateOutcome::Done) {
                ++done;
                wrong += installed != version;
            }
            resent += run.session.ResendsMade();
        }
        std::printf("update of %u blocks at 0.01 %%: %d of %d with %d resends (%ld made)\n", blocks, done,
                    runs, resends, resent);
        if (resends) {
            EXPECT_GE(done, kRequired) << resent << " resends";
            EXPECT_GT(resent, 0);
        } else {
            EXPECT_LT(done, runs * kRequired / kRuns);
        }
        EXPECT_EQ(wrong, 0);
    }
}

// Loses one frame on the line: the n-th request on its way, or its answer on the way back.
class LoseOne : public ForwardingDevice {
  public:
    LoseOne(SerialDevice& inner) : ForwardingDevice(inner) {}
    void LoseRequest(long n) { request_ = n; }
    void LoseAnswerTo(long n) { answer_ = n; }
    long Write(const char* data, std::size_t count) override {
        ++writes_;
        if (writes_ == request_)
            return long(count);
        return Inner().Write(data, count);
    }
    long Read(char* out, std::size_t capacity) override {
        const long got = Inner().Read(out, capacity);
        return writes_ == answer_ ? 0 : got;
    }
    long Writes() const { return writes_; }

  private:
    long writes_ = 0, request_ = -1, answer_ = -1;
};

struct KeyCase {
    const char* name;
    bool loseAnswer;  // else the request
};

class LostSetKey : public ::testing::TestWithParam<KeyCase> {};

// A password change whose request or acknowledgement the line lost. The acknowledgement lost: the key has
// changed and the modem wants a login under it; the SetKey must not go out again, and the change counts
// as done once the new key has opened the modem's challenge. The request lost: the key is as it was and
// the SetKey goes out again. Without resends either case ends as a failure.
TEST_P(LostSetKey, IsResolvedByAskingTheModemNotByRepeatingIt) {
    const Key newKey = sim::PasswordKey("novyi7");
    for (const int resends : {kDefaultResends, 0}) {
        SCOPED_TRACE(resends);
        VirtualClock clock;
        sim::ModemLine line;
        sim::SimSerialDevice inner{line, clock};
        LoseOne device{inner};
        ScriptedOperator person;
        ModemSession session{device, clock};
        session.SetOperator(&person);
        ASSERT_TRUE(session.OpenDevice("sim").opened);
        session.SetResends(resends);
        int setKeys = 0;
        line.SetTrace([&](const std::string& l) { setKeys += l.find(": SetKey") != std::string::npos; });
        ASSERT_TRUE(session.ReadHardwareInfo({1000, true, true}).ok());

        if (GetParam().loseAnswer)
            device.LoseAnswerTo(device.Writes() + 1);
        else
            device.LoseRequest(device.Writes() + 1);
        const LinkResult r = session.SetKey(newKey, {1000, true, true});
        const Key held = line.Locked([](sim::AirNetwork& net) { return net.Local().session.PasswordKey(); });
        if (resends == 0) {
            EXPECT_FALSE(r.ok());
            continue;
        }
        EXPECT_TRUE(r.ok());
        EXPECT_EQ(held, newKey);
        EXPECT_EQ(setKeys, 1) << "SetKeys the modem took";
        EXPECT_TRUE(person.passwordCaptions.empty()) << "no password asked: the new key was known";
        // And the session goes on under the new key.
        EXPECT_TRUE(session.ReadHardwareInfo({1000, true, true}).ok());
    }
}

INSTANTIATE_TEST_SUITE_P(Lost, LostSetKey,
                         ::testing::Values(KeyCase{"Acknowledgement", true}, KeyCase{"Request", false}),
                         [](const ::testing::TestParamInfo<KeyCase>& i) {
                             return std::string(i.param.name);
                         });

}  // namespace
}  // namespace tavik::test
