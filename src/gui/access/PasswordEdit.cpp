#include "gui/access/PasswordEdit.h"
#include "gui/controls/UiText.h"

#include <QToolTip>

#include "core/protocol/Cp1251.h"
#include "core/transport/SerialTexts.h"

namespace tavik::gui {

// Accepts a text only when every character has a place in Windows-1251; remembers the first one that
// has not, for the message.
class PasswordEdit::Validator : public QValidator {
  public:
    using QValidator::QValidator;
    QString badChar;

    State validate(QString& input, int&) const override {
        std::string bad;
        auto* self = const_cast<Validator*>(this);
        if (Utf8ToCp1251(input.toStdString(), &bad)) {
            self->badChar.clear();
            return Acceptable;
        }
        self->badChar = QString::fromStdString(bad);
        return Invalid;
    }
};

PasswordEdit::PasswordEdit(QWidget* parent) : QLineEdit(parent), validator_(new Validator(this)) {
    setEchoMode(QLineEdit::Password);
    setMaxLength(kMaxLength);
    setValidator(validator_);
    connect(this, &QLineEdit::inputRejected, this, &PasswordEdit::OnRejected);
    connect(this, &QLineEdit::textChanged, this, [this] { refusal_.clear(); });
}

QString PasswordEdit::RefusalMessage(const QString& character) {
    return TFormat(serial_text::kPasswordCharacterFormat, character.toUtf8().constData());
}

void PasswordEdit::OnRejected() {
    // The length limit rejects keys too; only a refused character is worth a word.
    if (validator_->badChar.isEmpty())
        return;
    refusal_ = RefusalMessage(validator_->badChar);
    validator_->badChar.clear();
    QToolTip::showText(mapToGlobal(QPoint(0, height())), refusal_, this);
    emit refused(refusal_);
}

}  // namespace tavik::gui
