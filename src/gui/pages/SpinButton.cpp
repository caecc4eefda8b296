/*
 * Stacks two 18 x 11 arrow tool buttons in a zero-margin column; a click on the up arrow emits
 * stepped(+1), and a click on the down arrow emits stepped(-1).
 */
#include "gui/pages/SpinButton.h"

#include <QVBoxLayout>

namespace tavik::gui {

SpinButton::SpinButton(QWidget* parent) : QWidget(parent) {
    up_ = new QToolButton(this);
    down_ = new QToolButton(this);
    up_->setObjectName(QStringLiteral("upArrow"));
    down_->setObjectName(QStringLiteral("downArrow"));
    up_->setArrowType(Qt::UpArrow);
    down_->setArrowType(Qt::DownArrow);
    for (QToolButton* b : {up_, down_}) {
        // Held down, an arrow keeps stepping, as a spin button does.
        b->setAutoRepeat(true);
        // Without focus, the arrows leave the keyboard focus in the field they step.
        b->setFocusPolicy(Qt::NoFocus);
        b->setFixedSize(18, 11);
    }
    connect(up_, &QToolButton::clicked, this, [this] { emit stepped(+1); });
    connect(down_, &QToolButton::clicked, this, [this] { emit stepped(-1); });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(up_);
    layout->addWidget(down_);
    // The fixed size policy keeps the pair at its buttons' size in any layout.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

}  // namespace tavik::gui
