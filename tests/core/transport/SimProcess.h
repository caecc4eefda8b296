#pragma once
// tavik-modem-sim as a child process on a pseudo-terminal, reachable under a fixed link path that
// survives restarts of the simulator.

#include <fcntl.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace tavik::test {

class SimProcess {
  public:
    SimProcess() = default;
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;
    ~SimProcess() { Stop(SIGTERM); }

    // Starts the simulator and waits for the slave path on its first output line. False on failure.
    // errPath: a file for its standard error (its --verbose trace), else it shares the test's.
    bool Start(const std::string& program, const std::vector<std::string>& args,
               const std::string& errPath = {}) {
        int out[2];
        if (::pipe(out) != 0)
            return false;
        pid_ = ::fork();
        if (pid_ < 0)
            return false;
        if (pid_ == 0) {
            ::dup2(out[1], STDOUT_FILENO);
            ::close(out[0]);
            ::close(out[1]);
            if (!errPath.empty()) {
                const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
                if (err >= 0)
                    ::dup2(err, STDERR_FILENO);
            }
            std::vector<char*> argv{const_cast<char*>(program.c_str())};
            for (const auto& a : args)
                argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            ::execv(program.c_str(), argv.data());
            ::_exit(127);
        }
        ::close(out[1]);
        slave_.clear();
        char c;
        while (::read(out[0], &c, 1) == 1 && c != '\n')
            slave_ += c;
        ::close(out[0]);
        return !slave_.empty();
    }
    // SIGKILL: the simulator dies without tidying up, as a pulled adapter would.
    void Stop(int signal) {
        if (pid_ <= 0)
            return;
        ::kill(pid_, signal);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    const std::string& SlavePath() const { return slave_; }

  private:
    pid_t pid_ = -1;
    std::string slave_;
};

}  // namespace tavik::test
