#pragma once
// Whether the window can be shown at all, asked before the toolkit starts (which would abort without
// one): the one question about the desktop whose answer depends on the system the program runs on.

namespace tavik::gui {

// True when a window system can be reached: on Linux a display or a platform chosen explicitly
// (QT_QPA_PLATFORM); on Windows always, the desktop is part of the system.
bool WindowSystemReachable();

}  // namespace tavik::gui
