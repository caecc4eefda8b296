#pragma once
// What the commands of tavikctl work with: the serial device, the clock, the person at the keyboard and
// the two output streams. The program passes the real ones; tests pass the simulated modem, a virtual
// clock, a scripted operator and string streams, so every command runs in-process.

#include <atomic>
#include <functional>
#include <ostream>
#include <string>

#include "core/transport/Clock.h"
#include "core/transport/Operator.h"
#include "core/transport/SerialDevice.h"

namespace tavik::cli {

struct CliEnvironment {
    SerialDevice& device;
    Clock& clock;
    Operator& person;
    std::ostream& out;
    std::ostream& err;
    // Standard error is a terminal: progress is drawn as a bar that rewrites its line.
    bool progressBar = false;
    // A person can type on the controlling terminal: a password that no file gives is asked there.
    bool terminal = false;
    // Where ports and scan look for adapters, and whether a device path exists.
    std::string devDir = "/dev";
    std::function<bool(const std::string&)> deviceExists;
    // Set by Ctrl-C or SIGTERM: every exchange with the modem gives up within about 50 ms and the command
    // ends with 128 + the signal's number (interruptSignal; SIGINT when it is null or 0).
    const std::atomic<bool>* interrupted = nullptr;
    const std::atomic<int>* interruptSignal = nullptr;
    // The process environment, for the locale that chooses the language (null: the real one).
    std::function<const char*(const char*)> environment;
};

// Options that every command understands.
struct CliOptions {
    std::string port;  // "COMn" or a device path; empty: the settings' port
    std::string dataDir;
    bool json = false;
    bool trace = false;
    std::string passwordFile;
    std::string remote;  // hexadecimal ID; empty: the local modem
    std::string remotePasswordFile;
    int retries = 0;         // 0: the settings' value
    int resends = -1;        // -1: the settings' value
    std::string airTimeout;  // seconds; empty: the settings' value
    std::string controller;  // address book entry by name
    std::string listPasswordFile;
    bool waitBusy = false;  // a busy local modem is waited for, not a failure
};

}  // namespace tavik::cli
