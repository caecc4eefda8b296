// The settings file: any bytes read without harm, and the file settles after one save: what a later start
// reads and saves again is the same text (a first save may empty a text the file cannot carry, which the
// next start then reads as its default).
#include <string>

#include "core/data/Settings.h"

namespace {

std::string SaveAndRead(const std::string& text) {
    using namespace tavik;
    return SettingsText(
        SettingsFromBytes(reinterpret_cast<const uint8_t*>(text.data()), text.size(), "/folder/tvk.prg"));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tavik;
    const std::string first = SettingsText(SettingsFromBytes(data, size, "/folder/tvk.prg"));
    const std::string second = SaveAndRead(first);
    if (SaveAndRead(second) != second)
        __builtin_trap();
    return 0;
}
