#include "cli/InterruptWatch.h"

#include <chrono>

namespace tavik::cli {

InterruptWatch::InterruptWatch(const std::atomic<bool>* interrupted, WakeEvent& wake) {
    if (!interrupted)
        return;
    thread_ = std::thread([this, interrupted, &wake] {
        while (!stop_) {
            if (*interrupted) {
                fired_ = true;
                wake.Set();
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    });
}

InterruptWatch::~InterruptWatch() {
    stop_ = true;
    if (thread_.joinable())
        thread_.join();
}

}  // namespace tavik::cli
