// The link worker: the one thread that talks to the modem, its job queue, and the link monitor as its
// idle job, over a simulated modem on virtual time.

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTimer>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "core/protocol/Commands.h"
#include "core/transport/SerialTexts.h"
#include "gui/link/LinkRig.h"
#include "sim/Modem.h"

namespace tavik::gui::test {
namespace {

// Jobs run one after another, in the order posted, all on one thread that is not the UI thread; their
// results come back on the UI thread in the same order. The monitor's polls run on that same thread.
TEST(LinkWorkerTest, JobsRunInOrderOnTheWorkerThreadAndReportOnTheUiThread) {
    LinkRig rig;
    ASSERT_TRUE(rig.OpenPort());
    rig.worker->StartMonitor();
    ASSERT_TRUE(rig.WaitForArrivals(1));

    const std::thread::id ui = std::this_thread::get_id();
    std::mutex mutex;
    std::vector<std::pair<int, std::thread::id>> ran;
    std::vector<std::pair<int, std::thread::id>> delivered;
    constexpr int kJobs = 5;
    for (int i = 0; i < kJobs; ++i) {
        rig.worker->Post(
            [&, i](ModemSession& session) {
                {
                    std::lock_guard<std::mutex> lock(mutex);
                    ran.emplace_back(i, std::this_thread::get_id());
                }
                return session.ReadHardwareInfo({1000, false, false});
            },
            [&, i](LinkResult result) {
                EXPECT_TRUE(result.ok()) << i;
                delivered.emplace_back(i, std::this_thread::get_id());
            });
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return delivered.size() == kJobs; }, kWaitMs));
    ASSERT_TRUE(rig.NextPoll());
    ASSERT_TRUE(rig.NextPoll());

    std::lock_guard<std::mutex> lock(mutex);
    ASSERT_EQ(ran.size(), std::size_t(kJobs));
    const std::thread::id worker = ran.front().second;
    EXPECT_NE(worker, ui);
    for (int i = 0; i < kJobs; ++i) {
        EXPECT_EQ(ran[std::size_t(i)], std::make_pair(i, worker));
        EXPECT_EQ(delivered[std::size_t(i)], std::make_pair(i, ui));
    }
    // Every byte written to the line, by jobs and polls alike, was written by the worker's thread.
    EXPECT_EQ(rig.device.Writers(), std::set<std::thread::id>{worker});
    EXPECT_GE(rig.trace.Requests("GetHwInfo"), kJobs + 3);
}

// While the worker waits for a modem that does not answer, the UI thread goes on: its timers fire and
// a click made meanwhile is handled. The read then reports the silence with the transport's box, shown
// on the UI thread, and hands no profile over.
TEST(LinkWorkerTest, ReadOfASilentModemLeavesTheUiThreadFree) {
    LinkRig rig;
    ASSERT_TRUE(rig.OpenPort());
    rig.device.off = true;
    rig.device.Hold();

    std::optional<ProfileRead> result;
    rig.worker->ReadProfile([&](const ProfileRead& read) { result = read; });
    EXPECT_TRUE(rig.worker->Busy());
    ASSERT_TRUE(rig.device.WaitUntilHeld());

    bool fired = false;
    QTimer::singleShot(0, [&] { fired = true; });
    QPushButton button;
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, [&] { ++clicks; });
    button.show();
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return fired; }, kWaitMs));
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(result.has_value()) << "the read cannot have ended while the line is held";
    EXPECT_TRUE(rig.worker->Busy());

    rig.device.Release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, kWaitMs));
    EXPECT_EQ(result->result.status, LinkStatus::NoAnswer);
    EXPECT_FALSE(result->profile.has_value());
    EXPECT_FALSE(rig.worker->Busy());
    ASSERT_EQ(rig.reads.size(), 1u);
    EXPECT_FALSE(rig.reads[0].profile.has_value());
    ASSERT_EQ(rig.person.script.shown.size(), 1u);
    EXPECT_EQ(rig.person.script.shown[0].text, serial_text::kNoAnswer);
    EXPECT_EQ(rig.person.threads, std::vector<std::thread::id>{std::this_thread::get_id()});
}

// A read hands over the modem's profile when it arrived, and nothing else in every other case.
struct ReadCase {
    const char* name;
    std::function<void(LinkRig&)> arrange;
    LinkStatus expected;
};

class ProfileReadTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ProfileReadTest, DeliversTheModemsProfileOrNone) {
    sim::ModemSetup setup;
    setup.password = "lock";  // the modem demands a login; only the "answers" case knows the password
    LinkRig rig(setup);
    ASSERT_TRUE(rig.OpenPort());
    GetParam().arrange(rig);
    std::optional<ProfileRead> result;
    rig.worker->ReadProfile([&](const ProfileRead& read) { result = read; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, kWaitMs));

    EXPECT_EQ(result->result.status, GetParam().expected) << LinkStatusName(result->result.status);
    EXPECT_FALSE(result->byMonitor);
    if (GetParam().expected == LinkStatus::Done) {
        ASSERT_TRUE(result->profile.has_value());
        EXPECT_EQ(*result->profile, rig.OnModem([](sim::Modem& m) { return m.profile; }));
    } else {
        EXPECT_FALSE(result->profile.has_value());
    }
    ASSERT_EQ(rig.reads.size(), 1u);
    EXPECT_EQ(rig.reads[0].profile.has_value(), result->profile.has_value());
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, ProfileReadTest,
    ::testing::Values(ReadCase{"Answers", [](LinkRig& rig) { rig.person.script.passwords = {"lock"}; },
                               LinkStatus::Done},
                      ReadCase{"Silent", [](LinkRig& rig) { rig.device.off = true; }, LinkStatus::NoAnswer},
                      ReadCase{"PortUnusable", [](LinkRig& rig) { rig.simDevice.FailWrites(true); },
                               LinkStatus::PortFailed},
                      ReadCase{"LoginRefused", [](LinkRig&) {}, LinkStatus::LoginRefused}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

// StopMonitor pauses the polls and StartMonitor resumes them with a poll at once; a second start while
// the monitor runs adds no second poller.
TEST(LinkWorkerTest, MonitorPausesAndResumes) {
    LinkRig rig;
    ASSERT_TRUE(rig.OpenPort());
    EXPECT_EQ(rig.trace.Requests("GetHwInfo"), 0) << "no poll before the monitor is started";

    rig.worker->StartMonitor();
    ASSERT_TRUE(rig.WaitForArrivals(1));
    ASSERT_TRUE(rig.NextPoll());
    ASSERT_TRUE(rig.NextPoll());
    EXPECT_EQ(rig.trace.Answers("GetHwInfo"), 3);
    QCoreApplication::processEvents();
    EXPECT_EQ(rig.hardwareInfos, 3);

    rig.worker->StopMonitor();
    EXPECT_FALSE(rig.worker->MonitorRunning());
    const int arrivals = rig.gate.Arrivals();
    // A stopped monitor that still polled would do it when woken from its pause by the stop; the jobs
    // below run on the worker after that wake, the second one after the worker went round its loop
    // once more.
    ASSERT_TRUE(rig.Settle());
    ASSERT_TRUE(rig.Settle());
    EXPECT_EQ(rig.trace.Answers("GetHwInfo"), 3);
    EXPECT_EQ(rig.gate.Arrivals(), arrivals);

    rig.worker->StartMonitor();
    rig.worker->StartMonitor();
    EXPECT_TRUE(rig.worker->MonitorRunning());
    ASSERT_TRUE(rig.WaitForArrivals(arrivals + 1));
    EXPECT_EQ(rig.trace.Answers("GetHwInfo"), 4) << "a started monitor polls at once, and only once";
    ASSERT_TRUE(rig.NextPoll());
    EXPECT_EQ(rig.trace.Answers("GetHwInfo"), 5);
}

// A job posted while the monitor pauses runs at once, without waiting for the pause to run out; one
// posted during a poll runs as soon as that poll is over. Either way the polls go on afterwards.
TEST(LinkWorkerTest, PostedJobPreemptsThePoll) {
    LinkRig rig;
    ASSERT_TRUE(rig.OpenPort());
    rig.worker->StartMonitor();
    ASSERT_TRUE(rig.WaitForArrivals(1));
    EXPECT_EQ(rig.trace.Answers("GetHwInfo"), 1);

    std::atomic<int> pollsBeforeJob{-1};
    std::optional<ProfileRead> read;
    rig.worker->Post([&](ModemSession&) { pollsBeforeJob = rig.trace.Answers("GetHwInfo"); }, [] {});
    rig.worker->ReadProfile([&](const ProfileRead& r) { read = r; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return read.has_value(); }, kWaitMs)) << "the pause was not cut short";
    EXPECT_TRUE(read->profile.has_value());
    EXPECT_EQ(pollsBeforeJob.load(), 1);
    ASSERT_TRUE(rig.WaitForArrivals(2));  // the cut-short pause, then a fresh one after the jobs
    EXPECT_EQ(rig.trace.Answers("GetHwInfo"), 1);

    // Now a job posted while a poll is inside its transaction.
    rig.device.Hold(/*writes=*/true);
    rig.gate.Release();
    ASSERT_TRUE(rig.device.WaitUntilHeld());
    std::atomic<bool> besidePoll{true};
    std::atomic<int> answeredPolls{-1};
    bool done = false;
    rig.worker->Post(
        [&](ModemSession&) {
            // The poll stays held in its transaction until the test lets it go: a job that started
            // beside it finds the line still held.
            besidePoll = rig.device.Held();
            answeredPolls = rig.trace.Answers("GetHwInfo");
        },
        [&] { done = true; });
    ASSERT_TRUE(rig.device.Held());
    rig.device.Release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, kWaitMs));
    EXPECT_FALSE(besidePoll.load()) << "a job must not start beside a poll";
    EXPECT_EQ(answeredPolls.load(), 2) << "the job ran after the poll had its answer";
    ASSERT_TRUE(rig.NextPoll());
    EXPECT_EQ(rig.trace.Answers("GetHwInfo"), 3);
}

