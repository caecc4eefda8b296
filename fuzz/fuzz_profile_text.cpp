// The text form behind profile import: any text reads without harm; what it gives exports and imports
// back to the same record; and any record exports and imports back byte for byte.
#include <cstring>
#include <string>
#include <string_view>

#include "cli/ProfileText.h"
#include "core/profile/Profile.h"

namespace {

bool SameRecord(const tavik::Profile& a, const tavik::Profile& b) {
    uint8_t x[tavik::kProfileHostSize], y[tavik::kProfileHostSize];
    tavik::ProfileToHost(a, x);
    tavik::ProfileToHost(b, y);
    return std::memcmp(x, y, sizeof x) == 0;
}

void RoundTrip(const tavik::Profile& p) {
    tavik::Profile back{};
    tavik::ProfileError error;
    if (!tavik::cli::ParseProfileText(tavik::cli::ProfileExportText(p), nullptr, back, error) ||
        !SameRecord(p, back))
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tavik;
    Profile base{};
    SetDefaultProfile(base, 0x0123, int16_t(0x9C30), int16_t(0x9C30));
    if (size >= kProfileHostSize) {
        Profile any{};
        if (ProfileFromHost(data, kProfileHostSize, any))
            RoundTrip(any);
    }
    Profile out{};
    tavik::ProfileError error;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (cli::ParseProfileText(text, &base, out, error))
        RoundTrip(out);
    return 0;
}
