/*
 * A radio choice between removing the list's password and changing it, with two masked edits for
 * the new one. accept() stores the choice and the new text for Selection() and NewPassword(). When
 * the two edits differ, accept() tells the operator through person_ and keeps the dialog open.
 */
#include "gui/access/CIDListPassDlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "gui/access/AccessTexts.h"
#include "gui/access/PasswordEdit.h"
#include "gui/controls/ControlTag.h"
#include "gui/controls/UiText.h"

namespace tavik::gui {

namespace t = access_text;

CIDListPassDlg::CIDListPassDlg(bool listProtected, Operator& person, QWidget* parent)
    : QDialog(parent), person_(person) {
    Tag(this, "idListPassDialog", 167);
    setWindowTitle(T(t::kListPassCaption));
    remove_ = Tag(new QRadioButton(T(t::kRemovePassword), this), "removeRadio", kRemoveId);
    change_ = Tag(new QRadioButton(T(t::kChangePassword), this), "changeRadio", kChangeId);
    new_ = Tag(new PasswordEdit(this), "newEdit", kNewId);
    confirm_ = Tag(new PasswordEdit(this), "confirmEdit", kConfirmId);
    auto* buttons = new QDialogButtonBox(this);
    auto* ok =
        Tag(buttons->addButton(T(t::kOk), QDialogButtonBox::AcceptRole), "okButton", kOkId);
    Tag(buttons->addButton(T(t::kCancel), QDialogButtonBox::RejectRole), "cancelButton",
        kCancelId);
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &CIDListPassDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CIDListPassDlg::reject);

    auto* form = new QFormLayout;
    form->addRow(T(t::kNewPassword), new_);
    form->addRow(T(t::kConfirmPassword), confirm_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(remove_);
    layout->addWidget(change_);
    layout->addLayout(form);
    layout->addWidget(buttons);
    // The dialog takes its layout's size and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // An unprotected list has no password to remove.
    change_->setChecked(true);
    // With Change checked from the start and Remove disabled, an unprotected list can only be
    // given a password.
    remove_->setEnabled(listProtected);
    // The two radios share a parent and exclude each other automatically, so one toggled signal
    // covers both switches.
    connect(remove_, &QRadioButton::toggled, this, &CIDListPassDlg::UpdateEdits);
    // Brings the edits in line with the checked radio before the dialog is shown.
    UpdateEdits();
}

void CIDListPassDlg::UpdateEdits() {
    const bool change = change_->isChecked();
    new_->setEnabled(change);
    confirm_->setEnabled(change);
}

void CIDListPassDlg::accept() {
    // Removing reads neither edit, and NewPassword() then returns an empty string.
    if (remove_->isChecked()) {
        choice_ = kRemove;
        newPassword_.clear();
        QDialog::accept();
        return;
    }
    // The edits keep their text after a mismatch. Two empty edits match, and that is accepted as a
    // change to an empty password.
    if (new_->text() != confirm_->text()) {
        person_.ShowMessage(t::kMismatch, "", MessageIcon::Error);
        return;
    }
    choice_ = kChange;
    newPassword_ = new_->text();
    QDialog::accept();
}

}  // namespace tavik::gui
