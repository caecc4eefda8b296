#pragma once
// Every control that a page, a dialog or a test addresses carries two names: an object name that reads
// well in code, and the numeric identifier that the operators' manuals and the tooltips' string table
// use. Both are set in one place so they cannot drift apart.

#include <QWidget>

namespace tavik::gui {

inline constexpr const char* kControlIdProperty = "controlId";

// Sets the object name and the "controlId" property; returns the widget for chaining.
template <class W>
W* Tag(W* widget, const char* objectName, int controlId) {
    widget->setObjectName(QLatin1String(objectName));
    widget->setProperty(kControlIdProperty, controlId);
    return widget;
}

int ControlId(const QWidget* widget);
// The descendant of root nearest to it with the given control identifier, or null.
QWidget* FindControl(const QWidget* root, int controlId);
template <class W>
W* FindControlAs(const QWidget* root, int controlId) {
    return qobject_cast<W*>(FindControl(root, controlId));
}

}  // namespace tavik::gui
