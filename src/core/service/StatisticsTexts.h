#pragma once
// Texts of the statistics that both the window and the command-line tool show.

#include <cstdint>
#include <string>

namespace tavik {

// run_time in 30-second units as whole hours and the minutes past them.
struct OperatingTime {
    unsigned long long hours = 0;
    unsigned long long minutes = 0;
};
OperatingTime OperatingTimeOf(uint32_t runTime);
// The hours and minutes, in that order, for each front end to fill in its language.
inline constexpr char kOperatingTimeFormat[] = "%lluч. %lluм.";
// The same filled into the Russian format (tavikctl's JSON keeps it so).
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
