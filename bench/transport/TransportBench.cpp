// Time per transaction over a serial device against what the line itself needs: the characters of the
// request and of the answer at 6400 characters per second (57600 baud, 9 bits a character). The ratio
// shows what the port adds on top of the wire: polling delays, extra copies, lost wake-ups.
//
//   bench_transport DEVICE [COUNT]

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "common/CountingDevice.h"
#include "core/protocol/Auth.h"
#include "core/protocol/Commands.h"
#include "core/transport/CSerialPort.h"
#include "core/transport/PosixSerialDevice.h"

namespace {

using tavik::bench::CountingDevice;

constexpr double kCharsPerSecond = 6400.0;

int Measure(const char* name, int32_t word, int count, tavik::CSerialPort& port, CountingDevice& device) {
    using Clock = std::chrono::steady_clock;
    double total = 0;
    long requestChars = 0, answerChars = 0;
    for (int i = 0; i < count; ++i) {
        const long w0 = device.written, r0 = device.read;
        const auto start = Clock::now();
        const tavik::WaitResult result = port.Transact(1000, word, false, false);
        total += std::chrono::duration<double>(Clock::now() - start).count();
        if (!result.Answered()) {
            std::fprintf(stderr, "%s: transaction %d ended: %s\n", name, i,
                         tavik::WaitOutcomeName(result.outcome));
            return 1;
        }
        requestChars += device.written - w0;
        answerChars += device.read - r0;
    }
    const double mean = total / count;
    const double request = double(requestChars) / count, answer = double(answerChars) / count;
    const double wire = (request + answer) / kCharsPerSecond;
    std::printf(
        "%-10s %4d x  mean %7.3f ms  wire %7.3f ms (request %.0f + answer %.0f chars)  ratio %.3f  "
        "(answer-only wire %7.3f ms, ratio %.3f)\n",
        name, count, mean * 1e3, wire * 1e3, request, answer, mean / wire, answer / kCharsPerSecond * 1e3,
        mean / (answer / kCharsPerSecond));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_transport DEVICE [COUNT]\n");
        return 2;
    }
    const int count = argc > 2 ? std::atoi(argv[2]) : 200;
    auto ctx = std::make_unique<tavik::ProtocolContext>();
    std::vector<uint8_t> image(tavik::kImageBufferSize);
    tavik::ProtoInit(*ctx, tavik::kNullKey, image.data());
    tavik::PosixSerialDevice posix;
    CountingDevice device(posix);
    tavik::CSerialPort port(*ctx, image.data(), device);
    port.SetDevicePath(argv[1]);
    if (!port.OpenDefault()) {
        std::fprintf(stderr, "cannot open %s\n", argv[1]);
        return 1;
    }
    // Log in first (a modem without a password), so that every measured exchange is one request, one answer.
    if (!port.Transact(1000, tavik::flag::GetHwInfo, false, false).Answered()) {
        std::fprintf(stderr, "no modem on %s\n", argv[1]);
        return 1;
    }
    if (Measure("GetHwInfo", tavik::flag::GetHwInfo, count, port, device) != 0)
        return 1;
    if (Measure("GetProfile", tavik::flag::GetProfile, count, port, device) != 0)
        return 1;
    return 0;
}
