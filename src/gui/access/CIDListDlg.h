#pragma once
// "Список контроллеров": the operator's address book of remote modems, one row per controller (ID,
// name, password masked). Adding, editing (double click), removing and the list's own password each
// change the list and save it at once; a save that fails is reported (the change then lives in memory
// only). The window is resizable down to 300 x 250 pixels and lays its controls out itself.

#include <QDialog>
#include <functional>

#include "core/access/ControllerList.h"
#include "core/transport/Operator.h"

class QPushButton;
class QTableWidget;

namespace tavik::gui {

class CIDListDlg : public QDialog {
    Q_OBJECT
  public:
    enum Id { kListId = 1198, kAddId = 1199, kRemoveId = 1069, kCloseId = 1, kPasswordId = 1154 };
    static constexpr int kMinWidth = 300;
    static constexpr int kMinHeight = 250;

    // list must be open.
    CIDListDlg(ControllerList& list, Operator& person, QWidget* parent = nullptr);

    // How the add, edit and password dialogs are run: exec() unless told otherwise (tests fill them in).
    using DialogRunner = std::function<int(QDialog& dialog)>;
    void SetDialogRunner(DialogRunner runner) { run_ = std::move(runner); }

    // The commands, as their buttons and the double click run them.
    void AddEntry();
    void EditEntry(int row);
    void RemoveSelected();
    void ChangeListPassword();

    QTableWidget* List() const { return table_; }

  protected:
    void resizeEvent(QResizeEvent* event) override;
    // The list's viewport takes its size only once the table has laid itself out (later than the
    // dialog's resize under a real window system): the columns follow the viewport.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Fill();
    void LayOut();
    void SizeColumns();
    void UpdateButtons();
    int SelectedRow() const;

    ControllerList& list_;
    Operator& person_;
    DialogRunner run_;
    QTableWidget* table_;
    QPushButton* add_;
    QPushButton* remove_;
    QPushButton* close_;
    QPushButton* password_;
};

}  // namespace tavik::gui
