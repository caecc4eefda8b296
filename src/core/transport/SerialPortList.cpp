/*
 * Pulls a COM port number out of text such as a Windows friendly name, scanning from the end so
 * that the last "COM<digits>" wins.
 */
#include "core/transport/SerialPortList.h"

#include <cctype>

namespace tavik {

int ComNumber(const std::string& name) {
    // The last "COM<digits>" in the text: a friendly name ends with it in parentheses.
    for (std::size_t at = name.size(); at-- > 0;) {
        // At least one character must follow "COM", so a "COM" at the very end is passed over.
        if (at + 3 >= name.size())
            continue;
        if (std::toupper(static_cast<unsigned char>(name[at])) != 'C' ||
            std::toupper(static_cast<unsigned char>(name[at + 1])) != 'O' ||
            std::toupper(static_cast<unsigned char>(name[at + 2])) != 'M')
            continue;
        int number = 0;
        std::size_t i = at + 3;
        for (; i < name.size() && std::isdigit(static_cast<unsigned char>(name[i])); ++i) {
            number = number * 10 + (name[i] - '0');
            // A run of digits above 255 makes the whole result 0; earlier matches are not tried.
            if (number > 255)
                return 0;
        }
        // "COM" with no digit after it ("COMx") moves on to an earlier match. "USB Serial Port
        // (COM5)" gives 5.
        if (i > at + 3)
            return number;
    }
    return 0;
}

}  // namespace tavik
