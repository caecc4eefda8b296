#pragma once
// The local link's commands: the port at start and the start-up read (with the start dialog when no
// modem answers), the port choice "Установки...", and the port's state in the status bar. The port
// itself belongs to the link worker; this keeps the window's view of it (the number in use, the names
// the port lists show) and changes it only through jobs.

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <string>

#include "core/transport/OpenFailure.h"
#include "core/transport/PortNames.h"
#include "gui/link/LinkValues.h"
#include "gui/link/WindowHost.h"

class QAction;

namespace tavik::gui {

class CStartDialog;
class ProfileCommands;

class LinkCommands : public QObject {
    Q_OBJECT
  public:
    enum Command { kPortCommand = 32773 };

    // devicePath: a device given by path on the command line (empty: the numbered port of the settings).
    // deviceExists: whether a device exists (for the numbers the command line's device may take).
    LinkCommands(WindowHost& host, ProfileCommands& profiles, std::string devicePath,
                 std::function<bool(const std::string&)> deviceExists, QObject* parent = nullptr);

    // After the settings are loaded: takes their port map (with adapters found now), opens the port
    // and reads the modem; the start dialog follows when none answers. startupFinished() ends it.
    void Start(const PortNames& names);
    // "Установки..." after its dialog: opens port n and reads the modem on it.
    void ChoosePort(int port);

    bool StartupRunning() const { return startupRunning_; }
    CStartDialog* StartDialog() const;
    int CurrentPort() const { return currentPort_; }
    const PortNames& Names() const { return names_; }
    // Gives up the start dialog's search, if it runs; the window stops the worker next.
    void GiveUpSearch();

  signals:
    void startupFinished();
    void startDialogOpened(CStartDialog* dialog);

  private:
    void OnPortCommand();
    void OnPortState(bool opened);
    void OnStartupRead(const ProfileRead& read);
    void OnStartDialogDone(int result);
    void FinishStartup();
    // The port the settings keep from now on: the operator chose it.
    void TakePort(int port);
    QString PortLabel() const;
    // Opens port on the worker and tells done on the UI thread whether it opened.
    // What an open of a port on the worker came to.
    struct PortOpen {
        bool opened = false;
        OpenFailure why;
        std::string device;
    };
    static PortOpen OpenOnWorker(ModemSession& session, int port);
    void NotePortOpen(const PortOpen& open);
    // Opens port on the worker; done(opened) after the failure's explanation, if any, is noted.
    void OpenPort(int port, std::function<void(bool)> done);

    WindowHost& host_;
    ProfileCommands& profiles_;
    std::string devicePath_;
    std::function<bool(const std::string&)> deviceExists_;
    QAction* portAction_ = nullptr;
    PortNames names_;
    int currentPort_ = 1;
    bool startupRunning_ = false;
    QPointer<CStartDialog> startDialog_;
    // Why the last open of a port failed, for the operator; empty after one that succeeded.
    QString portFailure_;
    // The device given by path at start: the number it has in the port lists, and whether that number
    // was lent to it for this run only (then it is never saved).
    int commandLinePort_ = 0;
    bool commandLinePortLent_ = false;
};

}  // namespace tavik::gui
