#include "gui/controls/CAutoEdit.h"

#include <QApplication>
#include <QKeyEvent>

namespace tavik::gui {

CAutoEdit::CAutoEdit(QWidget* parent) : QLineEdit(parent) {}

void CAutoEdit::SetAllowedChars(const QString& allowed) {
    allowed_ = allowed;
}

void CAutoEdit::EnableIdCheck(bool on) {
    idCheck_ = on;
}

bool CAutoEdit::RefusedById(QChar typed) const {
    // Only the upper-case letter completes a broadcast byte as the operator types it; the check looks at
    // the text as it would read with the letter appended, wherever the caret is.
    if (!idCheck_ || typed != QLatin1Char('F'))
        return false;
    const QString candidate = text() + typed;
    if (candidate.size() != 2 && candidate.size() != 4)
        return false;
    bool ok = false;
    const uint value = candidate.toUInt(&ok, 16);
    if (!ok)
        return false;
    return (value & 0xFF) == 0xFF || ((value >> 8) & 0xFF) == 0xFF;
}

void CAutoEdit::keyPressEvent(QKeyEvent* event) {
    const QString typed = event->text();
    const bool printable = typed.size() == 1 && typed[0].isPrint() &&
                           !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (!printable) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    const QChar c = typed[0];
    if (c == nextField_) {
        focusNextChild();
        event->accept();
        return;
    }
    if (!allowed_.isEmpty() && !allowed_.contains(c)) {
        QApplication::beep();
        emit beeped();
        event->accept();
        return;
    }
    if (RefusedById(c)) {
        event->accept();
        return;
    }
    if (upperCase_ && c.toUpper() != c) {
        insert(QString(c.toUpper()));
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

}  // namespace tavik::gui
