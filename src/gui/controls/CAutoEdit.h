#pragma once
// An edit that takes only the characters it is told to, moves on to the next field when the operator
// types the next-field character (so an address can be typed as "12.34" across fields), and can refuse a
// hexadecimal ID that would become a broadcast address while it is being typed.

#include <QLineEdit>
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

  signals:
    // A typed character was refused with the system beep.
    void beeped();

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    bool RefusedById(QChar typed) const;

    QChar nextField_ = QLatin1Char('.');
    QString allowed_;
    bool idCheck_ = false;
    bool upperCase_ = false;
};

}  // namespace tavik::gui
