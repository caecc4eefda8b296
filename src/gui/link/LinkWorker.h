#pragma once
// The one thread that talks to the modem. The worker owns the session (context, image buffer, port,
// key, target) and runs, one after another, the jobs the window posts; when there is nothing to do and
// the link monitor is on, it polls the local modem for its hardware information every 750 ms. Nothing
// else ever runs a transaction, so two conversations with the modem cannot meet.
//
// The window lives on the UI thread and talks to the worker only from there: it posts jobs and hears
// their results as values (completion functions and signals, always on the UI thread, in the order the
// worker produced them). The session's operator is asked on the UI thread while the worker waits for
// the answer; the port's notifications come back as signals.
//
// A job posted while the monitor waits between two polls runs at once; one posted during a poll runs
// when that poll is over. StopMonitor and StartMonitor pause and resume the polling; a stopped monitor
// starts again with a poll at once and forgets what it had seen. After Stop nothing is delivered.
//
// A test transmitter the session keyed (or owes a switch-off since the port was lost) is switched off
// by the worker's last request, whatever stopped it: the transmitter never stays keyed because the
// window went away.

#include <QObject>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>

#include "core/protocol/Trace.h"
#include "core/session/ModemSession.h"
#include "core/transport/WakeEvent.h"
#include "gui/link/LinkValues.h"
#include "gui/link/UiCall.h"

namespace tavik::gui {

class LinkEvents;
class OperatorBridge;

class LinkWorker : public QObject {
    Q_OBJECT
  public:
    static constexpr int64_t kPollPauseMs = 750;
    static constexpr int64_t kTransactTimeoutMs = 1000;

    // The monitor's pause between two polls: true when wake was set before ms had passed. The default
    // waits on wake through the clock; tests hand the polls out one at a time.
    using Pause = std::function<bool(WakeEvent& wake, int64_t ms)>;
    // Work on the worker's thread that returns what is to be done with its result on the UI thread.
    using Task = std::function<std::function<void()>(ModemSession&)>;

    struct Environment {
        SerialDevice* device = nullptr;  // required; outlives the worker
        Clock* clock = nullptr;          // null: the system clock
        Operator* person = nullptr;      // asked on the UI thread; null: nothing is shown or asked
        TraceSink* trace = nullptr;      // frame trace, off when null
        Pause pause;                     // empty: the default wait
    };

    // Starts the worker's thread; the monitor is off until StartMonitor. Construct on the UI thread.
    explicit LinkWorker(Environment environment, QObject* parent = nullptr);
    // Stops the worker (see Stop) before anything it owns goes.
    ~LinkWorker() override;
    LinkWorker(const LinkWorker&) = delete;
    LinkWorker& operator=(const LinkWorker&) = delete;

    // Runs work(session) on the worker's thread after the jobs posted before it, then done(result) on
    // the UI thread (done() for a work without a result). False, and nothing runs, once stopping.
    template <class Work, class Done>
    bool Post(Work work, Done done, JobKind kind = JobKind::Operator);
    bool PostTask(Task task, JobKind kind = JobKind::Operator);
    // As Post, but ahead of every job still waiting: for what must reach the modem at once (the test
    // transmitter's switch-off). A job under way still runs to its end first.
    template <class Work, class Done>
    bool PostFirst(Work work, Done done, JobKind kind = JobKind::Operator);
    bool PostTaskFirst(Task task, JobKind kind = JobKind::Operator);
    // From a job, on the worker's thread: f runs on the UI thread, after the job's earlier reports and
    // before its result (a long job's progress). Dropped once the worker has stopped.
    void Report(std::function<void()> f) { ToUi(std::move(f)); }

    // The window's jobs, with the exchange the window has always used: 1000 ms, messages shown, login
    // allowed. Each result is also emitted (profileRead, hardwareInfo).
    void ReadProfile(std::function<void(const ProfileRead&)> done = {});
    // The read at start: a modem's silence is not shown, the start dialog that follows says it.
    void ReadProfileAtStart(std::function<void(const ProfileRead&)> done);
    // Fetches the modem's profile; merge runs on the UI thread over it and lays the pages' values on the
    // record (false: a page holds an invalid value); the merged record is sent. Fields no page shows
    // keep the values the modem holds.
    void WriteProfile(std::function<bool(Profile&)> merge,
                      std::function<void(const ProfileWrite&)> done = {});
    void SetKey(const Key& newKey, std::function<void(LinkResult)> done = {});
    void ReadHardwareInfo(std::function<void(LinkResult)> done = {});

