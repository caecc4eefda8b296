#pragma once
// The network room: "Сеть..." opens the network window over the main window, with the stations of the
// address book to survey and test.

#include <QObject>
#include <QPointer>

#include "gui/link/WindowHost.h"
#include "gui/network/CNetworkDlg.h"

class QAction;

namespace tavik {
class ControllerList;
}

namespace tavik::gui {

class NetworkCommands : public QObject {
    Q_OBJECT
  public:
    enum Command { kNetworkCommand = 32810 };

    NetworkCommands(WindowHost& host, const ControllerList& book, QObject* parent = nullptr);

    // Opens the window, or raises the one that is open.
    CNetworkDlg* Open();
    CNetworkDlg* Dialog() const { return dialog_; }

  private:
    WindowHost& host_;
    const ControllerList& book_;
    QAction* action_;
    QPointer<CNetworkDlg> dialog_;
};

}  // namespace tavik::gui
