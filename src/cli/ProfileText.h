#pragma once
// The text form lives beside the field table, where the window reaches it too; tavikctl's commands
// keep calling it by their own names.

#include "core/profile/ProfileText.h"

namespace tavik::cli {

using tavik::ApplyAssignments;
using tavik::ChangeLine;
using tavik::ParseProfileText;
using tavik::ProfileExportText;

}  // namespace tavik::cli
