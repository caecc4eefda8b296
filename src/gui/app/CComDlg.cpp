/*
 * Fills a combo box with ports 1 to kMaxPort, each shown by its display name and carrying its
 * number as item data. The entry whose number matches the current port's display name is
 * preselected. Port returns the chosen text, and PortNumber parses that text back into a number.
 */
#include "gui/app/CComDlg.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "gui/app/AppTexts.h"
#include "gui/controls/ControlTag.h"
#include "gui/controls/UiText.h"

namespace tavik::gui {

namespace t = app_text;

CComDlg::CComDlg(const PortNames& names, const QString& current, QWidget* parent) : QDialog(parent) {
    Tag(this, "comDialog", 143);
    setWindowTitle(T(t::kComCaption));
    list_ = Tag(new QComboBox(this), "portList", kPortListId);
    for (int port = 1; port <= PortNames::kMaxPort; ++port) {
        // The port number kept as item data is what findData matches below.
        list_->addItem(QString::fromStdString(names.DisplayName(port)), port);
    }
    const int currentPort = PortNames::PortFromDisplayName(current.toStdString());
    const int index = list_->findData(currentPort);
    // When current names no listed port, findData returns -1 and the combo stays on its first
    // entry, port 1.
    if (index >= 0)
        list_->setCurrentIndex(index);

    auto* buttons = new QDialogButtonBox(this);
    Tag(buttons->addButton(T(t::kComOk), QDialogButtonBox::AcceptRole), "okButton", 1)
        ->setDefault(true);
    Tag(buttons->addButton(T(t::kCancel), QDialogButtonBox::RejectRole), "cancelButton", 2);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* grid = new QGridLayout(this);
    grid->addWidget(Tag(new QLabel(T(t::kComLabel), this), "portLabel", kPortLabelId), 0, 0);
    grid->addWidget(list_, 0, 1);
    grid->addWidget(buttons, 1, 0, 1, 2);
}

QString CComDlg::Port() const {
    return list_->currentText();
}

int CComDlg::PortNumber() const {
    // Parses the shown text back into a number rather than reading the item data.
    return PortNames::PortFromDisplayName(Port().toStdString());
}

}  // namespace tavik::gui