// The monitor's rules: the first answer after the start reads nothing; a modem that was silent and
// answers again is read once; silence shows no box and leaves the profile buttons alone; an unusable
// port turns the buttons off (once) until a poll gets through again.
TEST(LinkWorkerTest, ModemThatAnswersAgainIsReadOnce) {
    LinkRig rig;
    ASSERT_TRUE(rig.OpenPort());
    rig.worker->StartMonitor();
    ASSERT_TRUE(rig.WaitForArrivals(1));
    QCoreApplication::processEvents();
    EXPECT_TRUE(rig.reads.empty()) << "the first answer after the start is no reason to read";
    EXPECT_EQ(rig.buttons, std::vector<bool>{true});

    rig.device.off = true;
    ASSERT_TRUE(rig.NextPoll());
    ASSERT_TRUE(rig.NextPoll());
    EXPECT_TRUE(rig.reads.empty());
    EXPECT_TRUE(rig.person.script.shown.empty()) << "the monitor's polls show no boxes";
    EXPECT_EQ(rig.buttons, std::vector<bool>{true});

    rig.OnModem([](sim::Modem& m) { return m.profile.PacLen = 77; });
    rig.device.off = false;
    ASSERT_TRUE(rig.NextPoll());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !rig.reads.empty(); }, kWaitMs));
    ASSERT_EQ(rig.reads.size(), 1u);
    EXPECT_TRUE(rig.reads[0].byMonitor);
    ASSERT_TRUE(rig.reads[0].profile.has_value());
    EXPECT_EQ(rig.reads[0].profile->PacLen, 77);
    ASSERT_TRUE(rig.NextPoll());
    ASSERT_TRUE(rig.NextPoll());
    EXPECT_EQ(rig.reads.size(), 1u) << "answering on is no reason to read again";

    rig.simDevice.FailWrites(true);
    ASSERT_TRUE(rig.NextPoll());
    ASSERT_TRUE(rig.NextPoll());
    EXPECT_EQ(rig.buttons, (std::vector<bool>{true, false}));
    rig.simDevice.FailWrites(false);
    ASSERT_TRUE(rig.NextPoll());
    EXPECT_EQ(rig.buttons, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(rig.reads.size(), 1u) << "an unusable port is not a silent modem";

    // An operator's read of a modem that has been silent meanwhile counts as the answer: the monitor
    // does not read it a second time.
    rig.device.off = true;
    ASSERT_TRUE(rig.NextPoll());
    rig.device.off = false;
    rig.worker->ReadProfile();
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.reads.size() == 2; }, kWaitMs));
    ASSERT_TRUE(rig.NextPoll());
    ASSERT_TRUE(rig.NextPoll());
    EXPECT_EQ(rig.reads.size(), 2u);
}

