#pragma once
// tavikctl's commands in-process: the real command line and commands over the simulated modem, on virtual
// time, with a scripted person at the keyboard.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <sstream>

#include "JsonValue.h"
#include "cli/ExitCode.h"
#include "cli/Tavikctl.h"
#include "core/data/ProfileFile.h"
#include "core/data/TempFolder.h"
#include "core/profile/ProfileUnits.h"
#include "core/protocol/Crc.h"
#include "core/protocol/Md5.h"
#include "core/protocol/TestImage.h"
#include "core/transport/ForwardingDevice.h"
#include "core/transport/Recorders.h"
#include "sim/AirNetwork.h"
#include "sim/ModemLine.h"
#include "sim/SimSerialDevice.h"

namespace tavik::cli::test_support {

using ::tavik::test::JsonParser;
using ::tavik::test::MakeImage;

// Ctrl-C in the middle of a job: sets the flag as the n-th request goes out, and notes the time.
class InterruptAtWrite : public ForwardingDevice {
  public:
    InterruptAtWrite(SerialDevice& inner, Clock& clock, std::atomic<bool>& flag)
        : ForwardingDevice(inner), clock_(clock), flag_(flag) {}
    void InterruptAt(long write) {
        at_ = write;
        count_ = 0;
        firedMs = -1;
    }
    // Or as the first request goes out after the condition holds (looked at before each request).
    std::function<bool()> when;
    long Write(const char* data, std::size_t count) override {
        const long written = Inner().Write(data, count);
        if ((++count_ == at_ && at_ > 0) || (when && !flag_ && when())) {
            flag_ = true;
            firedMs = clock_.NowMs();
        }
        return written;
    }
    int64_t firedMs = -1;
    // Requests written since InterruptAt.
    long Writes() const { return count_; }

  private:
    Clock& clock_;
    std::atomic<bool>& flag_;
    long at_ = 0, count_ = 0;
};

class Tavikctl : public ::testing::Test {
  protected:
    explicit Tavikctl(const sim::ModemSetup& setup = {}) : line(setup) {}

    int Run(std::vector<std::string> args) {
        out.str("");
        err.str("");
        person.shown.clear();
        CliEnvironment env{interrupter, clock, person, out, err};
        env.terminal = terminal;
        env.interrupted = &interrupted;
        env.interruptSignal = &signal;
        env.devDir = dir.Path();
        env.deviceExists = [](const std::string& path) { return path == "/dev/ttyS2"; };
        // The locale says nothing: the language is --lang's (English unless a test says otherwise), or
        // Russian without it.
        env.environment = [](const char*) -> const char* { return nullptr; };
        if (!lang.empty())
            args.insert(args.begin(), {"--lang", lang});
        args.insert(args.end(), {"--data-dir", dir.Path(), "--port", "sim"});
        return RunTavikctl(args, env);
    }
    template <typename F>
    auto Local(F f) {
        return line.Locked([&](sim::AirNetwork& net) { return f(net.Local()); });
    }
    void AddRemote(uint16_t id, const std::string& password, bool inRange = true) {
        sim::ModemSetup s;
        s.id = id;
        s.password = password;
        s.inRange = inRange;
        line.Locked([&](sim::AirNetwork& net) { net.AddRemote(s); });
    }
    std::string File(const std::string& name, const std::string& text) {
        testing::WriteText(dir.File(name), text);
        return dir.File(name);
    }
    // The transport's "no answer", in English (these runs' language), with the lines that follow it.
    bool NoAnswerShown() const {
        for (const auto& m : person.shown)
            if (m.text.rfind("The radio modem is not responding.", 0) == 0)
                return true;
        return false;
    }
    bool Shown(const std::string& text) const {
        for (const auto& m : person.shown)
            if (m.text == text)
                return true;
        return false;
    }

    testing::TempFolder dir;
    VirtualClock clock;
    sim::ModemLine line;
    sim::SimSerialDevice device{line, clock};
    test::ScriptedOperator person;
    std::ostringstream out, err;
    bool terminal = false;    // whether the person can be asked on a terminal
    std::string lang = "en";  // --lang of each run; empty: none given
    std::atomic<bool> interrupted{false};
    std::atomic<int> signal{0};
    InterruptAtWrite interrupter{device, clock, interrupted};
};

}  // namespace tavik::cli::test_support
