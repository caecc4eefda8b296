// Air journal answers: header and records of any length and content.
#include "core/protocol/Journal.h"

// The static journal keeps its entries between inputs. An input fails if ParseAirJ returns an end
// outside the input, or if any parsed entry has a nonzero je_type[5], je_len[3] or je_flags[11].
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tavik;
    static JournalState journal;
    const uint8_t* end = ParseAirJ(data, journal, size);
    if (end && (end < data || end > data + size))
        __builtin_trap();
    if (end) {
        for (unsigned i = 0; i < journal.ja_count; ++i) {
            const JournalEntry& e = journal.entries[i];
            if (e.je_type[5] != 0 || e.je_len[3] != 0 || e.je_flags[11] != 0)
                __builtin_trap();
        }
    }
    return 0;
}
