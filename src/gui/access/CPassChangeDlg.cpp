/*
 * Asks for the current password, a choice between removing and changing it, and a new password
 * typed twice. accept() refuses through warn_ when the current password differs from known_, or
 * when changing and the confirmation differs. warn_ shows a warning box unless SetWarningSink
 * replaced it. After OK, Selection() and NewPassword() give the result.
 */
#include "gui/access/CPassChangeDlg.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include "gui/access/AccessTexts.h"
#include "gui/access/PasswordEdit.h"
#include "gui/controls/ControlTag.h"
#include "gui/controls/UiText.h"

namespace tavik::gui {

namespace t = access_text;

CPassChangeDlg::CPassChangeDlg(const QString& currentPassword, QWidget* parent)
    : QDialog(parent), known_(currentPassword) {
    setObjectName(QStringLiteral("passChangeDialog"));
    setProperty(kControlIdProperty, 145);
    setWindowTitle(T(t::kChangeCaption));
    // The default refusal sink: a modal warning box titled with the application caption.
    warn_ = [](QWidget* owner, const QString& text) {
        QMessageBox::warning(owner, t::ApplicationCaption(), text);
    };

    current_ = Tag(new PasswordEdit(this), "currentPasswordEdit", kCurrentId);
    remove_ = Tag(new QRadioButton(T(t::kRemovePassword), this), "removeRadio", kRemoveId);
    change_ = Tag(new QRadioButton(T(t::kChangePassword), this), "changeRadio", kChangeId);
    // The group makes the two radios exclude each other.
    auto* group = new QButtonGroup(this);
    group->addButton(remove_);
    group->addButton(change_);
    new_ = Tag(new PasswordEdit(this), "newPasswordEdit", kNewId);
    confirm_ = Tag(new PasswordEdit(this), "confirmPasswordEdit", kConfirmId);

    auto* buttons = new QDialogButtonBox(this);
    auto* ok =
        Tag(buttons->addButton(T(t::kOk), QDialogButtonBox::AcceptRole), "okButton", 1);
    Tag(buttons->addButton(T(t::kCancel), QDialogButtonBox::RejectRole), "cancelButton", 2);
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &CPassChangeDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CPassChangeDlg::reject);
    connect(remove_, &QRadioButton::toggled, this, &CPassChangeDlg::UpdateNewEdits);

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(T(t::kCurrentPassword), this), 0, 0);
    grid->addWidget(current_, 0, 1);
    grid->addWidget(remove_, 1, 0, 1, 2);
    grid->addWidget(change_, 2, 0, 1, 2);
    grid->addWidget(new QLabel(T(t::kNewPassword), this), 3, 0);
    grid->addWidget(new_, 3, 1);
    grid->addWidget(new QLabel(T(t::kConfirmPassword), this), 4, 0);
    grid->addWidget(confirm_, 4, 1);
    grid->addWidget(buttons, 5, 0, 1, 2);

    // A modem without a password has nothing to remove and nothing to confirm.
    if (known_.isEmpty()) {
        current_->setEnabled(false);
        remove_->setEnabled(false);
    }
    // Change starts checked, and UpdateNewEdits enables the new and confirm edits to match.
    change_->setChecked(true);
    UpdateNewEdits();
}

void CPassChangeDlg::UpdateNewEdits() {
    const bool changing = !remove_->isChecked();
    new_->setEnabled(changing);
    confirm_->setEnabled(changing);
}

void CPassChangeDlg::accept() {
    // The choice is recorded before the checks, so it reflects the last OK press even when that
    // press is refused.
    choice_ = remove_->isChecked() ? kRemove : kChange;
    // The comparison is exact and case-sensitive. For example, with "abc" known, typing "ABC" is
    // refused and the dialog stays open.
    if (current_->text() != known_) {
        warn_(this, T(t::kWrongCurrent));
        return;
    }
    newPassword_ = new_->text();
    // When removing, the confirmation is not compared. When changing, new "x" with confirm "y" is
    // refused with the mismatch text.
    if (choice_ == kChange && confirm_->text() != newPassword_) {
        warn_(this, T(t::kMismatch));
        return;
    }
    QDialog::accept();
}

}  // namespace tavik::gui
