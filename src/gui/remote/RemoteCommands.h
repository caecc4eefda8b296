#pragma once
// Remote configuration in the main window: the command "Удаленное конфигурирование..." with its
// connection dialog, and remote mode, from a successful connection until "Отключить". In remote mode
// the session's target is the remote modem, so "Считать профиль", "Записать профиль" and the Modem
// page's password change (which the profile's room hands over here) work on it, each as a job of the
// link worker with the progress window "Передача" around it; "Перезагрузить" restarts it; the pages
// and the status bar show it. The remote password lives in memory only, for the whole remote session
// (until "Отключить"); saving the settings never touches it.

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

#include "core/profile/Profile.h"
#include "core/session/RemoteTarget.h"
#include "gui/link/LinkValues.h"
#include "gui/link/WindowHost.h"
#include "gui/remote/CRemoteConfigNewDlg.h"

class QAction;
class QLabel;
class QPushButton;

namespace tavik::gui {

class ControllerCommands;

class RemoteCommands : public QObject {
    Q_OBJECT
  public:
    enum Command { kRemoteCommand = 32789 };
    enum Id { kDisconnectId = 1165, kRebootId = 1166, kRemoteLabelId = 1206 };

    RemoteCommands(WindowHost& host, ControllerCommands& controllers, QObject* parent = nullptr);

    // "Удаленное конфигурирование...": the list unlocked if need be, then the connection dialog (not
    // blocking). id: an ID to offer instead of the last one (the command line's). False when refused
    // (a job in flight, a dialog already open).
    bool OpenConnection(std::optional<uint16_t> id = std::nullopt);
    // The same as soon as no job of the operator is in flight (the start-up read delivers its result
    // while it still counts as one).
    void OpenConnectionWhenFree(uint16_t id);
    CRemoteConfigNewDlg* ConnectDialog() const { return dialog_.data(); }

    bool Active() const { return active_; }
    const RemoteTarget& Target() const { return target_; }

    // Remote mode's work, as the profile's room hands it over. done hears how it went, as for the local
    // modem. False when refused (a job in flight).
    bool Read(std::function<void(const ProfileRead&)> done = {}, bool followsJob = false);
    bool Write(std::function<void(const ProfileWrite&)> done = {});
    bool ChangePassword(const QString& password);
    // "Перезагрузить"; done(taken).
    bool Reboot(std::function<void(bool taken)> done = {});
    // "Отключить": back to the local modem, which is read at once.
    void Disconnect();

  signals:
    void modeChanged(bool remote);
    // What the Modem page shows as the modem's password in remote mode.
    void passwordState(const QString& password);
    // "Отключить" asks the profile's room for a read of the local modem.
    void localReadWanted();
    void connectDialogOpened(CRemoteConfigNewDlg* dialog);
    // A remote write's read-back is over: matched tells whether the modem holds what was written.
    void writeChecked(bool matched);

  private:
    struct Outcome;
    // One remote exchange of the operator's: refused outside remote mode and while another job runs
    // (unless it follows that job); the link monitor rests and the progress window stands over the
    // window meanwhile; a failure is told before done hears the outcome.
    bool Exchange(std::function<void(ModemSession&, Outcome&)> work, std::function<void(const Outcome&)> done,
                  bool followsJob = false);
    void OnDialogFinished(int result);
    void Enter(const RemoteTarget& target, const Profile& profile, const AnswerSet& hardware);
    void ShowRemoteControls(bool shown);
    // The status bar's version, from what the remote modem reported of itself (at the connection, after
    // an update). Nothing outside remote mode.
    void ShowRemoteVersion(const tavik::AnswerSet& hardware);
    void ReportFailure(const Outcome& outcome);
    bool AskAboutLinkCut(const Profile& held, const Profile& written);
    void CheckWrite(const Profile& written);

    WindowHost& host_;
    ControllerCommands& controllers_;
    QAction* action_;
    QPushButton* reboot_;
    QPushButton* disconnect_;
    QLabel* label_;  // "Удаленный режим", in the button row while remote mode lasts
    QPointer<CRemoteConfigNewDlg> dialog_;
    bool active_ = false;
    RemoteTarget target_;
};

}  // namespace tavik::gui
