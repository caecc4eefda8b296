/*
 * A table of controllers with four buttons placed by hand under it. The table is read-only and is
 * rebuilt from ControllerList by Fill. Each command runs a child dialog through run_ (exec()
 * unless replaced) and applies the accepted values to the list. It calls SaveControllerList only
 * when the list reports a change, then rebuilds the table. LayOut recomputes every geometry on
 * each dialog resize, and SizeColumns also runs when the table's viewport resizes. UpdateButtons
 * ties the Remove and password buttons to the selection and the list's state.
 */
#include "gui/access/CIDListDlg.h"
#include "gui/controls/UiText.h"

#include <QHeaderView>
#include <QPushButton>
#include <QResizeEvent>
#include <QTableWidget>

#include "core/protocol/Cp1251.h"
#include "gui/access/AccessTexts.h"
#include "gui/access/CIDListAddDlg.h"
#include "gui/access/CIDListPassDlg.h"
#include "gui/access/ControllerSave.h"
#include "gui/controls/ControlTag.h"

namespace tavik::gui {

namespace t = access_text;

namespace {

// Height below the table kept for the two button rows. For example, a dialog 300 high gives a
// table 245 high, the first row at y = 250 and the password button at y = 275, ending at 295.
constexpr int kBottomStrip = 55;
constexpr int kMargin = 5;
constexpr int kButtonGap = 10;
constexpr int kButtonHeight = 20;
constexpr int kPasswordButtonTop = 30;
constexpr int kPasswordButtonWidth = 282;
constexpr int kIdColumnNarrower = 18;

}  // namespace

CIDListDlg::CIDListDlg(ControllerList& list, Operator& person, QWidget* parent)
    : QDialog(parent), list_(list), person_(person), run_([](QDialog& d) { return d.exec(); }) {
    Tag(this, "idListDialog", 163);
    setWindowTitle(T(t::kListCaption));
    setSizeGripEnabled(true);
    setMinimumSize(kMinWidth, kMinHeight);

    table_ = Tag(new QTableWidget(0, 3, this), "controllerTable", kListId);
    table_->setHorizontalHeaderLabels({T(t::kColumnId), T(t::kColumnName), T(t::kColumnPassword)});
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setShowGrid(true);
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    table_->setWordWrap(false);
    // Lets eventFilter see the viewport's own resizes, which arrive separately from the dialog's.
    table_->viewport()->installEventFilter(this);

    add_ = Tag(new QPushButton(T(t::kAdd), this), "addButton", kAddId);
    remove_ = Tag(new QPushButton(T(t::kRemove), this), "removeButton", kRemoveId);
    close_ = Tag(new QPushButton(T(t::kClose), this), "closeButton", kCloseId);
    password_ = Tag(new QPushButton(this), "listPasswordButton", kPasswordId);
    // Turning autoDefault off keeps Enter on close_, the default button, instead of moving it to
    // whichever button has focus.
    for (QPushButton* b : {add_, remove_, close_, password_}) {
        b->setAutoDefault(false);
        // Each button keeps its size-hint width from here on, because LayOut reads width() back
        // and changes only the position.
        b->resize(b->sizeHint().width(), kButtonHeight);
    }
    close_->setDefault(true);

    connect(add_, &QPushButton::clicked, this, &CIDListDlg::AddEntry);
    connect(remove_, &QPushButton::clicked, this, &CIDListDlg::RemoveSelected);
    connect(close_, &QPushButton::clicked, this, &CIDListDlg::accept);
    connect(password_, &QPushButton::clicked, this, &CIDListDlg::ChangeListPassword);
    connect(table_, &QTableWidget::itemSelectionChanged, this, &CIDListDlg::UpdateButtons);
    // The clicked column does not matter: any cell of a row edits that row.
    connect(table_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { EditEntry(row); });

    // The starting size must be set before LayOut, which derives every geometry from width() and
    // height().
    resize(420, 300);
    LayOut();
    Fill();
}

void CIDListDlg::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    LayOut();
}

void CIDListDlg::LayOut() {
    const int w = width();
    const int listHeight = std::max(0, height() - kBottomStrip);
    table_->setGeometry(0, 0, w, listHeight);
    const int row = listHeight + kMargin;
    add_->setGeometry(kMargin, row, add_->width(), kButtonHeight);
    // geometry().right() is the last pixel column of the button, hence the + 1. An Add button at x
    // = 5 and 75 wide ends at 79, so Remove starts at 90.
    remove_->setGeometry(add_->geometry().right() + 1 + kButtonGap, row, remove_->width(), kButtonHeight);
    // Close is right-aligned with the same 5 px margin as Add on the left.
    close_->setGeometry(w - kMargin - close_->width(), row, close_->width(), kButtonHeight);
    password_->setGeometry(kMargin, listHeight + kPasswordButtonTop, kPasswordButtonWidth, kButtonHeight);
    SizeColumns();
}

