#pragma once
// Operator input for the window suites.

#include <QAbstractButton>
#include <QKeyEvent>
#include <QTest>

namespace tavik::gui::test {

// Types any text into a widget as key events. QTest::keyClicks maps characters to keys through ASCII
// only; Cyrillic and other characters are sent as key events that carry their text, as a keyboard
// layout would deliver them.
inline void TypeText(QWidget* widget, const QString& text) {
    for (QChar c : text) {
        if (c.unicode() < 0x80) {
            QTest::keyClicks(widget, QString(c));
        } else {
            QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
}

// Clicks a button where its caption starts: a check box or radio button stretched by its layout
// takes clicks only on its indicator and caption, not in the middle of its cell.
inline void Click(QAbstractButton* button) {
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(6, button->height() / 2));
}

}  // namespace tavik::gui::test
