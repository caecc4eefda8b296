/*
 * Dialog that adds a controller entry or, given an index of zero or more, edits that entry of the
 * list. OK stays disabled until a name and a usable ID are typed. On accept, the name and password
 * are converted to CP1251 and the list is checked for a clashing name or ID. Only then are the
 * results stored in id_, name_ and password_ for the caller to read. The list itself is only read
 * here.
 */
#include "gui/access/CIDListAddDlg.h"
#include "gui/controls/UiText.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/protocol/Cp1251.h"
#include "gui/access/AccessTexts.h"
#include "gui/access/PasswordEdit.h"
#include "gui/controls/CAutoEdit.h"
#include "gui/controls/ControlTag.h"

namespace tavik::gui {

namespace t = access_text;

CIDListAddDlg::CIDListAddDlg(const ControllerList& list, int editedIndex, Operator& person, QWidget* parent)
    : QDialog(parent), list_(list), edited_(editedIndex), person_(person) {
    Tag(this, "idListAddDialog", 164);
    const bool editing = edited_ >= 0;
    setWindowTitle(T(editing ? t::kEditCaption : t::kAddCaption));

    idEdit_ = Tag(new CAutoEdit(this), "idEdit", kIdEditId);
    // The field accepts at most four hexadecimal digits in either case; whether they form a usable
    // ID is left to UsableId.
    idEdit_->SetAllowedChars(QStringLiteral("0123456789ABCDEFabcdef"));
    idEdit_->setMaxLength(4);
    nameEdit_ = Tag(new QLineEdit(this), "nameEdit", kNameEditId);
    passwordEdit_ = Tag(new PasswordEdit(this), "passwordEdit", kPasswordEditId);

    auto* buttons = new QDialogButtonBox(this);
    ok_ = Tag(buttons->addButton(T(editing ? t::kEdit : t::kAdd), QDialogButtonBox::AcceptRole),
              "okButton", kOkId);
    Tag(buttons->addButton(T(t::kCancel), QDialogButtonBox::RejectRole), "cancelButton", kCancelId);
    ok_->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &CIDListAddDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CIDListAddDlg::reject);

    auto* form = new QFormLayout;
    form->addRow(T(t::kIdLabel), idEdit_);
    form->addRow(T(t::kNameLabel), nameEdit_);
    form->addRow(T(t::kPasswordLabel), passwordEdit_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    setMinimumWidth(260);

    // When editing, the fields start from the stored entry, with its name and password converted
    // from CP1251 to UTF-8 for display.
    if (editing) {
        idEdit_->setText(QString::fromStdString(list_.IdText(edited_)));
        nameEdit_->setText(QString::fromStdString(Cp1251ToUtf8(list_.Name(edited_))));
        passwordEdit_->setText(QString::fromStdString(Cp1251ToUtf8(list_.Password(edited_))));
    }
    connect(idEdit_, &QLineEdit::textChanged, this, &CIDListAddDlg::UpdateOk);
    connect(nameEdit_, &QLineEdit::textChanged, this, &CIDListAddDlg::UpdateOk);
    // Run once so an empty add form starts with OK disabled. Only the ID and name are connected,
    // since the password never affects OK.
    UpdateOk();
}

void CIDListAddDlg::UpdateOk() {
    ok_->setEnabled(!nameEdit_->text().isEmpty() && UsableId(idEdit_->text().toStdString()).has_value());
}

void CIDListAddDlg::accept() {
    const auto id = UsableId(idEdit_->text().toStdString());
    // The same test UpdateOk applies, repeated so accept never stores an entry without a name or
    // usable ID.
    if (!id || nameEdit_->text().isEmpty())
        return;
    // The list is kept in the modem's character set: a name it cannot hold is refused here.
    std::string bad;
    // On failure, the text left in bad goes into the refusal message and the dialog stays open.
    const auto name = Utf8ToCp1251(nameEdit_->text().toStdString(), &bad);
    if (!name) {
        person_.ShowMessage(PasswordEdit::RefusalMessage(QString::fromStdString(bad)).toStdString(), "",
                            MessageIcon::Warning);
        return;
    }
    // The result is not checked; password_ below takes an empty string when this yields nothing.
    const auto password = Utf8ToCp1251(passwordEdit_->text().toStdString());
    // A conflict of either kind shows its own warning and keeps the dialog open for correction.
    switch (list_.FindConflict(*name, *id, edited_)) {
        case ControllerList::Conflict::SameName:
            person_.ShowMessage(t::kSameName, "", MessageIcon::Warning);
            return;
        case ControllerList::Conflict::SameId:
            person_.ShowMessage(t::kSameId, "", MessageIcon::Warning);
            return;
        case ControllerList::Conflict::None:
            break;
    }
    // The results are set only after every check has passed, just before the dialog closes as
    // accepted.
    id_ = *id;
    name_ = *name;
    password_ = password.value_or(std::string());
    QDialog::accept();
}

}  // namespace tavik::gui
