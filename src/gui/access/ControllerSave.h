#pragma once
// Every change of the controller list is saved at once. A save that fails leaves the change in memory
// only: the operator is told so, with the file and the reason, so that nobody believes the list on disk
// holds it (the next successful save writes it).

#include <QString>

#include "core/access/ControllerList.h"
#include "core/transport/Operator.h"

namespace tavik::gui {

// Saves list; false, after telling person, when the file could not be written.
bool SaveControllerList(const ControllerList& list, Operator& person);
// The text shown for a failed save.
QString ControllerSaveFailureText(const ControllerList& list, const FileResult& result);

}  // namespace tavik::gui
