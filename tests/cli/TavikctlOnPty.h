#pragma once
// The built tavikctl against the built tavik-modem-sim on a pseudo-terminal: each run is a process of its
// own, as a user or a script starts it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>
#include <vector>

#include "JsonValue.h"
#include "core/data/TempFolder.h"
#include "core/protocol/TestImage.h"
#include "core/transport/SimProcess.h"

namespace tavik::test {

struct Result {
    int code = -1;
    std::string out;
    std::string err;
};

class TavikctlOnPty : public ::testing::Test {
  protected:
    // The modem keeps what it stores in a state file of the test, so that a simulator started again
    // holds what the last one was told. traced: its --verbose lines go to simErrPath (Requests counts
    // them).
    void StartSim(std::vector<std::string> args, bool traced = false) {
        args.insert(args.end(), {"--state", dir.File("modem.state")});
        if (traced)
            args.push_back("--verbose");
        ASSERT_TRUE(sim.Start(TAVIK_MODEM_SIM, args, traced ? simErrPath : std::string()));
    }

    // Starts tavikctl in a session of its own, so that it has no terminal to ask a password on (unless
    // terminal names one); its output goes to the files outPath and errPath. With pendingSignal, the
    // program starts with SIGINT and SIGTERM blocked and that signal already sent: it waits for the
    // program to take it, which is as early in its start as a signal can be taken at all.
    pid_t Spawn(std::vector<std::string> args, bool withPort = true, int pendingSignal = 0) {
        if (withPort)
            args.insert(args.end(), {"--port", sim.SlavePath()});
        args.insert(args.end(), {"--data-dir", dir.File("data")});
        // The program's locale is the test's: LANG only (English unless a test says otherwise).
        std::vector<std::string> environment;
        for (char** e = environ; *e; ++e) {
            const std::string entry(*e);
            if (entry.rfind("LC_ALL=", 0) != 0 && entry.rfind("LC_MESSAGES=", 0) != 0 &&
                entry.rfind("LANG=", 0) != 0)
                environment.push_back(entry);
        }
        if (!locale.empty())
            environment.push_back("LANG=" + locale);
        std::vector<char*> envp;
        for (auto& e : environment)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        std::vector<char*> argv{const_cast<char*>(TAVIKCTL)};
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        sigset_t stopSignals, before;
        sigemptyset(&stopSignals);
        sigaddset(&stopSignals, SIGINT);
        sigaddset(&stopSignals, SIGTERM);
        if (pendingSignal)
            ::pthread_sigmask(SIG_BLOCK, &stopSignals, &before);
        const pid_t pid = ::fork();
        if (pid > 0 && pendingSignal) {
            ::kill(pid, pendingSignal);
            ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
        }
        if (pid == 0) {
            ::setsid();
            const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            // Opened by the leader of a session that has none, a terminal becomes its controlling one.
            const int in =
                terminal.empty() ? ::open("/dev/null", O_RDONLY) : ::open(terminal.c_str(), O_RDWR);
            ::dup2(out, STDOUT_FILENO);
            ::dup2(err, STDERR_FILENO);
            ::dup2(in, STDIN_FILENO);
            ::execve(TAVIKCTL, argv.data(), envp.data());
            ::_exit(127);
        }
        return pid;
    }
    // Runs tavikctl to its end.
    Result Run(std::vector<std::string> args, bool withPort = true) {
        const pid_t pid = Spawn(std::move(args), withPort);
        int status = 0;
        ::waitpid(pid, &status, 0);
        return Collect(status);
    }
    // The same for a job that may not end while something is wrong (a reader that keeps asking again):
    // one still running after limitSeconds, many times what it takes, is killed, and its code is -1 with
    // a note at the end of err.
    Result RunAtMost(int limitSeconds, std::vector<std::string> args) {
        const pid_t pid = Spawn(std::move(args));
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(limitSeconds);
        int status = 0;
        while (::waitpid(pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() >= giveUp) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, &status, 0);
                Result r = Collect(status);
                r.err += "[still running after " + std::to_string(limitSeconds) + " s: killed]\n";
                return r;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return Collect(status);
    }
    std::string Write(const std::string& name, const std::string& text) {
        testing::WriteText(dir.File(name), text);
        return dir.File(name);
    }
    // Requests the traced modem has executed so far whose trace line holds what ("SetUpdBlk"; empty:
    // all of them, challenged ones included).
    long Requests(const std::string& what = {}) const {
        const std::string trace = testing::ReadText(simErrPath);
        long n = 0;
        for (std::size_t at = 0; (at = trace.find(" request ", at)) != std::string::npos; ++at) {
            const std::size_t end = trace.find('\n', at);
            if (what.empty() || trace.substr(at, end - at).find(what) != std::string::npos)
                ++n;
        }
        return n;
    }

    Result Collect(int status) const {
        Result r;
        r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.out = testing::ReadText(outPath);
        r.err = testing::ReadText(errPath);
        return r;
    }

    testing::TempFolder dir;
    SimProcess sim;
    const std::string outPath = dir.File("stdout"), errPath = dir.File("stderr");
    const std::string simErrPath = dir.File("sim-trace");
    // The device of a terminal for tavikctl to ask on (its standard input); empty: none.
    std::string terminal;
    std::string locale = "en_GB.UTF-8";  // LANG of each run; empty: no locale at all
};

}  // namespace tavik::test
