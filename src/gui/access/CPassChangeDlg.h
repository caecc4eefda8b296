#pragma once
// "Изменение пароля доступа...": set, change or remove the modem's password. The current password must
// be typed exactly as the modem has it, and a new one twice.

#include <QDialog>
#include <QRadioButton>
#include <QString>
#include <functional>

namespace tavik::gui {

class PasswordEdit;

class CPassChangeDlg : public QDialog {
    Q_OBJECT
  public:
    enum Id { kCurrentId = 1079, kNewId = 1059, kConfirmId = 1156, kRemoveId = 1152, kChangeId = 1154 };
    enum Choice { kRemove = 0, kChange = 1 };

    // currentPassword: what the caller knows the modem's password to be; empty when it has none.
    explicit CPassChangeDlg(const QString& currentPassword, QWidget* parent = nullptr);

    // After OK.
    Choice Selection() const { return choice_; }
    QString NewPassword() const { return newPassword_; }

    // Where the refusals go; a warning box by default.
    using WarningSink = std::function<void(QWidget* parent, const QString& text)>;
    void SetWarningSink(WarningSink sink) { warn_ = std::move(sink); }

    void accept() override;

  private:
    void UpdateNewEdits();

    QString known_;
    Choice choice_ = kChange;
    QString newPassword_;
    PasswordEdit* current_;
    PasswordEdit* new_;
    PasswordEdit* confirm_;
    QRadioButton* remove_;
    QRadioButton* change_;
    WarningSink warn_;
};

}  // namespace tavik::gui