bool CIDListDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == table_->viewport() && event->type() == QEvent::Resize)
        SizeColumns();
    return QDialog::eventFilter(watched, event);
}

void CIDListDlg::SizeColumns() {
    // Three columns of a third of the list each, the ID column a little narrower.
    const int third = table_->viewport()->width() / 3;
    // For a viewport 402 wide, the third is 134 and the ID column gets 116, so 18 px stay free.
    // The max keeps a very narrow viewport from giving a negative width.
    table_->setColumnWidth(0, std::max(0, third - kIdColumnNarrower));
    table_->setColumnWidth(1, third);
    table_->setColumnWidth(2, third);
}

void CIDListDlg::Fill() {
    // This drops the old items but keeps the header labels; setRowCount then matches the row count
    // to the list.
    table_->clearContents();
    table_->setRowCount(list_.count());
    for (int i = 0; i < list_.count(); ++i) {
        // A password is never shown: a non-empty one appears as the mask text, and an empty one as
        // a blank cell.
        const QString password = list_.Password(i).empty() ? QString() : T(t::kMaskedPassword);
        // Names are held in Windows-1251 and converted to UTF-8 only for display.
        const QString cells[3] = {QString::fromStdString(list_.IdText(i)),
                                  QString::fromStdString(Cp1251ToUtf8(list_.Name(i))), password};
        for (int c = 0; c < 3; ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            item->setTextAlignment(Qt::AlignCenter);
            table_->setItem(i, c, item);
        }
    }
    // After every rebuild nothing is selected, so UpdateButtons disables Remove until a row is
    // chosen again.
    table_->clearSelection();
    UpdateButtons();
}

void CIDListDlg::UpdateButtons() {
    remove_->setEnabled(SelectedRow() >= 0);
    // The caption follows whether the list has a password. The button works only while the list
    // has entries.
    password_->setText(T(list_.list_protected() ? t::kChangeListPassword : t::kSetListPassword));
    password_->setEnabled(list_.count() > 0);
}

int CIDListDlg::SelectedRow() const {
    const QList<QTableWidgetItem*> selected = table_->selectedItems();
    // With single selection of whole rows, all selected items share one row, so the first item's
    // row is enough; -1 means no selection.
    return selected.isEmpty() ? -1 : selected.front()->row();
}

void CIDListDlg::AddEntry() {
    CIDListAddDlg dialog(list_, -1, person_, this);
    if (run_(dialog) != QDialog::Accepted)
        return;
    // Only a change the list reports is saved. The table is rebuilt either way.
    if (list_.Add(dialog.Name(), dialog.Password(), dialog.Id()))
        SaveControllerList(list_, person_);
    Fill();
}

void CIDListDlg::EditEntry(int row) {
    // EditEntry is public, so rows outside the list are ignored.
    if (row < 0 || row >= list_.count())
        return;
    CIDListAddDlg dialog(list_, row, person_, this);
    if (run_(dialog) != QDialog::Accepted)
        return;
    if (list_.Update(row, dialog.Name(), dialog.Password(), dialog.Id()))
        SaveControllerList(list_, person_);
    Fill();
}

void CIDListDlg::RemoveSelected() {
    const int row = SelectedRow();
    if (row < 0)
        return;
    // Answering No leaves the list untouched.
    if (!person_.AskYesNo(t::kRemoveQuestion, "", MessageIcon::Question))
        return;
    // Removing the last entry also removes the list's password.
    if (list_.Remove(row))
        SaveControllerList(list_, person_);
    Fill();
}

void CIDListDlg::ChangeListPassword() {
    CIDListPassDlg dialog(list_.list_protected(), person_, this);
    if (run_(dialog) != QDialog::Accepted)
        return;
    // Change stores the new password in Windows-1251; Remove stores the empty string.
    const auto password = dialog.Selection() == CIDListPassDlg::kChange
                              ? Utf8ToCp1251(dialog.NewPassword().toStdString())
                              : std::optional<std::string>(std::string());
    list_.SetListPassword(password.value_or(std::string()));
    // This save does not depend on a change being reported. Only the buttons are refreshed,
    // because the rows do not show the list's password.
    SaveControllerList(list_, person_);
    UpdateButtons();
}

}  // namespace tavik::gui
