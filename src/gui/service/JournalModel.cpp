/*
 * Keeps the air journal's rows as ready-made texts in a deque and serves them to Qt views. Add
 * trims from the front and appends, wrapping each change in the begin and end row signals so
 * attached views stay in step. Clear resets the whole model.
 */
#include "gui/service/JournalModel.h"

#include "gui/controls/UiText.h"
#include "gui/service/ServiceTexts.h"

namespace tavik::gui {

namespace t = service_text;

JournalModel::JournalModel(QObject* parent) : QAbstractTableModel(parent) {}

std::vector<JournalRow> JournalModel::Add(const std::vector<JournalEntry>& entries) {
    std::vector<JournalRow> added;
    added.reserve(entries.size());
    for (const JournalEntry& entry : entries) {
        // Room first: with 1001 rows the oldest goes before the new one comes.
        if (rows_.size() >= std::size_t(kMaxRows)) {
            // Dropping row 0 shifts every remaining row up by one in the views.
            beginRemoveRows({}, 0, 0);
            rows_.pop_front();
            endRemoveRows();
        }
        const int at = int(rows_.size());
        // The number given is the 1-based place after trimming. With 1001 rows the oldest goes, at
        // becomes 1000 and the new row gets 1001; once the list is full, every added row gets that
        // same number.
        JournalRow texts = JournalRowTexts(entry, std::size_t(at) + 1);
        Row row;
        for (int c = 0; c < kColumns; ++c)
            row[std::size_t(c)] = QString::fromStdString(texts[std::size_t(c)]);
        beginInsertRows({}, at, at);
        rows_.push_back(std::move(row));
        endInsertRows();
        // The caller gets the std::string texts, while the model keeps QString copies.
        added.push_back(std::move(texts));
    }
    return added;
}

void JournalModel::Clear() {
    beginResetModel();
    rows_.clear();
    endResetModel();
}

int JournalModel::rowCount(const QModelIndex& parent) const {
    // A flat table: only the invisible root has children.
    return parent.isValid() ? 0 : int(rows_.size());
}

int JournalModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumns;
}

QVariant JournalModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= int(rows_.size()))
        return {};
    // A tooltip shows the same text as the cell; every other role gets an empty QVariant.
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return rows_[std::size_t(index.row())][std::size_t(index.column())];
    return {};
}

QVariant JournalModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // headings[i] titles column i, which holds the i-th text made by JournalRowTexts.
    static const char* const headings[kColumns] = {t::kColumnDir,  t::kColumnAddress, t::kColumnType,
                                                   t::kColumnSize, t::kColumnData,    t::kColumnMask,
                                                   t::kColumnTime, t::kColumnRssi};
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < kColumns)
        return T(headings[section]);
    if (orientation == Qt::Horizontal && role == Qt::TextAlignmentRole)
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

}  // namespace tavik::gui
