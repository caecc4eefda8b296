/*
 * Supplies the system time of day and the trace helpers. The helpers format into stack buffers and
 * write to the sink, and each does nothing when the sink is null.
 */
#include "core/protocol/Trace.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>

#include "core/protocol/TextCodec.h"

namespace tavik {
namespace {

class SystemClockTimeOfDay : public TimeOfDay {
  public:
    uint32_t MillisecondsOfDay() const override {
        const auto now = std::chrono::system_clock::now();
        const std::time_t secs = std::chrono::system_clock::to_time_t(now);
        std::tm local{};
        // localtime_r gives the local hour, minute and second, and the milliseconds come from the
        // epoch count. For example, 13:05:07 and 250 ms yield 47107250.
        localtime_r(&secs, &local);
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
        return uint32_t(local.tm_hour) * 3600000u + uint32_t(local.tm_min) * 60000u +
               uint32_t(local.tm_sec) * 1000u + uint32_t(ms);
    }
};

}  // namespace

const TimeOfDay& SystemTimeOfDay() {
    static const SystemClockTimeOfDay clock;
    return clock;
}

void TracePrintf(TraceSink* sink, const char* format, ...) {
    if (!sink)
        return;
    char buffer[512];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    // vsnprintf returns the untruncated length, so a longer message is cut to the 511 characters
    // it actually wrote.
    if (n > 0)
        sink->Write(std::string_view(buffer, std::min<std::size_t>(std::size_t(n), sizeof buffer - 1)));
}

void TraceStamp(TraceSink* sink, uint32_t msOfDay) {
    // Hours are dropped from the stamp, so 47107250 prints as [05:07.250].
    TracePrintf(sink, "[%02u:%02u.%03u]", (msOfDay / 60000u) % 60u, (msOfDay / 1000u) % 60u, msOfDay % 1000u);
}

void TraceHex(TraceSink* sink, const uint8_t* data, std::size_t count) {
    if (!sink)
        return;
    // 32 bytes make 64 digits plus the newline, and the last line holds whatever bytes remain.
    char line[32 * 2 + 2];
    for (std::size_t off = 0; off < count; off += 32) {
        const std::size_t n = std::min<std::size_t>(32, count - off);
        char* end = EncodeHex(line, data + off, n);
        *end++ = '\n';
        sink->Write(std::string_view(line, std::size_t(end - line)));
    }
}

}  // namespace tavik
