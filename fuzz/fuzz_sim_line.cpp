// The simulated modem fed a fuzzed line: whatever arrives, it reads frames, answers or stays silent, and
// never fails. Authentication replies and sealed requests go through the whole receive path.
#include <memory>

#include "sim/ModemLine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tavik;
    auto line = std::make_unique<sim::ModemLine>();
    int64_t now = 0;
    // The input arrives in pieces, as a line delivers it; each piece is answered before the next.
    std::size_t at = 0;
    while (at < size) {
        const std::size_t piece = std::min<std::size_t>(size - at, 1 + data[at] % 97);
        line->Receive(reinterpret_cast<const char*>(data + at), piece, now);
        at += piece;
        now += 5;
        line->Advance(now);
        char out[4096];
        while (line->Available(now) > 0)
            line->Take(out, sizeof out, now);
    }
    now += 2000;
    line->Advance(now);
    return 0;
}
