#include "gui/pages/CFilterDlg.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "gui/controls/ControlTag.h"
#include "gui/controls/UiText.h"
#include "gui/pages/FilterTexts.h"

namespace tavik::gui {

namespace t = filter_text;

namespace {

// A column of the dialog: a group box whose rows line up with the rows of the other columns.
QGridLayout* Column(QGroupBox* group, int rowHeight) {
    auto* grid = new QGridLayout(group);
    grid->setVerticalSpacing(2);
    grid->setHorizontalSpacing(4);
    for (int slot = 0; slot < kFilterSlots; ++slot)
        grid->setRowMinimumHeight(slot + 1, rowHeight);
    return grid;
}

}  // namespace

CFilterDlg::CFilterDlg(const Profile& record, QWidget* parent) : QDialog(parent), record_(record) {
    setObjectName(QStringLiteral("filterDialog"));
    setProperty(kControlIdProperty, int(kDialogId));
    setWindowTitle(T(t::kCaption));
    BuildControls();

    for (FilterRowWidgets* row : rows_)
        row->Prepare();
    FillAllRows();
}

void CFilterDlg::BuildControls() {
    for (int slot = 0; slot < kFilterSlots; ++slot)
        rows_[std::size_t(slot)] = new FilterRowWidgets(slot, this);
    const int rowHeight = rows_[0]->KindList()->sizeHint().height();

    auto* filterGroup = new QGroupBox(T(t::kFilterColumn), this);
    auto* idGroup = new QGroupBox(T(t::kIdColumn), this);
    auto* maskGroup = new QGroupBox(T(t::kMaskColumn), this);
    auto* rxGroup = new QGroupBox(T(t::kRxColumn), this);
    auto* retrGroup = new QGroupBox(T(t::kRetrMask0Column), this);
    QGridLayout* filterGrid = Column(filterGroup, rowHeight);
    QGridLayout* idGrid = Column(idGroup, rowHeight);
    QGridLayout* maskGrid = Column(maskGroup, rowHeight);
    QGridLayout* rxGrid = Column(rxGroup, rowHeight);
    QGridLayout* retrGrid = Column(retrGroup, rowHeight);

    // Row 0 of every column is its header line: the mask bit numbers, blank elsewhere, so that the
    // slots stand side by side in all five columns.
    auto* maskHeader = new QLabel(T(t::kMaskHeader), maskGroup);
    maskGrid->addWidget(maskHeader, 0, 0, 1, 8);
    const int headerHeight = maskHeader->sizeHint().height();
    for (QGridLayout* grid : {filterGrid, idGrid, rxGrid, retrGrid})
        grid->setRowMinimumHeight(0, headerHeight);

    for (FilterRowWidgets* row : rows_) {
        const int line = row->Slot() + 1;
        // The parent's children are moved into the columns they belong to.
        row->KindList()->setParent(filterGroup);
        filterGrid->addWidget(row->KindList(), line, 0);
        row->IdEdit()->setParent(idGroup);
        row->RoleList()->setParent(idGroup);
        idGrid->addWidget(row->IdEdit(), line, 0);
        idGrid->addWidget(row->RoleList(), line, 1);
        for (int bit = 7; bit >= 0; --bit) {
            row->MaskBox(bit)->setParent(maskGroup);
            maskGrid->addWidget(row->MaskBox(bit), line, 7 - bit, Qt::AlignCenter);
        }
        row->LogicList()->setParent(maskGroup);
        maskGrid->addWidget(row->LogicList(), line, 8);
        row->RxBox()->setParent(rxGroup);
        rxGrid->addWidget(row->RxBox(), line, 0, Qt::AlignCenter);
        row->RetrMask0Box()->setParent(retrGroup);
        retrGrid->addWidget(row->RetrMask0Box(), line, 0, Qt::AlignCenter);
    }

    ok_ = Tag(new QPushButton(T(t::kOk), this), "okButton", kOkId);
    cancel_ = Tag(new QPushButton(T(t::kCancel), this), "cancelButton", kCancelId);
    resetAll_ = Tag(new QPushButton(T(t::kResetAll), this), "resetAllButton", kResetAllId);
    ok_->setDefault(true);
    resetAll_->setAutoDefault(false);
    connect(ok_, &QPushButton::clicked, this, &CFilterDlg::accept);
    connect(cancel_, &QPushButton::clicked, this, &CFilterDlg::reject);
    connect(resetAll_, &QPushButton::clicked, this, &CFilterDlg::OnResetAll);

    auto* columns = new QHBoxLayout;
    columns->setSpacing(4);
    for (QGroupBox* g : {filterGroup, idGroup, maskGroup, rxGroup, retrGroup})
        columns->addWidget(g);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(resetAll_);
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addLayout(buttons);
    // The dialog is as large as its rows need and no larger; every screen of 1366 x 768 holds it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void CFilterDlg::FillAllRows() {
    const FilterRows rows = RowsFromProfile(record_);
    for (FilterRowWidgets* row : rows_)
        row->Fill(rows[std::size_t(row->Slot())]);
    for (FilterRowWidgets* row : rows_)
        row->ApplyRowVisibility();
    for (FilterRowWidgets* row : rows_)
        row->ApplyMaskVisibility();
}

void CFilterDlg::StoreAllRows() {
    // Start from the record's own rows, so that anything the controls do not hold keeps its value.
    FilterRows rows = RowsFromProfile(record_);
    for (FilterRowWidgets* row : rows_) {
        FilterRow& slot = rows[std::size_t(row->Slot())];
        slot = row->Read(slot);
    }
    RowsToProfile(rows, record_);
}

void CFilterDlg::OnResetAll() {
    ResetFilters(record_);
    FillAllRows();
}

void CFilterDlg::accept() {
    StoreAllRows();
    QDialog::accept();
}

}  // namespace tavik::gui
