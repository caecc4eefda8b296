#include "gui/controls/ControlTag.h"

#include <QVariant>

namespace tavik::gui {

int ControlId(const QWidget* widget) {
    const QVariant id = widget->property(kControlIdProperty);
    return id.isValid() ? id.toInt() : -1;
}

QWidget* FindControl(const QWidget* root, int controlId) {
    const auto children = root->findChildren<QWidget*>();
    for (QWidget* child : children) {
        if (ControlId(child) == controlId)
            return child;
    }
    return nullptr;
}

}  // namespace tavik::gui
