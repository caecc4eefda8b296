#pragma once
// What a write to a remote modem may do to the radio link it is reached over. A remote modem that
// changes a field the field table marks as the link's (frequencies, air format, power, threshold, its ID,
// its address filters) may no longer hear the local modem, or no longer be found under the ID the window
// uses: the operator is asked before such a write, a restored backup's included.

#include <string>
#include <vector>

#include "core/profile/Profile.h"

namespace tavik::gui {

// The fields the link depends on that written changes against held, one line per field
// ("WorkFreq: 433000 кГц -> 434000 кГц"), in the field table's order; a change between two codes of the
// same meaning too.
std::vector<std::string> LinkCuttingChanges(const Profile& held, const Profile& written);

}  // namespace tavik::gui
