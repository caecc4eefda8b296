/*
 * Holds a line edit's Text and Base palette roles at chosen colours, or at the system button text
 * and face colours when none is set. Apply writes both colours into the active, inactive and
 * disabled groups, so they also hold when the edit is disabled or its window is inactive.
 */
#include "gui/controls/CColorEdit.h"

#include <QApplication>
#include <QEvent>
#include <QPalette>

namespace tavik::gui {

CColorEdit::CColorEdit(QWidget* parent) : QLineEdit(parent) {
    Apply();
}

void CColorEdit::SetTextColour(const QColor& colour) {
    textIsSystem_ = !colour.isValid();
    text_ = colour;
    Apply();
}

void CColorEdit::SetBackColour(const QColor& colour) {
    backIsSystem_ = !colour.isValid();
    back_ = colour;
    Apply();
}

void CColorEdit::Apply() {
    // System colours are looked up when applied, so a change of the desktop's scheme is followed.
    const QPalette system = QApplication::palette(this);
    // Only a colour that was left unset is refreshed from the system palette; a chosen one is
    // kept.
    if (textIsSystem_)
        text_ = system.color(QPalette::ButtonText);
    if (backIsSystem_)
        back_ = system.color(QPalette::Button);
    // applying_ stays raised around setPalette, so changeEvent does not call Apply again while
    // Apply is running.
    applying_ = true;
    QPalette p = palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(group, QPalette::Text, text_);
        p.setColor(group, QPalette::Base, back_);
    }
    setPalette(p);
    applying_ = false;
    update();
}

void CColorEdit::changeEvent(QEvent* event) {
    QLineEdit::changeEvent(event);
    // An application-wide palette change re-reads the system colours for any colour left unset.
    if (event->type() == QEvent::ApplicationPaletteChange && !applying_)
        Apply();
}

}  // namespace tavik::gui
