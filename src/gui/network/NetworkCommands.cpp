/*
 * Adds the network command to the service menu and opens a single network window for it. Open
 * builds the window only when none exists, then raises and activates it.
 */
#include "gui/network/NetworkCommands.h"

#include <QAction>

#include "gui/network/NetworkTexts.h"

namespace tavik::gui {

NetworkCommands::NetworkCommands(WindowHost& host, const ControllerList& book, QObject* parent)
    : QObject(parent), host_(host), book_(book) {
    action_ = host_.AddCommand(WindowHost::Menu::Service, network_text::kNetworkItem, kNetworkCommand,
                               "networkAction", true);
    connect(action_, &QAction::triggered, this, [this] { Open(); });
}

CNetworkDlg* NetworkCommands::Open() {
    // dialog_ is a QPointer, so it turns null once the window is destroyed, and the next Open
    // builds a fresh one.
    if (!dialog_) {
        dialog_ = new CNetworkDlg(host_, CNetworkDlg::BookStations(book_), host_.Window());
        dialog_->show();
    }
    dialog_->raise();
    dialog_->activateWindow();
    return dialog_;
}

}  // namespace tavik::gui
