/*
 * On this platform the window system always counts as reachable.
 */
#include "gui/app/WindowSystem.h"

namespace tavik::gui {

bool WindowSystemReachable() {
    return true;
}

}  // namespace tavik::gui
