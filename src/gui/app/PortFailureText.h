#pragma once
// What the window tells the operator about a port that could not be opened: why, and what to do.

#include <QString>
#include <string>

#include "core/transport/OpenFailure.h"

namespace tavik::gui {

// Empty when the failure says nothing (Kind::None).
QString PortFailureText(const std::string& device, const OpenFailure& failure);

}  // namespace tavik::gui
