/*
 * Reports a window system as reachable when any one of the three environment variables below is
 * set and not empty.
 */
#include <QtGlobal>

#include "gui/app/WindowSystem.h"

namespace tavik::gui {

bool WindowSystemReachable() {
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

}  // namespace tavik::gui
