// The settings file: any bytes read without harm, and what is written from them reads back to the same
// text (a save never drifts from one start to the next).
#include <string>

#include "core/data/Settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tavik;
    const Settings first = SettingsFromBytes(data, size, "/folder/tvk.prg");
    const std::string written = SettingsText(first);
    const Settings second =
        SettingsFromBytes(reinterpret_cast<const uint8_t*>(written.data()), written.size(), "/folder/tvk.prg");
    if (SettingsText(second) != written)
        __builtin_trap();
    return 0;
}
