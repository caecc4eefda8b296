#pragma once
// "Добавление контроллера" / "Редактирование записи": one entry of the controller list. OK is offered
// only for a name and a usable ID (hexadecimal, not 0, no broadcast ID); a name or an ID that another
// entry has already is refused with the dialog left open.

#include <QDialog>
#include <QString>
#include <cstdint>

#include "core/access/ControllerList.h"
#include "core/transport/Operator.h"

class QLineEdit;
class QPushButton;

namespace tavik::gui {

class CAutoEdit;
class PasswordEdit;

class CIDListAddDlg : public QDialog {
    Q_OBJECT
  public:
    enum Id { kIdEditId = 1196, kNameEditId = 1073, kPasswordEditId = 1129, kOkId = 1, kCancelId = 2 };

    // editedIndex: the entry being edited, its values filled in; -1 for a new entry.
    CIDListAddDlg(const ControllerList& list, int editedIndex, Operator& person, QWidget* parent = nullptr);

    // After OK: the values in the list's character set.
    uint16_t Id() const { return id_; }
    std::string Name() const { return name_; }
    std::string Password() const { return password_; }

    void accept() override;

  private:
    void UpdateOk();

    const ControllerList& list_;
    int edited_;
    Operator& person_;
    CAutoEdit* idEdit_;
    QLineEdit* nameEdit_;
    PasswordEdit* passwordEdit_;
    QPushButton* ok_;
    uint16_t id_ = 0;
    std::string name_;
    std::string password_;
};

}  // namespace tavik::gui
