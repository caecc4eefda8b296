#pragma once
// Paths that name something other than a regular file, for the tests of everything that reads a file the
// operator names: a named pipe nobody writes to (opening it as a file waits for a writer for ever), a
// folder, and a device. And a guard that turns a reader stuck in the pipe into a failure instead of a
// test run that never ends.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/data/AtomicFile.h"
#include "core/data/TempFolder.h"

namespace tavik {

inline void PrintTo(FileRefusal refusal, std::ostream* os) {
    *os << "FileRefusal " << int(refusal) << " (" << FileRefusalText(refusal) << ")";
}

}  // namespace tavik

namespace tavik::testing {

struct NotAFile {
    const char* name;
    std::string path;
    FileRefusal refusal;
};

// Makes the named pipe in folder; the folder and the device are there already.
inline std::vector<NotAFile> NotAFiles(const TempFolder& folder) {
    const std::string pipe = folder.File("pipe.tvk");
    ::mkfifo(pipe.c_str(), 0600);
    return {{"named_pipe", pipe, FileRefusal::NamedPipe},
            {"folder", folder.Path(), FileRefusal::Folder},
            {"device", "/dev/null", FileRefusal::Device}};
}

// Runs call on its own thread. When it is still running after a time no reader of a refused path comes
// near, whoever is stuck opening the pipe is let go (its writer end opened and closed at once), and the
// call counts as blocked. The result is call's, or nothing when it blocked.
template <typename Call>
auto UnlessItBlocks(const std::string& pipe, Call call) -> std::pair<bool, decltype(call())> {
    auto running = std::async(std::launch::async, std::move(call));
    if (running.wait_for(std::chrono::seconds(10)) == std::future_status::ready)
        return {true, running.get()};
    for (;;) {
        const int writer = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0)
            ::close(writer);
        if (running.wait_for(std::chrono::milliseconds(100)) == std::future_status::ready)
            break;
    }
    return {false, running.get()};
}

// The same guard for a call that must run on this thread (a window's command): from construction on, a
// helper waits for as long as UnlessItBlocks does, then keeps letting go whoever is stuck opening the pipe
// until Stop. Stop says whether it had to.
class PipeRelease {
  public:
    explicit PipeRelease(std::string pipe) : pipe_(std::move(pipe)) {
        helper_ = std::thread([this] {
            std::unique_lock lock(mutex_);
            if (stopped_.wait_for(lock, std::chrono::seconds(10), [this] { return stop_; }))
                return;
            while (!stop_) {
                released_ = true;
                const int writer = ::open(pipe_.c_str(), O_WRONLY | O_NONBLOCK);
                if (writer >= 0)
                    ::close(writer);
                stopped_.wait_for(lock, std::chrono::milliseconds(100), [this] { return stop_; });
            }
        });
    }
    ~PipeRelease() { Stop(); }
    PipeRelease(const PipeRelease&) = delete;
    PipeRelease& operator=(const PipeRelease&) = delete;

    bool Stop() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        stopped_.notify_all();
        if (helper_.joinable())
            helper_.join();
        return released_;
    }

  private:
    std::string pipe_;
    std::mutex mutex_;
    std::condition_variable stopped_;
    bool stop_ = false;
    bool released_ = false;
    std::thread helper_;
};

}  // namespace tavik::testing
