#pragma once
// A link worker over an in-process simulated modem on a virtual clock. The test hands out the monitor's
// polls one at a time, can switch the modem off, and can hold the line in the middle of a transaction
// (a wait for the answer blocks in real time until let go) to act while the worker is inside one.

#include <QTest>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/protocol/Trace.h"
#include "core/transport/Clock.h"
#include "core/transport/ForwardingDevice.h"
#include "core/transport/Recorders.h"
#include "core/transport/WakeEvent.h"
#include "gui/link/LinkWorker.h"
#include "sim/ModemLine.h"
#include "sim/SimSerialDevice.h"

namespace tavik::gui::test {

inline constexpr int kWaitMs = 5000;

class TestLine final : public ForwardingDevice {
  public:
    TestLine(SerialDevice& inner, VirtualClock& clock) : ForwardingDevice(inner), clock_(clock) {}

    // Switched off, what is written is lost and nothing comes back; a wait runs its whole time-out.
    std::atomic<bool> off{false};

    long Write(const char* data, std::size_t count) override {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            writers_.insert(std::this_thread::get_id());
            if (holding_ && holdWrites_)
                HeldHere(lock);
        }
        if (off)
            return Inner().IsOpen() ? long(count) : -1;
        return Inner().Write(data, count);
    }
    Status Query() override { return off ? Status{} : Inner().Query(); }
    long Read(char* out, std::size_t capacity) override { return off ? 0 : Inner().Read(out, capacity); }
    Wait WaitReadable(int64_t timeoutMs) override {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            if (holding_ && !holdWrites_)
                HeldHere(lock);
        }
        if (!off)
            return Inner().WaitReadable(timeoutMs);
        clock_.Advance(timeoutMs);
        return Wait::Timeout;
    }

    // Holds the next wait for an answer, or (writes) the next request before it goes out.
    void Hold(bool writes = false) {
        std::lock_guard<std::mutex> lock(mutex_);
        holding_ = true;
        holdWrites_ = writes;
    }
    void Release() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            holding_ = false;
        }
        changed_.notify_all();
    }
    // Waits (without touching the UI thread's events) until a transaction is stuck in the held line.
    bool WaitUntilHeld() {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, std::chrono::milliseconds(kWaitMs), [this] { return held_ > 0; });
    }
    bool Held() {
        std::lock_guard<std::mutex> lock(mutex_);
        return held_ > 0;
    }
    std::set<std::thread::id> Writers() {
        std::lock_guard<std::mutex> lock(mutex_);
        return writers_;
    }

  private:
    void HeldHere(std::unique_lock<std::mutex>& lock) {
        ++held_;
        changed_.notify_all();
        changed_.wait(lock, [this] { return !holding_; });
        --held_;
    }

    VirtualClock& clock_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool holding_ = false;
    bool holdWrites_ = false;
    int held_ = 0;
    std::set<std::thread::id> writers_;
};

// Counts, by command, the requests built ("c:") and the answers parsed ("p:").
class CommandCounter final : public TraceSink {
  public:
    void Write(std::string_view text) override {
        std::lock_guard<std::mutex> lock(mutex_);
        text_.append(text);
    }
    int Requests(const std::string& command) { return Count("c:" + command + " "); }
    int Answers(const std::string& command) { return Count("p:" + command + " "); }
    std::string Text() {
        std::lock_guard<std::mutex> lock(mutex_);
        return text_;
    }

  private:
    int Count(const std::string& needle) {
        std::lock_guard<std::mutex> lock(mutex_);
        int n = 0;
        for (std::size_t at = text_.find(needle); at != std::string::npos; at = text_.find(needle, at + 1))
            ++n;
        return n;
    }

    std::mutex mutex_;
    std::string text_;
};

// The monitor's pause: the worker arrives and waits until the test lets one poll go, or until it is
// woken (a job, a stop), which is what a real pause does too.
class PollGate {
  public:
    explicit PollGate(VirtualClock& clock) : clock_(clock) {}

