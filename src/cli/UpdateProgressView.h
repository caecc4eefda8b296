#pragma once
// Progress of a firmware transfer on standard error: a bar that rewrites its line on a terminal
// (percent, blocks, rate, time left), one plain line per new percent otherwise.

#include <cstdint>
#include <ostream>

#include "core/transport/Clock.h"

namespace tavik::cli {

class UpdateProgressView {
  public:
    UpdateProgressView(std::ostream& err, Clock& clock, bool bar, uint32_t totalBlocks);
    // After each accepted block request: the percent and the blocks the modem holds now.
    void Show(int percent, uint32_t blocks);
    // Ends the bar's line.
    void Finish();

    // "45% 912/2048 blocks 5.6 KB/s 0:12 left"; the rate and the time left need two reports.
    static std::string Text(int percent, uint32_t blocks, uint32_t totalBlocks, int64_t elapsedMs,
                            uint32_t blocksSinceStart);

  private:
    std::ostream& err_;
    Clock& clock_;
    bool bar_;
    uint32_t total_;
    int64_t startMs_ = -1;
    uint32_t startBlocks_ = 0;
    int lastPercent_ = -1;
    bool drawn_ = false;
};

}  // namespace tavik::cli
