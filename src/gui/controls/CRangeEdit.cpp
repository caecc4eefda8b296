/*
 * Keeps a decimal line edit within a range in two stages. keyPressEvent can refuse printable
 * non-digit keys as they are typed. OnTextChanged runs on every text change, strips leading
 * characters, and puts back the last in-range value when the text is unreadable or out of range.
 * last_ holds that value, and -1 stands for an empty field.
 */
#include "gui/controls/CRangeEdit.h"

#include <QApplication>
#include <QKeyEvent>

namespace tavik::gui {

CRangeEdit::CRangeEdit(QWidget* parent) : QLineEdit(parent) {
    // textChanged also follows programmatic changes, so a loaded value obeys the same rules as a typed one.
    connect(this, &QLineEdit::textChanged, this, &CRangeEdit::OnTextChanged);
}

void CRangeEdit::SetRange(int minimum, int maximum) {
    min_ = minimum;
    max_ = maximum;
    last_ = minimum;
}

void CRangeEdit::Beep() {
    QApplication::beep();
    emit beeped();
}

void CRangeEdit::keyPressEvent(QKeyEvent* event) {
    const QString typed = event->text();
    // Ctrl and Alt combinations pass through so shortcuts such as paste still work; pasted text is
    // then checked by OnTextChanged.
    if (digitsOnly_ && typed.size() == 1 && typed[0].isPrint() && !typed[0].isDigit() &&
        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        Beep();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void CRangeEdit::OnTextChanged() {
    if (adjusting_)
        return;
    // The setText calls below emit textChanged again; adjusting_ makes that nested call return at
    // once.
    adjusting_ = true;
    QString current = text();
    if (current.size() > 1) {
        // "05" and the like: the value starts at the first significant digit.
        qsizetype first = -1;
        for (qsizetype i = 0; i < current.size(); ++i) {
            if (current[i] >= QLatin1Char('1') && current[i] <= QLatin1Char('9')) {
                first = i;
                break;
            }
        }
        // Examples: "007" becomes "7", "000" becomes "0", and "-5" becomes "5", because the minus
        // sign counts as a leading character.
        const QString trimmed = first < 0 ? QStringLiteral("0") : current.mid(first);
        if (trimmed != current) {
            setText(trimmed);
            // After trimming, the caret is moved to the start.
            setCursorPosition(0);
            current = trimmed;
        }
    }
    if (current.isEmpty()) {
        last_ = -1;
    } else {
        bool ok = false;
        const qlonglong value = current.toLongLong(&ok);
        if (!ok || value < min_ || value > max_) {
            // Example with range 0..100 and last_ 42: typing a third digit to give "425" restores
            // "42" with the caret at the end and beeps. If the field was last empty, it is cleared
            // instead.
            setText(last_ == -1 ? QString() : QString::number(last_));
            setCursorPosition(int(text().size()));
            Beep();
        } else {
            last_ = int(value);
        }
    }
    adjusting_ = false;
}

}  // namespace tavik::gui