    void StartMonitor();
    // Returns at once: no poll starts after it (one under way finishes and reports).
    void StopMonitor();
    bool MonitorRunning() const;

    // Gives up the job that runs now: a remote exchange at its next poll, every later exchange of the
    // job at once. A local transaction under way runs to its end.
    void CancelJob();

    // An operator's job is posted and its result not yet delivered.
    bool Busy() const { return busy_ > 0; }

    // Stops taking jobs, drops those not started, cancels the running one, gives up any question the
    // worker waits on, wakes the monitor. Returns at once.
    void RequestStop();
    // RequestStop, then waits for the worker's thread to end (at most the end of a local transaction).
    void Stop();
    bool Stopped() const { return stopped_; }
    // The clock the link runs on (the windows' countdowns follow it).
    Clock& GetClock() const { return clock_; }

  signals:
    void profileRead(const tavik::gui::ProfileRead& read);
    // A poll's (or a hardware information job's) answers of the local modem.
    void hardwareInfo(const tavik::AnswerSet& answers);
    // The profile buttons: off while the port is unusable, on otherwise. Sent on changes only.
    void profileButtons(bool enabled);
    // An operator's job was posted / its result has been delivered.
    void jobStarted();
    void jobFinished();
    // Busy() changed.
    void busyChanged(bool busy);

    // The port's notifications.
    void portState(bool opened);
    // The firmware version in an answer of the local modem (in remote mode the remote room shows the
    // remote modem's version itself).
    void answerArrived(quint8 major, quint8 minor, quint8 profileMajor, quint8 profileMinor);
    // A login is about to ask the operator for the modem's password.
    void passwordAsked();
    void authorisationFailed();
    void passwordChanged(int source, const QString& password);
    void remoteProgress(quint16 peerId, quint8 count, quint8 state);

  private:
    friend class LinkEvents;
    enum class Decision { Undecided, No, Yes };
    struct Job {
        Task task;
        JobKind kind;
    };

    template <class Work, class Done>
    static Task WrapJob(Work work, Done done);
    bool Enqueue(Task task, JobKind kind, bool first);
    // Stops the program when a UI-only call (posting a job, stopping) comes from another thread.
    void CheckOnUiThread(const char* call) const;
    // Worker's thread: f runs on the UI thread unless the worker has stopped by then.
    void ToUi(std::function<void()> f);
    void Run();
    void RunJob(Job& job);
    void Poll();
    // One read of the profile on the worker's thread, with what it says about the local modem noted.
    ProfileRead ReadOnWorker(bool byMonitor);
    // What a local exchange says about whether the modem answers, for the monitor's "answers again".
    void NoteLocalAnswer(const LinkResult& result);
    void EndBusy();

    Environment env_;
    Clock& clock_;
    std::unique_ptr<ModemSession> session_;
    UiCall calls_;
    std::unique_ptr<OperatorBridge> bridge_;
    std::unique_ptr<LinkEvents> events_;

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Job> queue_;
    bool stopping_ = false;
    bool monitorOn_ = false;
    bool monitorRestarted_ = false;
    bool jobRunning_ = false;
    WakeEvent wake_;
    std::thread thread_;

    // The worker's thread only.
    Decision buttons_ = Decision::Undecided;
    Decision answered_ = Decision::Undecided;
    bool pauseFirst_ = false;

    // The UI thread only.
    int busy_ = 0;
    bool stopped_ = false;
};

template <class Work, class Done>
bool LinkWorker::Post(Work work, Done done, JobKind kind) {
    return PostTask(WrapJob(std::move(work), std::move(done)), kind);
}

template <class Work, class Done>
bool LinkWorker::PostFirst(Work work, Done done, JobKind kind) {
    return PostTaskFirst(WrapJob(std::move(work), std::move(done)), kind);
}

template <class Work, class Done>
LinkWorker::Task LinkWorker::WrapJob(Work work, Done done) {
    return Task([work = std::move(work),
                 done = std::move(done)](ModemSession& session) mutable -> std::function<void()> {
        using Result = std::invoke_result_t<Work&, ModemSession&>;
        if constexpr (std::is_void_v<Result>) {
            work(session);
            return [done]() mutable { done(); };
        } else {
            Result result = work(session);
            return [done, result = std::move(result)]() mutable { done(std::move(result)); };
        }
    });
}

}  // namespace tavik::gui
