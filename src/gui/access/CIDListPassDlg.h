#pragma once
// "Парольдоступа к списку": set, change or remove the controller list's password. The new password is
// typed twice; removing needs nothing typed (the list is open already when this dialog is reached).

#include <QDialog>
#include <QString>

#include "core/transport/Operator.h"

class QRadioButton;

namespace tavik::gui {

class PasswordEdit;

class CIDListPassDlg : public QDialog {
    Q_OBJECT
  public:
    enum Id {
        kRemoveId = 1152,
        kChangeId = 1154,
        kNewId = 1059,
        kConfirmId = 1156,
        kOkId = 1,
        kCancelId = 2
    };
    enum Choice { kRemove = 0, kChange = 1 };

    CIDListPassDlg(bool listProtected, Operator& person, QWidget* parent = nullptr);

    // After OK.
    Choice Selection() const { return choice_; }
    QString NewPassword() const { return newPassword_; }

    void accept() override;

  private:
    void UpdateEdits();

    Operator& person_;
    QRadioButton* remove_;
    QRadioButton* change_;
    PasswordEdit* new_;
    PasswordEdit* confirm_;
    Choice choice_ = kChange;
    QString newPassword_;
};

}  // namespace tavik::gui
