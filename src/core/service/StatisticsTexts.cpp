/*
 * Turns a 30-second run-time count into hours and minutes, and a temperature into indicator
 * colours.
 */
#include "core/service/StatisticsTexts.h"

#include <cstdio>

namespace tavik {

OperatingTime OperatingTimeOf(uint32_t runTime) {
    // Widened before multiplying so the largest count cannot overflow. For example, 125 units give
    // 62 minutes, which is 1 h 2 min.
    const unsigned long long minutes = (unsigned long long)runTime * 30 / 60;
    return {minutes / 60, minutes % 60};
}

std::string OperatingTimeText(uint32_t runTime) {
    const OperatingTime t = OperatingTimeOf(runTime);
    char text[64];
    std::snprintf(text, sizeof text, kOperatingTimeFormat, t.hours, t.minutes);
    return text;
}

TemperatureColours TemperatureIndicator(int t) {
    constexpr Rgb black{0, 0, 0}, white{0xFF, 0xFF, 0xFF};
    // Bounds are inclusive: 10 is light blue, 50 is yellow, 65 is orange and 66 is red.
    if (t <= -10)
        return {{0x2E, 0x30, 0x92}, white};
    if (t <= 10)
        return {{0x88, 0xFF, 0xFF}, black};
    if (t <= 50)
        return {{0xFF, 0xFF, 0x00}, black};
    if (t <= 65)
        return {{0xFF, 0x7F, 0x00}, black};
    return {{0xFF, 0x00, 0x00}, black};
}

}  // namespace tavik
