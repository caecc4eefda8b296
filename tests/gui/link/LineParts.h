#pragma once
// What the link worker's and the window's tests put between the port and the simulated modem, and how
// they watch and pace it: a switchable line that can be held in the middle of a transaction, a counter of
// requests and answers by command, and the gate of the monitor's pause.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "core/protocol/Trace.h"
#include "core/transport/Clock.h"
#include "core/transport/ForwardingDevice.h"
#include "core/transport/WakeEvent.h"

namespace tavik::gui::test {

// A power switch between the port and the modem: switched off, what is written is lost and nothing
// comes back, and a wait runs its whole time-out (on the virtual clock). The line can also be held: the
// next wait for an answer (or, asked so, the next request before it goes out) then blocks in real time
// until it is let go, so a test can act while a transaction is inside it.
class TestLine final : public ForwardingDevice {
  public:
    TestLine(SerialDevice& inner, VirtualClock& clock) : ForwardingDevice(inner), clock_(clock) {}

    std::atomic<bool> off{false};
    std::atomic<int> opens{0};  // every attempt, whether it succeeds or not

    bool Open(const std::string& name) override {
        ++opens;
        return Inner().Open(name);
    }
    long Write(const char* data, std::size_t count) override {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            writers_.insert(std::this_thread::get_id());
            if (holding_ && holdWrites_)
                HeldHere(lock);
        }
        if (off)
            return Inner().IsOpen() ? long(count) : -1;
        return Inner().Write(data, count);
    }
    Status Query() override { return off ? Status{} : Inner().Query(); }
    long Read(char* out, std::size_t capacity) override { return off ? 0 : Inner().Read(out, capacity); }
    Wait WaitReadable(int64_t timeoutMs) override {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            if (holding_ && !holdWrites_)
                HeldHere(lock);
        }
        if (!off)
            return Inner().WaitReadable(timeoutMs);
        clock_.Advance(timeoutMs);
        return Wait::Timeout;
    }

    void Hold(bool writes = false) {
        std::lock_guard<std::mutex> lock(mutex_);
        holding_ = true;
        holdWrites_ = writes;
    }
    void Release() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            holding_ = false;
        }
        changed_.notify_all();
    }
    // Waits, without touching the UI thread's events, until a transaction is stuck in the held line.
    bool WaitUntilHeld() {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(5), [this] { return held_ > 0; });
    }
    bool Held() {
        std::lock_guard<std::mutex> lock(mutex_);
        return held_ > 0;
    }
    std::set<std::thread::id> Writers() {
        std::lock_guard<std::mutex> lock(mutex_);
        return writers_;
    }

  private:
    // A bounded hold: a transaction on the test's own thread would otherwise hang the test.
    void HeldHere(std::unique_lock<std::mutex>& lock) {
        ++held_;
        changed_.notify_all();
        changed_.wait_for(lock, std::chrono::seconds(10), [this] { return !holding_; });
        --held_;
    }

    VirtualClock& clock_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool holding_ = false;
    bool holdWrites_ = false;
    int held_ = 0;
    std::set<std::thread::id> writers_;
};

// Counts, by command, the requests built ("c:") and the answers parsed ("p:").
class CommandCounter final : public TraceSink {
  public:
    void Write(std::string_view text) override {
        std::lock_guard<std::mutex> lock(mutex_);
        text_.append(text);
    }
    int Requests(const std::string& command) { return Count("c:" + command + " "); }
    int Answers(const std::string& command) { return Count("p:" + command + " "); }
    std::string Text() {
        std::lock_guard<std::mutex> lock(mutex_);
        return text_;
    }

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

// The monitor's pause: the worker arrives and waits until the test lets one poll go, or until it is
// woken (a job, a stop), which is what a real pause does too.
class PollGate {
  public:
    explicit PollGate(VirtualClock& clock) : clock_(clock) {}

    bool Wait(WakeEvent& wake, int64_t ms) {
        std::unique_lock<std::mutex> lock(mutex_);
        ++arrivals_;
        changed_.notify_all();
        while (!wake.IsSet() && releases_ == 0)
            changed_.wait_for(lock, std::chrono::milliseconds(1));
        if (wake.IsSet())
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

}  // namespace tavik::gui::test
