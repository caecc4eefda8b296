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
#include <stdexcept>
#include <string>
#include <vector>

#include "core/protocol/Trace.h"
#include "core/transport/Clock.h"
#include "core/transport/ForwardingDevice.h"
#include "core/transport/Recorders.h"
#include "gui/app/CTavik_SetupDlg.h"
#include "gui/app/LinkCommands.h"
#include "gui/link/LineParts.h"
#include "gui/link/LinkWorker.h"
#include "sim/ModemLine.h"
#include "sim/SimSerialDevice.h"

namespace tavik::gui::test {

// A room of the window: the window keeps its rooms as its children and names none of them.
template <class R>
R& Room(CTavik_SetupDlg& window) {
    R* room = window.findChild<R*>(QString(), Qt::FindDirectChildrenOnly);
    if (!room)
        throw std::logic_error("the window has no such room");
    return *room;
}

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
        if (!Room<ProfileCommands>(*window).Read(
                [&](const ProfileRead& read) { arrived = read.profile.has_value(); }))
            return false;
        return QTest::qWaitFor([&] { return arrived.has_value(); }, 5000) && *arrived && Idle();
    }
    // "Записать профиль" to its end: how it went.
    std::optional<ProfileWrite::Outcome> WriteProfile() {
        std::optional<ProfileWrite::Outcome> outcome;
        if (!Room<ProfileCommands>(*window).Write(
                [&](const ProfileWrite& write) { outcome = write.outcome; }))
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
    TestLine device;
    PollGate gate;
    tavik::test::ScriptedOperator person;
    CommandCounter trace;
    SetupEnvironment environment;
    std::unique_ptr<CTavik_SetupDlg> window;
};

}  // namespace tavik::gui::test
