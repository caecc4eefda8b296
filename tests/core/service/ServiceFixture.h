#pragma once
// A configurator's port on a simulated modem, on virtual time.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/protocol/Auth.h"
#include "core/transport/CSerialPort.h"
#include "core/transport/Recorders.h"
#include "sim/AirNetwork.h"
#include "sim/Modem.h"
#include "sim/ModemLine.h"
#include "sim/SimSerialDevice.h"

namespace tavik::test {

struct SimPort {
    explicit SimPort(const sim::ModemSetup& setup = sim::ModemSetup{}) : line(setup) {
        ctx->crypto.time_source = &clock;
        ProtoInit(*ctx, kNullKey, image.data());
        port.SetOperator(&person);
        port.SetDevicePath("sim");
        port.OpenDefault();
    }

    template <typename F>
    auto Modem(F f) {
        return line.Locked([&](sim::AirNetwork& net) { return f(net.Local()); });
    }
    template <typename F>
    auto Remote(uint16_t id, F f) {
        return line.Locked([&](sim::AirNetwork& net) { return f(*net.Remote(id)); });
    }

    VirtualClock clock;
    sim::ModemLine line;
    sim::SimSerialDevice device{line, clock};
    std::unique_ptr<ProtocolContext> ctx = std::make_unique<ProtocolContext>();
    std::vector<uint8_t> image = std::vector<uint8_t>(kImageBufferSize);
    ScriptedOperator person;
    CSerialPort port{*ctx, image.data(), device, clock};
};

}  // namespace tavik::test