// Only the operator's jobs make the worker busy, from the moment one is posted until its result has
// been delivered; polls and background jobs never do.
TEST(LinkWorkerTest, BusyCoversTheOperatorsJobsOnly) {
    LinkRig rig;
    ASSERT_TRUE(rig.OpenPort());
    std::vector<bool> busy;
    int started = 0;
    int finished = 0;
    QObject::connect(rig.worker.get(), &LinkWorker::busyChanged, [&](bool b) { busy.push_back(b); });
    QObject::connect(rig.worker.get(), &LinkWorker::jobStarted, [&] { ++started; });
    QObject::connect(rig.worker.get(), &LinkWorker::jobFinished, [&] { ++finished; });

    rig.worker->StartMonitor();
    ASSERT_TRUE(rig.WaitForArrivals(1));
    ASSERT_TRUE(rig.NextPoll());
    ASSERT_TRUE(rig.Settle());
    EXPECT_TRUE(busy.empty());

    int delivered = 0;
    rig.worker->ReadProfile([&](const ProfileRead&) {
        EXPECT_TRUE(rig.worker->Busy()) << "busy until the result has been handled";
        ++delivered;
    });
    EXPECT_TRUE(rig.worker->Busy());
    rig.worker->ReadProfile([&](const ProfileRead&) { ++delivered; });
    EXPECT_EQ(busy, std::vector<bool>{true});
    EXPECT_EQ(started, 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return delivered == 2; }, kWaitMs));
    EXPECT_EQ(busy, (std::vector<bool>{true, false}));
    EXPECT_EQ(finished, 2);
    EXPECT_FALSE(rig.worker->Busy());
}

// A write starts from what the modem holds: the pages lay their values over it on the UI thread, and
// what no page shows keeps the modem's values. Invalid page values send nothing; a modem that cannot
// be read is not written.
TEST(LinkWorkerTest, WriteStartsFromWhatTheModemHolds) {
    LinkRig rig;
    ASSERT_TRUE(rig.OpenPort());
    rig.OnModem([](sim::Modem& m) {
        m.profile.Phase = 0x5A;  // no page shows it
        return m.profile.PacLen = 100;
    });
    const std::thread::id ui = std::this_thread::get_id();

    const auto write = [&](std::function<bool(Profile&)> merge) {
        std::optional<ProfileWrite> result;
        rig.worker->WriteProfile(std::move(merge), [&](const ProfileWrite& w) { result = w; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, kWaitMs));
        return result.value_or(ProfileWrite{});
    };

    std::thread::id mergedOn;
    ProfileWrite written = write([&](Profile& p) {
        mergedOn = std::this_thread::get_id();
        EXPECT_EQ(p.PacLen, 100) << "the pages see the modem's record";
        p.PacLen = 64;
        return true;
    });
    EXPECT_EQ(written.outcome, ProfileWrite::Outcome::Written);
    EXPECT_EQ(mergedOn, ui);
    const Profile stored = rig.OnModem([](sim::Modem& m) { return m.profile; });
    EXPECT_EQ(stored.PacLen, 64);
    EXPECT_EQ(stored.Phase, 0x5A);
    ASSERT_TRUE(written.record.has_value());
    EXPECT_EQ(*written.record, stored);

    const int sent = rig.trace.Requests("SetProfile");
    ProfileWrite invalid = write([](Profile& p) {
        p.PacLen = 1;
        return false;
    });
    EXPECT_EQ(invalid.outcome, ProfileWrite::Outcome::Invalid);
    EXPECT_FALSE(invalid.record.has_value());
    EXPECT_EQ(rig.trace.Requests("SetProfile"), sent);
    EXPECT_EQ(rig.OnModem([](sim::Modem& m) { return m.profile.PacLen; }), 64);

    rig.device.off = true;
    bool merged = false;
    ProfileWrite unread = write([&](Profile&) { return merged = true; });
    EXPECT_EQ(unread.outcome, ProfileWrite::Outcome::ReadFailed);
    EXPECT_EQ(unread.result.status, LinkStatus::NoAnswer);
    EXPECT_FALSE(merged);
    EXPECT_EQ(rig.trace.Requests("SetProfile"), sent);
}

