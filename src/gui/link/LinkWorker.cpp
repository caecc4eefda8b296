#include "gui/link/LinkWorker.h"

#include <QThread>
#include <cstdio>
#include <cstdlib>

#include "core/protocol/Commands.h"
#include "gui/link/HandOver.h"
#include "gui/link/LinkEvents.h"
#include "gui/link/OperatorBridge.h"

namespace tavik::gui {

namespace {

// The window's exchanges: the operator sees the transport's boxes and may be asked for a password.
constexpr ExchangeOptions kWindowExchange{LinkWorker::kTransactTimeoutMs, true, true};
// The monitor's poll: nobody is told anything, and nobody is asked.
constexpr ExchangeOptions kPollExchange{LinkWorker::kTransactTimeoutMs, false, false};

}  // namespace

LinkWorker::LinkWorker(Environment environment, QObject* parent)
    : QObject(parent),
      env_(std::move(environment)),
      clock_(env_.clock ? *env_.clock : SystemClock::Instance()),
      session_(std::make_unique<ModemSession>(*env_.device, clock_)),
      calls_(this) {
    if (!env_.pause)
        env_.pause = [this](WakeEvent& wake, int64_t ms) { return wake.WaitFor(clock_, ms); };
    if (env_.person) {
        bridge_ = std::make_unique<OperatorBridge>(*env_.person, calls_);
        session_->SetOperator(bridge_.get());
        bridge_->SetOnPasswordAsked([this] { emit passwordAsked(); });
    }
    events_ = std::make_unique<LinkEvents>(*this, *session_);
    session_->SetObserver(events_.get());
    // The local modem's reports on a remote session reach the window as remoteProgress().
    session_->SetRemoteProgress(events_.get());
    session_->SetTrace(env_.trace);
    thread_ = std::thread([this] { Run(); });
}

LinkWorker::~LinkWorker() {
    Stop();
}

void LinkWorker::ToUi(std::function<void()> f) {
    PostQueued(this, [this, f = std::move(f)] {
        if (!stopped_)
            f();
    });
}

bool LinkWorker::PostTask(Task task, JobKind kind) {
    return Enqueue(std::move(task), kind, false);
}

bool LinkWorker::PostTaskFirst(Task task, JobKind kind) {
    return Enqueue(std::move(task), kind, true);
}

void LinkWorker::CheckOnUiThread(const char* call) const {
    // Always on, in every build, as the port's conversation check is: the queue's busy count, the
    // stop flag and the signals emitted here belong to the UI thread, and a call from the worker (a
    // job posting a job) or from any other thread would race with the window without a sound.
    if (QThread::currentThread() != thread()) {
        std::fprintf(stderr, "LinkWorker::%s called from a thread other than the UI thread\n", call);
        std::abort();
    }
}

bool LinkWorker::Enqueue(Task task, JobKind kind, bool first) {
    CheckOnUiThread("Post");
    if (stopped_)
        return false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (first)
            queue_.push_front({std::move(task), kind});
        else
            queue_.push_back({std::move(task), kind});
    }
    wake_.Set();
    changed_.notify_all();
    if (kind == JobKind::Operator) {
        if (++busy_ == 1)
            emit busyChanged(true);
        emit jobStarted();
    }
    return true;
}

void LinkWorker::EndBusy() {
    emit jobFinished();
    if (busy_ > 0 && --busy_ == 0)
        emit busyChanged(false);
}

void LinkWorker::Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stopping_ || !queue_.empty() || monitorOn_; });
        if (stopping_)
            break;
        if (monitorRestarted_) {
            // A monitor started anew has seen nothing yet: its first answer is no "answers again".
            monitorRestarted_ = false;
            buttons_ = Decision::Undecided;
            answered_ = Decision::Undecided;
            pauseFirst_ = false;
        }
        if (!queue_.empty()) {
            Job job = std::move(queue_.front());
            queue_.pop_front();
            jobRunning_ = true;
            session_->Resume();
            lock.unlock();
            RunJob(job);
            lock.lock();
            jobRunning_ = false;
            // The job has just talked to the modem: the next poll keeps its distance.
            pauseFirst_ = true;
            continue;
        }
        if (pauseFirst_) {
            pauseFirst_ = false;
            // Reset under the lock: a job posted from here on sets the event again and ends the pause.
            wake_.Reset();
            lock.unlock();
            env_.pause(wake_, kPollPauseMs);
            lock.lock();
            continue;
        }
        lock.unlock();
        Poll();
        lock.lock();
        pauseFirst_ = true;
    }
    lock.unlock();
    if (session_->TestTxKeyed() || session_->TestTxSwitchOffOwed()) {
        // Quietly: nobody is left to read a message.
        session_->Resume();
        (void)session_->SwitchOffTestTx({kTransactTimeoutMs, false, false});
    }
}

void LinkWorker::RunJob(Job& job) {
    std::function<void()> deliver = job.task(*session_);
    const bool counts = job.kind == JobKind::Operator;
    ToUi([this, deliver = std::move(deliver), counts] {
        if (deliver)
            deliver();
        if (counts)
            EndBusy();
    });
}

void LinkWorker::NoteLocalAnswer(const LinkResult& result) {
    if (result.ok())
        answered_ = Decision::Yes;
    else if (result.status != LinkStatus::PortFailed && result.status != LinkStatus::Cancelled)
        answered_ = Decision::No;
}

ProfileRead LinkWorker::ReadOnWorker(bool byMonitor) {
    ProfileRead read;
    read.byMonitor = byMonitor;
    Profile record{};
    read.result = session_->ReadProfile(record, kWindowExchange);
    if (read.result.ok())
        read.profile = record;
    if (!session_->IsRemote())
        NoteLocalAnswer(read.result);
    return read;
}

