#pragma once
// Counts the characters that cross a serial device each way, for the wire-time floors of the benchmarks.

#include <atomic>

#include "core/transport/ForwardingDevice.h"

namespace tavik::bench {

class CountingDevice final : public ForwardingDevice {
  public:
    explicit CountingDevice(SerialDevice& inner) : ForwardingDevice(inner) {}
    std::atomic<long> written{0};
    std::atomic<long> read{0};

    long Write(const char* data, std::size_t count) override {
        const long n = Inner().Write(data, count);
        if (n > 0)
            written += n;
        return n;
    }
    long Read(char* out, std::size_t capacity) override {
        const long n = Inner().Read(out, capacity);
        if (n > 0)
            read += n;
        return n;
    }
};

}  // namespace tavik::bench
