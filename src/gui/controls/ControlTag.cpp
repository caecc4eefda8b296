#include "gui/controls/ControlTag.h"

#include <QVariant>

namespace tavik::gui {

int ControlId(const QWidget* widget) {
    const QVariant id = widget->property(kControlIdProperty);
    return id.isValid() ? id.toInt() : -1;
}

QWidget* FindControl(const QWidget* root, int controlId) {
    // Nearest first: the pages of a window reuse identifiers of the window's own controls (each
    // template numbers its controls on its own), and the window's own control is the one meant.
    QList<QWidget*> level = root->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    while (!level.isEmpty()) {
        QList<QWidget*> next;
        for (QWidget* child : level) {
            if (ControlId(child) == controlId)
                return child;
            next += child->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        }
        level = std::move(next);
    }
    return nullptr;
}

}  // namespace tavik::gui