void LinkWorker::Poll() {
    // In remote mode the local modem is not polled; the round counts as neither an answer nor an
    // unusable port.
    LinkResult result{LinkStatus::NoAnswer, 0};
    if (!session_->IsRemote())
        result = session_->ExchangeLocal(flag::GetHwInfo, kPollExchange);
    if (result.status == LinkStatus::Cancelled)
        return;  // the worker is stopping
    if (result.status == LinkStatus::PortFailed) {
        if (buttons_ != Decision::No) {
            buttons_ = Decision::No;
            ToUi([this] { emit profileButtons(false); });
        }
        return;
    }
    if (result.ok()) {
        const AnswerSet answers = session_->LocalAnswer();
        ToUi([this, answers] { emit hardwareInfo(answers); });
    }
    // A modem that was silent and answers again may have been swapped or reset: read it anew.
    const bool again = result.ok() && answered_ == Decision::No;
    if (again) {
        const ProfileRead read = ReadOnWorker(true);
        ToUi([this, read] { emit profileRead(read); });
    }
    answered_ = result.ok() ? Decision::Yes : Decision::No;
    if (buttons_ != Decision::Yes) {
        buttons_ = Decision::Yes;
        ToUi([this] { emit profileButtons(true); });
    }
}

void LinkWorker::ReadProfile(std::function<void(const ProfileRead&)> done) {
    Post([this](ModemSession&) { return ReadOnWorker(false); },
         [this, done = std::move(done)](const ProfileRead& read) {
             emit profileRead(read);
             if (done)
                 done(read);
         });
}

void LinkWorker::ReadProfileAtStart(std::function<void(const ProfileRead&)> done) {
    Post(
        [this](ModemSession&) {
            if (bridge_)
                bridge_->SetSilenceTold(true);
            ProfileRead read = ReadOnWorker(false);
            if (bridge_)
                bridge_->SetSilenceTold(false);
            return read;
        },
        [this, done = std::move(done)](const ProfileRead& read) {
            emit profileRead(read);
            if (done)
                done(read);
        });
}

void LinkWorker::WriteProfile(std::function<bool(Profile&)> merge,
                              std::function<void(const ProfileWrite&)> done) {
    Post(
        [this, merge = std::move(merge)](ModemSession& session) {
            ProfileWrite write;
            // The write starts from what the modem holds, so fields no page shows keep its values.
            Profile record{};
            const LinkResult read = session.ReadProfile(record, kWindowExchange);
            if (!session.IsRemote())
                NoteLocalAnswer(read);
            write.result = read;
            if (!read.ok()) {
                write.outcome = ProfileWrite::Outcome::ReadFailed;
                return write;
            }
            write.held = record;
            // The pages are widgets: they lay their values over the record on the UI thread.
            const auto merged = calls_.Run<std::optional<Profile>>([merge, record]() mutable {
                return merge(record) ? std::optional<Profile>(record) : std::nullopt;
            });
            if (!merged) {
                write.outcome = ProfileWrite::Outcome::Cancelled;
                write.result = {LinkStatus::Cancelled, 0};
                return write;
            }
            if (!*merged) {
                write.outcome = ProfileWrite::Outcome::Invalid;
                return write;
            }
            write.record = **merged;
            write.result = session.WriteProfile(*write.record, kWindowExchange);
            write.outcome =
                write.result.ok() ? ProfileWrite::Outcome::Written : ProfileWrite::Outcome::WriteFailed;
            return write;
        },
        [done = std::move(done)](const ProfileWrite& write) {
            if (done)
                done(write);
        });
}

void LinkWorker::SetKey(const Key& newKey, std::function<void(LinkResult)> done) {
    Post([newKey](ModemSession& session) { return session.SetKey(newKey, kWindowExchange); },
         [done = std::move(done)](LinkResult result) {
             if (done)
                 done(result);
         });
}

void LinkWorker::ReadHardwareInfo(std::function<void(LinkResult)> done) {
    struct Outcome {
        LinkResult result;
        AnswerSet answers;
    };
    Post(
        [](ModemSession& session) {
            Outcome outcome;
            outcome.result = session.ReadHardwareInfo(kWindowExchange);
            if (outcome.result.ok())
                outcome.answers = session.Answer();
            return outcome;
        },
        [this, done = std::move(done)](const Outcome& outcome) {
            if (outcome.result.ok())
                emit hardwareInfo(outcome.answers);
            if (done)
                done(outcome.result);
        });
}

void LinkWorker::StartMonitor() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (stopping_ || monitorOn_)
            return;
        monitorOn_ = true;
        monitorRestarted_ = true;
    }
    changed_.notify_all();
}

void LinkWorker::StopMonitor() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        monitorOn_ = false;
    }
    wake_.Set();
    changed_.notify_all();
}

bool LinkWorker::MonitorRunning() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return monitorOn_;
}

void LinkWorker::CancelJob() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (jobRunning_)
        session_->Cancel();
}

void LinkWorker::RequestStop() {
    CheckOnUiThread("RequestStop");
    if (stopped_)
        return;
    stopped_ = true;
    std::deque<Job> dropped;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        monitorOn_ = false;
        dropped.swap(queue_);
    }
    session_->Cancel();
    calls_.Abandon();
    wake_.Set();
    changed_.notify_all();
    if (busy_ > 0) {
        busy_ = 0;
        emit busyChanged(false);
    }
}

void LinkWorker::Stop() {
    RequestStop();
    if (thread_.joinable())
        thread_.join();
}

}  // namespace tavik::gui
