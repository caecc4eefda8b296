#pragma once
// An edit that takes only the characters it is told to, moves on to the next field when the operator
// types the next-field character (so an address can be typed as "12.34" across fields), and can refuse a
// hexadecimal ID that would become a broadcast address while it is being typed.
//
// Whatever way the operator enters text (typing, pasting by key, menu or middle button, dropping) it
// meets the same rules, character by character. Text the program sets (a value read from the modem or
// a file) is shown as it stands.

#include <QLineEdit>
#include <QMenu>
#include <QString>

namespace tavik::gui {

class CAutoEdit : public QLineEdit {
    Q_OBJECT
  public:
    explicit CAutoEdit(QWidget* parent = nullptr);

    // Only these characters may be typed; an empty text allows all.
    void SetAllowedChars(const QString& allowed);
    // Refuses an upper-case "F" that would give a two- or four-digit ID with FF in either byte.
    void EnableIdCheck(bool on = true);
    void SetNextFieldChar(QChar c) { nextField_ = c; }
    // Typed letters are shown in upper case.
    void SetUpperCase(bool on) { upperCase_ = on; }
    // The edit's context menu, whose paste goes through the rules (the caller owns it).
    QMenu* CreateContextMenu();
    // Enters the text at the caret as if its characters were typed one by one; the next-field character
    // and control characters are skipped, refused characters dropped with one beep for the lot.
    void InsertAsTyped(const QString& text);

  signals:
    // A typed character was refused with the system beep.
    void beeped();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    enum class Typed { Inserted, Refused, Dropped };
    // One character as typed: inserted, refused (with a beep by the caller) or dropped silently.
    Typed TypeCharacter(QChar c);
    bool RefusedById(QChar typed) const;
    void Beep();

    QChar nextField_ = QLatin1Char('.');
    QString allowed_;
    bool idCheck_ = false;
    bool upperCase_ = false;
};

}  // namespace tavik::gui
