#pragma once
// The rows of the air journal window: at most 1001, the oldest going first when a new one comes. Rows
// are kept in a ring of texts made once, so adding one costs the same however full the list is.

#include <QAbstractTableModel>
#include <array>
#include <deque>
#include <vector>

#include "core/service/JournalReader.h"

namespace tavik::gui {

class JournalModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    static constexpr int kColumns = 8;
    static constexpr int kMaxRows = 1001;
    using Row = std::array<QString, kColumns>;

    explicit JournalModel(QObject* parent = nullptr);

    // Adds the rows at the end, after making room; each row's texts are made with its place in the list
    // (the "Dir" of an unknown direction is its row number). Returns the rows' texts as added.
    std::vector<JournalRow> Add(const std::vector<JournalEntry>& entries);
    void Clear();
    const Row& RowTexts(int row) const { return rows_[std::size_t(row)]; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  private:
    std::deque<Row> rows_;
};

}  // namespace tavik::gui
