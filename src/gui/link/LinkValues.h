#pragma once
// What the link worker hands back to the window: plain values, copied off the worker's thread, so the
// window never reads the session while a job runs.

#include <optional>

#include "core/profile/Profile.h"
#include "core/session/ModemSession.h"

namespace tavik::gui {

// Who a job is for. An operator's job makes the window busy (wait cursor, no modem commands) until its
// result is delivered; a background job (the start dialog's search, a following reader) does not.
enum class JobKind { Operator, Background };

// A read of the modem's profile. profile holds a record only when the modem's profile arrived: a failed
// read never passes a zeroed or stale record off as the modem's.
struct ProfileRead {
    LinkResult result;
    std::optional<Profile> profile;
    // The link monitor's own read of a modem that answers again after it was silent.
    bool byMonitor = false;
};

// A write of the profile, which always starts from what the modem holds.
struct ProfileWrite {
    enum class Outcome {
        Written,      // the modem took the record
        ReadFailed,   // the modem's profile could not be fetched: nothing merged, nothing sent
        Invalid,      // a page reported an invalid value: nothing sent
        WriteFailed,  // the record was sent and not taken
        Cancelled,    // the worker stopped before the pages could lay their values over the record
    };
    Outcome outcome = Outcome::ReadFailed;
    LinkResult result;              // of the read when it failed, else of the write
    std::optional<Profile> record;  // the merged record, whenever the pages accepted their values
    std::optional<Profile> held;    // what the modem held before, whenever it was read
};

}  // namespace tavik::gui
