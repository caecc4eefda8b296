/*
 * Checks password text against Windows-1251. The two free functions report the first character
 * that set lacks, either into a QString or to the operator. The edit installs a Validator that
 * runs the same conversion on every edit. When Qt rejects input, OnRejected takes the validator's
 * message, shows it in a tooltip under the field and emits refused. Any change to the text clears
 * the last refusal.
 */
#include "gui/access/PasswordEdit.h"
#include "gui/controls/UiText.h"

#include <QToolTip>

#include "core/protocol/Cp1251.h"
#include "core/transport/Operator.h"
#include "core/transport/SerialTexts.h"

namespace tavik::gui {

// Converts the password to Windows-1251. When a character cannot be converted, bad receives it and
// refusal, if given, gets the message naming it.
std::optional<std::string> PasswordForModem(const QString& password, QString* refusal) {
    std::string bad;
    std::optional<std::string> converted = Utf8ToCp1251(password.toStdString(), &bad);
    if (!converted && refusal)
        *refusal = PasswordEdit::RefusalMessage(QString::fromStdString(bad));
    return converted;
}

// Wraps the first overload and shows any refusal to the operator as an error message.
std::optional<std::string> PasswordForModem(const QString& password, Operator& person) {
    QString refusal;
    std::optional<std::string> converted = PasswordForModem(password, &refusal);
    if (!converted)
        person.ShowMessage(refusal.toStdString(), "", MessageIcon::Error);
    return converted;
}

// Accepts a text only when every character has a place in Windows-1251; remembers the message for the
// first one that has not.
class PasswordEdit::Validator : public QValidator {
  public:
    using QValidator::QValidator;
    QString refusal;

    State validate(QString& input, int&) const override {
        // validate() is const, but it must leave the message for OnRejected, so it writes through
        // a const_cast.
        auto* self = const_cast<Validator*>(this);
        // Cleared first, so input that is accepted leaves no stale message behind.
        self->refusal.clear();
        return PasswordForModem(input, &self->refusal) ? Acceptable : Invalid;
    }
};

PasswordEdit::PasswordEdit(QWidget* parent) : QLineEdit(parent), validator_(new Validator(this)) {
    setEchoMode(QLineEdit::Password);
    setMaxLength(kMaxLength);
    setValidator(validator_);
    connect(this, &QLineEdit::inputRejected, this, &PasswordEdit::OnRejected);
    // Ties LastRefusal() to "since the last change": each change of the text empties it.
    connect(this, &QLineEdit::textChanged, this, [this] { refusal_.clear(); });
}

QString PasswordEdit::RefusalMessage(const QString& character) {
    return TFormat(serial_text::kPasswordCharacterFormat, character.toUtf8().constData());
}

void PasswordEdit::OnRejected() {
    // The length limit rejects keys too; only a refused character is worth a word.
    if (validator_->refusal.isEmpty())
        return;
    refusal_ = validator_->refusal;
    // Cleared so that a later rejection by the length limit is not mistaken for this refusal.
    validator_->refusal.clear();
    // The tooltip appears at the field's bottom-left corner, mapped to screen coordinates.
    QToolTip::showText(mapToGlobal(QPoint(0, height())), refusal_, this);
    emit refused(refusal_);
}

}  // namespace tavik::gui
