#pragma once
// A masked password entry of at most 16 characters. The modem's keys are made from the password in its
// 8-bit character set (Windows-1251), so a character that set cannot hold is refused as it is typed and
// the operator is told why next to the field; the same password then gives the same key on every system.

#include <QLineEdit>
#include <QValidator>
#include <optional>
#include <string>

namespace tavik {
class Operator;
}

namespace tavik::gui {

// A typed password in the modem's character set, or nothing when a character of it has no place there;
// refusal then gets the message that names the character.
std::optional<std::string> PasswordForModem(const QString& password, QString* refusal = nullptr);
// The same, telling the operator the refusal in a message box.
std::optional<std::string> PasswordForModem(const QString& password, Operator& person);

class PasswordEdit : public QLineEdit {
    Q_OBJECT
  public:
    static constexpr int kMaxLength = 16;

    explicit PasswordEdit(QWidget* parent = nullptr);

    // The message of the last refused character, empty when none was refused since the last change.
    QString LastRefusal() const { return refusal_; }
    // The message for a character that the modem's character set lacks.
    static QString RefusalMessage(const QString& character);

  signals:
    void refused(const QString& message);

  private:
    class Validator;
    void OnRejected();

    Validator* validator_;
    QString refusal_;
};

}  // namespace tavik::gui