    bool Wait(WakeEvent& wake, int64_t ms) {
        std::unique_lock<std::mutex> lock(mutex_);
        ++arrivals_;
        changed_.notify_all();
        while (!wake.IsSet() && releases_ == 0)
            changed_.wait_for(lock, std::chrono::milliseconds(1));
        if (wake.IsSet())
            return true;
        --releases_;
        clock_.Advance(ms);
        return false;
    }
    int Arrivals() {
        std::lock_guard<std::mutex> lock(mutex_);
        return arrivals_;
    }
    void Release() {
        std::lock_guard<std::mutex> lock(mutex_);
        ++releases_;
        changed_.notify_all();
    }

  private:
    VirtualClock& clock_;
    std::mutex mutex_;
    std::condition_variable changed_;
    int arrivals_ = 0;
    int releases_ = 0;
};

// The window's operator, which must only ever be asked on the UI thread.
class UiOperator final : public Operator {
  public:
    tavik::test::ScriptedOperator script;
    std::vector<std::thread::id> threads;

    void ShowMessage(std::string_view text, std::string_view caption, MessageIcon icon,
                     MessageOwner owner) override {
        threads.push_back(std::this_thread::get_id());
        script.ShowMessage(text, caption, icon, owner);
    }
    std::optional<std::string> AskPassword(std::string_view caption) override {
        threads.push_back(std::this_thread::get_id());
        return script.AskPassword(caption);
    }
    bool AskYesNo(std::string_view text, std::string_view caption, MessageIcon icon) override {
        threads.push_back(std::this_thread::get_id());
        return script.AskYesNo(text, caption, icon);
    }
};

class LinkRig {
  public:
    explicit LinkRig(const sim::ModemSetup& setup = sim::ModemSetup{})
        : line(setup), device(simDevice, clock), gate(clock) {
        LinkWorker::Environment environment;
        environment.device = &device;
        environment.clock = &clock;
        environment.person = &person;
        environment.trace = &trace;
        environment.pause = [this](WakeEvent& wake, int64_t ms) { return gate.Wait(wake, ms); };
        worker = std::make_unique<LinkWorker>(environment);
        QObject::connect(worker.get(), &LinkWorker::profileRead,
                         [this](const ProfileRead& read) { reads.push_back(read); });
        QObject::connect(worker.get(), &LinkWorker::hardwareInfo,
                         [this](const AnswerSet&) { ++hardwareInfos; });
        QObject::connect(worker.get(), &LinkWorker::profileButtons,
                         [this](bool enabled) { buttons.push_back(enabled); });
    }
    ~LinkRig() { worker.reset(); }

    // The port is opened as the window opens it: by a job.
    bool OpenPort() {
        std::optional<bool> opened;
        worker->Post(
            [](ModemSession& session) {
                session.Port().SetDevicePath("sim");
                return session.Port().OpenDefault();
            },
            [&](bool ok) { opened = ok; });
        return QTest::qWaitFor([&] { return opened.has_value(); }, kWaitMs) && *opened;
    }
    bool WaitForArrivals(int n) {
        return QTest::qWaitFor([&] { return gate.Arrivals() >= n; }, kWaitMs);
    }
    // Lets the monitor make one more poll and waits until it is back at its pause, its reports shown.
    bool NextPoll() {
        const int before = gate.Arrivals();
        gate.Release();
        if (!WaitForArrivals(before + 1))
            return false;
        QCoreApplication::processEvents();
        return true;
    }
    // Waits until every job posted so far has been delivered.
    bool Settle() {
        bool done = false;
        worker->Post([](ModemSession&) {}, [&] { done = true; }, JobKind::Background);
        return QTest::qWaitFor([&] { return done; }, kWaitMs);
    }
    template <class F>
    auto OnModem(F f) {
        return line.Locked([&](sim::AirNetwork& air) { return f(air.Local()); });
    }

    VirtualClock clock;
    sim::ModemLine line;
    sim::SimSerialDevice simDevice{line, clock};
    TestLine device;
    PollGate gate;
    UiOperator person;
    CommandCounter trace;
    std::unique_ptr<LinkWorker> worker;

    std::vector<ProfileRead> reads;
    int hardwareInfos = 0;
    std::vector<bool> buttons;
};

}  // namespace tavik::gui::test
