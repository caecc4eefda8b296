#pragma once
// Optional diagnostic trace of frames. Off unless a sink is attached. It carries command names,
// frame texts and sealed bytes, never key material.

#include <cstdarg>
#include <cstdint>
#include <string_view>

namespace tavik {

class TraceSink {
  public:
    virtual ~TraceSink() = default;
    virtual void Write(std::string_view text) = 0;
};

// Milliseconds since local midnight. The generator mixes it into the random block; the trace stamps with it.
class TimeOfDay {
  public:
    virtual ~TimeOfDay() = default;
    virtual uint32_t MillisecondsOfDay() const = 0;
};

// Local time of day from the system clock.
const TimeOfDay& SystemTimeOfDay();

// printf-style, formatted into a stack buffer: no allocation, nothing done without a sink.
void TracePrintf(TraceSink* sink, const char* format, ...) __attribute__((format(printf, 2, 3)));
// "[mm:ss.mmm]" of the given time of day.
void TraceStamp(TraceSink* sink, uint32_t msOfDay);
// Bytes in hexadecimal, 32 a line.
void TraceHex(TraceSink* sink, const uint8_t* data, std::size_t count);

}  // namespace tavik
