#pragma once
// The main window over an in-process simulated modem on a virtual clock. The link monitor's pause
// between polls (and after each job of the link worker) is a gate the test opens one poll at a time, so
// nothing here waits for real time to pass; the modem can be switched off and on, and the port made unusable.

#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/protocol/Trace.h"
#include "core/transport/Clock.h"
#include "core/transport/ForwardingDevice.h"
#include "core/transport/Recorders.h"
#include "gui/app/CTavik_SetupDlg.h"
#include "gui/app/LinkCommands.h"
#include "gui/link/LinkWorker.h"
#include "sim/ModemLine.h"
#include "sim/SimSerialDevice.h"

namespace tavik::gui::test {

// A power switch between the port and the modem: switched off, what is written is lost and nothing
// comes back, and a wait runs its whole time-out (on the virtual clock). The line can also be held: a
// wait for an answer then blocks in real time until it is let go, so a test can act while a
// transaction waits.
class PowerSwitchDevice final : public ForwardingDevice {
  public:
    PowerSwitchDevice(SerialDevice& inner, VirtualClock& clock) : ForwardingDevice(inner), clock_(clock) {}
    std::atomic<bool> off{false};
    std::atomic<int> opens{0};  // every attempt, whether it succeeds or not

    void Hold() {
        std::lock_guard<std::mutex> lock(mutex_);
        holding_ = true;
    }
    void Release() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            holding_ = false;
        }
        changed_.notify_all();
    }
    // Waits, without touching the UI thread's events, until a transaction waits in the held line.
    bool WaitUntilHeld() {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(5), [this] { return held_ > 0; });
    }
    bool Held() {
        std::lock_guard<std::mutex> lock(mutex_);
        return held_ > 0;
    }

    bool Open(const std::string& name) override {
        ++opens;
        return Inner().Open(name);
    }

    long Write(const char* data, std::size_t count) override {
        if (off)
            return Inner().IsOpen() ? long(count) : -1;
        return Inner().Write(data, count);
    }
    Status Query() override { return off ? Status{} : Inner().Query(); }
    long Read(char* out, std::size_t capacity) override { return off ? 0 : Inner().Read(out, capacity); }
    Wait WaitReadable(int64_t timeoutMs) override {
        {
            // A bounded hold: a transaction on the test's own thread would otherwise hang the test.
            std::unique_lock<std::mutex> lock(mutex_);
            if (holding_) {
                ++held_;
                changed_.notify_all();
                changed_.wait_for(lock, std::chrono::seconds(3), [this] { return !holding_; });
                --held_;
            }
        }
        if (!off)
            return Inner().WaitReadable(timeoutMs);
        clock_.Advance(timeoutMs);
        return Wait::Timeout;
    }

  private:
    VirtualClock& clock_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool holding_ = false;
    int held_ = 0;
};

// Counts, by command, the requests the configurator built ("c:") and the answers it parsed ("p:").
class CommandCounter final : public TraceSink {
  public:
    void Write(std::string_view text) override {
        std::lock_guard<std::mutex> lock(mutex_);
        text_.append(text);
    }
    int Requests(const std::string& command) { return Count("c:" + command + " "); }
    int Answers(const std::string& command) { return Count("p:" + command + " "); }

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

// The monitor's pause: the monitor arrives, counts itself, and goes on when the test releases it.
class PollGate {
  public:
    explicit PollGate(VirtualClock& clock) : clock_(clock) {}

    bool Wait(WakeEvent& stop, int64_t ms) {
        std::unique_lock<std::mutex> lock(mutex_);
        ++arrivals_;
        changed_.notify_all();
        // Short waits so that a stop is seen at once without a second condition to wait on.
        while (!stop.IsSet() && releases_ == 0)
            changed_.wait_for(lock, std::chrono::milliseconds(1));
        if (stop.IsSet())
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

class WindowHarness {
  public:
    explicit WindowHarness(const sim::ModemSetup& setup = sim::ModemSetup{}, bool scriptedOperator = true)
        : line(setup), device(simDevice, clock), gate(clock) {
        environment.device = &device;
        environment.clock = &clock;
        environment.person = scriptedOperator ? &person : nullptr;
        environment.programFolder = dir.path().toStdString();
        environment.findAdapters = false;
        environment.trace = &trace;
        environment.monitorWait = [this](WakeEvent& stop, int64_t ms) { return gate.Wait(stop, ms); };
    }

    CTavik_SetupDlg& Create() {
        window = std::make_unique<CTavik_SetupDlg>(environment);
        window->show();
        return *window;
    }
    // Waits (processing events) until the monitor has arrived at its pause n times in all.
    bool WaitForPolls(int n) {
        return QTest::qWaitFor([&] { return gate.Arrivals() >= n; }, 5000);
    }
    // Lets the monitor make one more poll and waits until it is back at its pause, its reports shown.
    bool NextPoll() {
        const int before = gate.Arrivals();
        gate.Release();
        if (!WaitForPolls(before + 1))
            return false;
        QCoreApplication::processEvents();
        return true;
    }
    bool WaitForStartup() {
        bool done = false;
        QObject::connect(window.get(), &CTavik_SetupDlg::startupFinished, [&] { done = true; });
        return QTest::qWaitFor([&] { return done || !window->StartupRunning(); }, 5000) && WaitForPolls(1);
    }
    // Lets the monitor poll until pred holds (a restarted modem is deaf for a while, then wants a new
    // login); false after polls polls.
    template <class Pred>
    bool PollUntil(Pred pred, int polls = 12) {
        for (int i = 0; i < polls && !pred(); ++i) {
            if (!NextPoll())
                return false;
        }
        return QTest::qWaitFor(pred, 2000);
    }
    // Waits until no operator's job is in flight: every command the test gave has delivered its result.
    bool Idle() {
        return QTest::qWaitFor([&] { return !window->Busy(); }, 5000);
    }
    // "Считать профиль" to its end: true when the modem's profile arrived.
    bool ReadProfile() {
        std::optional<bool> arrived;
        if (!window->Profiles().Read([&](const ProfileRead& read) { arrived = read.profile.has_value(); }))
            return false;
        return QTest::qWaitFor([&] { return arrived.has_value(); }, 5000) && *arrived && Idle();
    }
    // "Записать профиль" to its end: how it went.
    std::optional<ProfileWrite::Outcome> WriteProfile() {
        std::optional<ProfileWrite::Outcome> outcome;
        if (!window->Profiles().Write([&](const ProfileWrite& write) { outcome = write.outcome; }))
            return std::nullopt;
        if (!QTest::qWaitFor([&] { return outcome.has_value(); }, 5000) || !Idle())
            return std::nullopt;
        return outcome;
    }
    Profile ModemProfile() {
        return line.Locked([](sim::AirNetwork& air) { return air.Local().profile; });
    }

    QTemporaryDir dir;
    VirtualClock clock;
    sim::ModemLine line;
    sim::SimSerialDevice simDevice{line, clock};
    PowerSwitchDevice device;
    PollGate gate;
    tavik::test::ScriptedOperator person;
    CommandCounter trace;
    SetupEnvironment environment;
    std::unique_ptr<CTavik_SetupDlg> window;
};

}  // namespace tavik::gui::test
