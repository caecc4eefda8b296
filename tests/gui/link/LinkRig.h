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
#include "gui/link/LineParts.h"
#include "gui/link/LinkWorker.h"
#include "sim/ModemLine.h"
#include "sim/SimSerialDevice.h"

namespace tavik::gui::test {

inline constexpr int kWaitMs = 5000;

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
        worker->Post([](ModemSession& session) { return session.OpenDevice("sim").opened; },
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
