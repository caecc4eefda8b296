#include "gui/app/StderrTrace.h"

#include <cstdio>

namespace tavik::gui {

void StderrTrace::Write(std::string_view text) {
    // The monitor, the start-up thread and the UI thread may trace; lines must not interleave.
    std::lock_guard<std::mutex> lock(mutex_);
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

}  // namespace tavik::gui
