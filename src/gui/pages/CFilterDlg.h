#pragma once
// "Фильтры": the sixteen address filter slots of a profile record, one row of controls per slot. The
// dialog edits its own copy of the record; the caller takes it back only when the dialog ends with OK.

#include <QDialog>
#include <QPushButton>
#include <array>
#include <memory>

#include "core/profile/Profile.h"
#include "gui/pages/FilterRowWidgets.h"

namespace tavik::gui {

class CFilterDlg : public QDialog {
    Q_OBJECT
  public:
    enum Id { kDialogId = 141, kOkId = 1, kCancelId = 2, kResetAllId = 1159 };

    // record: the caller's record; the dialog works on a copy of it.
    explicit CFilterDlg(const Profile& record, QWidget* parent = nullptr);

    // After OK: the caller's record with the edited filter fields; every other field as it came.
    const Profile& Record() const { return record_; }
    FilterRowWidgets* Row(int slot) const { return rows_[std::size_t(slot)]; }

    void accept() override;

  private:
    void BuildControls();
    void FillAllRows();
    void StoreAllRows();
    void OnResetAll();

    Profile record_;
    std::array<FilterRowWidgets*, kFilterSlots> rows_{};
    QPushButton* ok_;
    QPushButton* cancel_;
    QPushButton* resetAll_;
};

}  // namespace tavik::gui
