/*
 * Shows one row per backup, in the order the backups arrive. Each row has the date, the change
 * that followed and the fields in which the backup differs from the modem's current profile.
 * Because rows are added in that order, a row's top-level index is also its index in backups_.
 * Chosen relies on this to return the backup of the current row. It returns nothing unless the
 * dialog was accepted and a row is selected.
 */
#include "gui/app/CRestoreBackupDlg.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cstdio>

#include "core/data/ProfileFile.h"
#include "core/profile/ProfileFields.h"
#include "gui/app/BackupTexts.h"
#include "gui/controls/ControlTag.h"
#include "gui/controls/UiText.h"

namespace tavik::gui {

namespace t = backup_text;

namespace {

// A backup without a known kind, or with a kind outside the switch, shows "?".
const char* ChangeText(const ProfileBackup& b) {
    if (!b.kindKnown)
        return t::kChangeUnknown;
    switch (b.kind) {
        case ChangeKind::Write:
            return t::kChangeWrite;
        case ChangeKind::Password:
            return t::kChangePassword;
        case ChangeKind::Update:
            return t::kChangeUpdate;
    }
    return t::kChangeUnknown;
}

}  // namespace

CRestoreBackupDlg::CRestoreBackupDlg(uint16_t id, std::vector<ProfileBackup> backups, const Profile& current,
                                     QWidget* parent)
    : QDialog(parent), backups_(std::move(backups)) {
    Tag(this, "restoreBackupDialog", 2100);
    setWindowTitle(T(t::kCaption));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(TFormat(t::kModemLabel, unsigned(id)), this));

    list_ = Tag(new QTreeWidget(this), "backupList", kListId);
    list_->setRootIsDecorated(false);
    list_->setHeaderLabels({T(t::kDateColumn), T(t::kChangeColumn), T(t::kFieldsColumn)});
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    for (const ProfileBackup& b : backups_) {
        // Starts as a copy of current before the file is loaded over it.
        Profile saved = current;
        QString fields;
        // An empty path or a failed load leaves the fields column at "?" instead of a comparison.
        if (b.path.empty() || !LoadProfileFile(b.path, saved)) {
            fields = T(t::kChangeUnknown);
        } else {
            // Differing field names are joined with ", ", so names A and B give "A, B"; an empty
            // result becomes kSame.
            for (const auto& name : DifferentFields(saved, current))
                fields +=
                    (fields.isEmpty() ? QString() : QStringLiteral(", ")) + QString::fromStdString(name);
            if (fields.isEmpty())
                fields = T(t::kSame);
        }
        auto* item = new QTreeWidgetItem(list_, {U(b.when), T(ChangeText(b)), fields});
        // The tooltip carries the full list when the column is too narrow to show it.
        item->setToolTip(2, fields);
    }
    list_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    list_->header()->setStretchLastSection(true);
    layout->addWidget(list_, 1);

    auto* buttons = new QDialogButtonBox(this);
    restore_ =
        Tag(buttons->addButton(T(t::kRestore), QDialogButtonBox::AcceptRole), "restoreButton", kRestoreId);
    Tag(buttons->addButton(T(t::kCancel), QDialogButtonBox::RejectRole), "cancelButton", kCancelId);
    layout->addWidget(buttons);
    // Restore stays disabled until a row is selected; the lambda below follows each selection
    // change.
    restore_->setEnabled(false);
    connect(list_, &QTreeWidget::itemSelectionChanged, this,
            [this] { restore_->setEnabled(!list_->selectedItems().isEmpty()); });
    // A double click accepts directly; Chosen still checks that a selection exists.
    connect(list_, &QTreeWidget::itemDoubleClicked, this, [this] { accept(); });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    setMinimumSize(600, 260);
}

std::optional<ProfileBackup> CRestoreBackupDlg::Chosen() const {
    if (result() != QDialog::Accepted)
        return std::nullopt;
    // The row index is the backup's index in backups_, because rows were appended in that order.
    const int row = list_->currentItem() ? list_->indexOfTopLevelItem(list_->currentItem()) : -1;
    // Rejects a missing current item, an out-of-range row, or acceptance with nothing selected.
    if (row < 0 || std::size_t(row) >= backups_.size() || list_->selectedItems().isEmpty())
        return std::nullopt;
    return backups_[std::size_t(row)];
}

}  // namespace tavik::gui
