/*
 * Reports firmware-transfer progress on the error stream. Show is called after each accepted block
 * request. On its first call it stamps the clock and block count, and later calls pass the elapsed
 * time and the blocks gained since then to Text. With bar set, one line is redrawn in place and
 * Finish ends it; otherwise a new line is printed only when the percent changes.
 */
#include "cli/UpdateProgressView.h"

#include <cstdio>
#include <string>

#include "cli/CliTexts.h"
#include "core/protocol/ProtocolContext.h"

namespace tavik::cli {

UpdateProgressView::UpdateProgressView(std::ostream& err, Clock& clock, bool bar, uint32_t totalBlocks)
    : err_(err), clock_(clock), bar_(bar), total_(totalBlocks) {}

std::string UpdateProgressView::Text(int percent, uint32_t blocks, uint32_t totalBlocks, int64_t elapsedMs,
                                     uint32_t blocksSinceStart) {
    char text[128];
    int n = std::snprintf(text, sizeof text, cli::Text("%3d%% %u/%u blocks").Format(), percent, blocks,
                          totalBlocks);
    if (elapsedMs > 0 && blocksSinceStart > 0) {
        // The rate is blocks since start times block size per elapsed second. Time left is the
        // remaining blocks at that rate, rounded to whole seconds and printed as minutes:seconds,
        // so 125 s prints "2:05".
        const double bytesPerSecond =
            double(blocksSinceStart) * double(kImageBlockSize) * 1000.0 / double(elapsedMs);
        const uint32_t left = totalBlocks > blocks ? totalBlocks - blocks : 0;
        const long seconds = long(double(left) * double(kImageBlockSize) / bytesPerSecond + 0.5);
        std::snprintf(text + n, sizeof text - std::size_t(n), cli::Text(" %.1f KB/s %ld:%02ld left").Format(),
                      bytesPerSecond / 1024.0, seconds / 60, seconds % 60);
    }
    return text;
}

void UpdateProgressView::Show(int percent, uint32_t blocks) {
    const int64_t now = clock_.NowMs();
    if (startMs_ < 0) {
        // The rate counts from the first accepted request: a resumed transfer starts part-way.
        startMs_ = now;
        startBlocks_ = blocks;
    }
    const std::string text = Text(percent, blocks, total_, now - startMs_, blocks - startBlocks_);
    if (bar_) {
        constexpr int kWidth = 30;
        // Integer division sets the fill; for example, 45% of 30 gives 13 '#' and 17 '.'.
        const int filled = percent * kWidth / 100;
        err_ << "\r[" << std::string(std::size_t(filled), '#')
             << std::string(std::size_t(kWidth - filled), '.') << "] " << text << "   " << std::flush;
        drawn_ = true;
    } else if (percent != lastPercent_) {
        err_ << text << "\n";
    }
    lastPercent_ = percent;
}

void UpdateProgressView::Finish() {
    if (drawn_)
        err_ << "\n";
    drawn_ = false;
}

}  // namespace tavik::cli
