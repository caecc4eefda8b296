#pragma once
// The controller list's command "Список контроллеров...", and the unlocking of a protected list that
// the remote connection shares: the list password is asked for with the password dialog, and a wrong
// one is refused with "Неверный пароль!" and the note that the file may be damaged. A file that no
// password can open (damaged, unreadable) is said so with its path, and no password is asked for.

#include <QObject>
#include <QPointer>

#include "core/access/ControllerList.h"
#include "gui/access/CIDListDlg.h"
#include "gui/link/WindowHost.h"

class QAction;

namespace tavik::gui {

class ControllerCommands : public QObject {
    Q_OBJECT
  public:
    enum Command { kControllersCommand = 32793 };
    enum class Unlock { Open, Cancelled, WrongPassword, Unusable };

    ControllerCommands(WindowHost& host, ControllerList& list, QObject* parent = nullptr);

    // The list is open, or the operator opens it now with its password.
    Unlock EnsureOpen();
    // "Список контроллеров...": the list dialog over an open list (not blocking).
    void OpenList();
    CIDListDlg* ListDialog() const { return dialog_.data(); }
    ControllerList& List() { return list_; }

  signals:
    void listDialogOpened(CIDListDlg* dialog);

  private:
    WindowHost& host_;
    ControllerList& list_;
    QPointer<CIDListDlg> dialog_;
};

}  // namespace tavik::gui