// After Stop the worker's thread has ended: whatever it handed over to the UI thread is already in the
// UI thread's queue, and this delivers all of it.
void DeliverWhatTheWorkerLeft() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// Stop during a local transaction: the transaction runs to its end (it cannot be cut off in the middle
// of a frame), then nothing more comes from the worker: no result, no box about the silence.
TEST(LinkWorkerStopTest, LocalTransactionEndsAndNothingFollows) {
    LinkRig rig;
    ASSERT_TRUE(rig.OpenPort());
    rig.device.off = true;
    rig.device.Hold();
    bool delivered = false;
    rig.worker->ReadProfile([&](const ProfileRead&) { delivered = true; });
    ASSERT_TRUE(rig.device.WaitUntilHeld());

    rig.worker->RequestStop();
    EXPECT_FALSE(rig.worker->Busy());
    EXPECT_FALSE(rig.worker->PostTask([](ModemSession&) { return std::function<void()>(); }))
        << "a stopping worker takes no jobs";
    rig.device.Release();
    rig.worker->Stop();
    DeliverWhatTheWorkerLeft();
    EXPECT_FALSE(delivered);
    EXPECT_TRUE(rig.reads.empty());
    EXPECT_TRUE(rig.person.script.shown.empty());
    EXPECT_EQ(rig.trace.Requests("GetProfile"), 1);
}

// Stop during a remote exchange gives it up at its next poll of the local modem instead of letting it
// run until the remote answer.
TEST(LinkWorkerStopTest, RemoteExchangeIsGivenUp) {
    constexpr uint16_t kRemoteId = 0x0321;
    LinkRig rig;
    sim::ModemSetup remote;
    remote.id = kRemoteId;
    remote.password = "mast";
    rig.line.Locked([&](sim::AirNetwork& air) { air.AddRemote(remote); });
    ASSERT_TRUE(rig.OpenPort());
    rig.worker->Post([&](ModemSession& s) { s.SetTarget(RemoteTarget{kRemoteId, "mast", 3, 10}); }, [] {});

    // Undisturbed, a remote read polls the local modem a number of times before the answer is in.
    std::optional<ProfileRead> read;
    rig.worker->ReadProfile([&](const ProfileRead& r) { read = r; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return read.has_value(); }, kWaitMs));
    ASSERT_TRUE(read->profile.has_value());
    EXPECT_EQ(read->profile->MYID, kRemoteId);
    const int undisturbed = rig.trace.Requests("GetHwInfo");
    ASSERT_GT(undisturbed, 1);

    rig.device.Hold(/*writes=*/true);
    rig.worker->ReadProfile();
    ASSERT_TRUE(rig.device.WaitUntilHeld());  // the request to the remote modem is about to go out
    rig.worker->RequestStop();
    rig.device.Release();
    rig.worker->Stop();
    EXPECT_LE(rig.trace.Requests("GetHwInfo") - undisturbed, 1);
}

// The worker does not wait for the UI thread when it stops: a write that waits for the pages to lay
// their values over the modem's record is given up, and the pages are never asked.
TEST(LinkWorkerStopTest, WaitForThePagesIsGivenUp) {
    LinkRig rig;
    ASSERT_TRUE(rig.OpenPort());
    bool merged = false;
    rig.worker->WriteProfile([&](Profile&) { return merged = true; });
    // No events for the UI thread from here on: the worker gets the modem's record, then waits.
    for (int i = 0; i < kWaitMs && rig.trace.Answers("GetProfile") == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(rig.trace.Answers("GetProfile"), 1);
    rig.worker->Stop();
    DeliverWhatTheWorkerLeft();
    EXPECT_FALSE(merged);
    EXPECT_EQ(rig.trace.Requests("SetProfile"), 0);
}

// Posting a job and stopping are the UI thread's calls, checked in every build: one made from a job on
// the worker's thread, or from a thread of its own, stops the program.
TEST(LinkWorkerDeathTest, UiCallFromAnotherThreadStopsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            LinkRig rig;
            std::thread other([&] { rig.worker->Post([](ModemSession&) {}, [] {}); });
            other.join();
        },
        "LinkWorker::Post called from a thread other than the UI thread");
    EXPECT_DEATH(
        {
            LinkRig rig;
            rig.worker->Post([&](ModemSession&) { rig.worker->Post([](ModemSession&) {}, [] {}); }, [] {});
            QTest::qWait(kWaitMs);
        },
        "LinkWorker::Post called from a thread other than the UI thread");
    EXPECT_DEATH(
        {
            LinkRig rig;
            std::thread other([&] { rig.worker->RequestStop(); });
            other.join();
        },
        "LinkWorker::RequestStop called from a thread other than the UI thread");
}

}  // namespace
}  // namespace tavik::gui::test
