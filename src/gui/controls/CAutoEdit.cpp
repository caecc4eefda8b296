#include "gui/controls/CAutoEdit.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>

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

void CAutoEdit::Beep() {
    QApplication::beep();
    emit beeped();
}

CAutoEdit::Typed CAutoEdit::TypeCharacter(QChar c) {
    if (!allowed_.isEmpty() && !allowed_.contains(c))
        return Typed::Refused;
    if (RefusedById(c))
        return Typed::Dropped;
    // A full field takes no more, as with typing; a selection is replaced.
    if (!hasSelectedText() && maxLength() > 0 && text().size() >= maxLength())
        return Typed::Dropped;
    insert(QString(upperCase_ ? c.toUpper() : c));
    return Typed::Inserted;
}

void CAutoEdit::InsertAsTyped(const QString& text) {
    if (isReadOnly())
        return;
    bool refused = false;
    for (QChar c : text) {
        // The next-field character separates fields only when typed; in entered text it is skipped, as
        // are line ends and other control characters.
        if (c == nextField_ || !c.isPrint())
            continue;
        refused = TypeCharacter(c) == Typed::Refused || refused;
    }
    if (refused)
        Beep();
}

void CAutoEdit::keyPressEvent(QKeyEvent* event) {
    if (event == QKeySequence::Paste) {
        InsertAsTyped(QGuiApplication::clipboard()->text());
        event->accept();
        return;
    }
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
        Beep();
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

QMenu* CAutoEdit::CreateContextMenu() {
    QMenu* menu = createStandardContextMenu();
    // The standard menu names its items only by their (translated) texts.
    const QString pasteText = QCoreApplication::translate("QLineEdit", "&Paste");
    for (QAction* action : menu->actions()) {
        if (action->objectName() == QStringLiteral("edit-paste") || action->text().startsWith(pasteText)) {
            action->setObjectName(QStringLiteral("edit-paste"));
            disconnect(action, &QAction::triggered, nullptr, nullptr);
            connect(action, &QAction::triggered, this,
                    [this] { InsertAsTyped(QGuiApplication::clipboard()->text()); });
        }
    }
    return menu;
}

void CAutoEdit::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = CreateContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void CAutoEdit::mouseReleaseEvent(QMouseEvent* event) {
    // The middle button pastes the selection of the window system where there is one.
    if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection() &&
        !isReadOnly()) {
        deselect();
        setCursorPosition(cursorPositionAt(event->position().toPoint()));
        InsertAsTyped(QGuiApplication::clipboard()->text(QClipboard::Selection));
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void CAutoEdit::dragEnterEvent(QDragEnterEvent* event) {
    dragMoveEvent(event);
}

void CAutoEdit::dragMoveEvent(QDragMoveEvent* event) {
    if (!isReadOnly() && event->mimeData()->hasText())
        event->acceptProposedAction();
    else
        event->ignore();
}

void CAutoEdit::dropEvent(QDropEvent* event) {
    if (isReadOnly() || !event->mimeData()->hasText()) {
        event->ignore();
        return;
    }
    int at = cursorPositionAt(event->position().toPoint());
    // Text moved within the field leaves its old place first.
    if (event->source() == this && event->dropAction() == Qt::MoveAction && hasSelectedText()) {
        const int start = selectionStart();
        const int length = selectedText().size();
        if (at >= start && at <= start + length) {
            event->ignore();
            return;
        }
        del();
        if (at > start)
            at -= length;
    }
    deselect();
    setCursorPosition(at);
    InsertAsTyped(event->mimeData()->text());
    event->acceptProposedAction();
}

}  // namespace tavik::gui
