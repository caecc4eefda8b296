/*
 * A prompt label above one masked edit, with OK and Cancel. accept() copies the edit's text into
 * password_ before closing, so Password() can be read after exec(). SayRefused replaces the prompt
 * and refits the fixed size.
 */
#include "gui/access/CPassDlg.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/access/AccessTexts.h"
#include "gui/access/PasswordEdit.h"
#include "gui/controls/ControlTag.h"
#include "gui/controls/UiText.h"

namespace tavik::gui {

namespace t = access_text;

CPassDlg::CPassDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("passDialog"));
    setProperty(kControlIdProperty, 140);
    setWindowTitle(T(t::kPassCaption));
    edit_ = Tag(new PasswordEdit(this), "passwordEdit", kPasswordId);
    auto* buttons = new QDialogButtonBox(this);
    auto* ok =
        Tag(buttons->addButton(T(t::kOk), QDialogButtonBox::AcceptRole), "okButton", 1);
    Tag(buttons->addButton(T(t::kCancel), QDialogButtonBox::RejectRole), "cancelButton", 2);
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &CPassDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CPassDlg::reject);

    auto* layout = new QVBoxLayout(this);
    prompt_ = Tag(new QLabel(T(t::kEnterPassword), this), "promptLabel", 0);
    layout->addWidget(prompt_);
    layout->addWidget(edit_);
    layout->addWidget(buttons);
    // Fixed to the size hint, but never narrower than 240 px.
    setFixedSize(sizeHint().expandedTo(QSize(240, 0)));
}

void CPassDlg::SayRefused() {
    prompt_->setText(T(t::kPasswordRefused));
    // The refusal text is a different length from the prompt, so the fixed size is recomputed to
    // avoid clipping it or leaving a gap.
    setFixedSize(sizeHint().expandedTo(QSize(240, 0)));
}

void CPassDlg::accept() {
    password_ = edit_->text();
    QDialog::accept();
}

}  // namespace tavik::gui
