#pragma once
// The one check of a profile write in the window, the same rule tavikctl holds a write to: the fields it
// changes are judged by the profile's field table (ranges, the frequency bands, a broadcast MYID, a TxFreq
// apart from WorkFreq), and a refusal names them so that the operator can correct them; a working
// frequency in another band than the modem's is written only when the operator confirms it.

#include "core/profile/Profile.h"
#include "core/transport/Operator.h"

namespace tavik::gui {

enum class WriteCheck {
    Go,        // nothing to refuse, and any change of band confirmed
    Refused,   // the refused fields were named
    Declined,  // the operator kept the band
};

// held: what the modem holds now; written: what would be sent. Runs on the UI thread.
WriteCheck CheckProfileWrite(Operator& person, const Profile& held, const Profile& written);

}  // namespace tavik::gui
