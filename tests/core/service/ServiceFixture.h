#pragma once
// A configurator's session on a simulated modem, on virtual time.

#include <gtest/gtest.h>

#include "core/session/ModemSession.h"
#include "core/transport/Recorders.h"
#include "sim/AirNetwork.h"
#include "sim/Modem.h"
#include "sim/ModemLine.h"
#include "sim/SimSerialDevice.h"

namespace tavik::test {

struct SimPort {
    explicit SimPort(const sim::ModemSetup& setup = sim::ModemSetup{}) : line(setup) {
        session.SetOperator(&person);
        session.OpenDevice("sim");
    }

    template <typename F>
    auto Modem(F f) {
        return line.Locked([&](sim::AirNetwork& net) { return f(net.Local()); });
    }
    template <typename F>
    auto Remote(uint16_t id, F f) {
        return line.Locked([&](sim::AirNetwork& net) { return f(*net.Remote(id)); });
    }
    // The session's requests go to this remote modem from now on.
    void Target(uint16_t id, const std::string& password) {
        session.SetTarget(RemoteTarget{id, password, 3, 10});
    }

    VirtualClock clock;
    sim::ModemLine line;
    sim::SimSerialDevice device{line, clock};
    ScriptedOperator person;
    ModemSession session{device, clock};
};

}  // namespace tavik::test
