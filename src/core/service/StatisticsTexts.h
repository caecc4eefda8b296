#pragma once
// Texts of the statistics that both the window and the command-line tool show.

#include <cstdint>
#include <string>

namespace tavik {

// run_time in 30-second units as hours and minutes, filled into kOperatingTimeFormat.
inline constexpr char kOperatingTimeFormat[] = "%lluч. %lluм.";
std::string OperatingTimeText(uint32_t runTime);

struct Rgb {
    uint8_t r, g, b;
    bool operator==(const Rgb&) const = default;
};
struct TemperatureColours {
    Rgb fill;
    Rgb text;
};
// The temperature indicator's colours for t degrees Celsius.
TemperatureColours TemperatureIndicator(int t);

}  // namespace tavik
