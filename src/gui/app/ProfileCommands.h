#pragma once
// The commands that read and write the local modem's profile and set its password: the buttons
// "Считать профиль" and "Записать профиль", the Modem page's password change, and what the link
// monitor reports (profile buttons on or off, a modem that answers again and is read anew). Every
// exchange is a job of the link worker; the window only shows what comes back.

#include <QObject>
#include <QPushButton>
#include <QString>
#include <functional>

#include "core/protocol/Auth.h"
#include "gui/link/LinkValues.h"
#include "gui/link/WindowHost.h"

namespace tavik::gui {

class RemoteCommands;

class ProfileCommands : public QObject {
    Q_OBJECT
  public:
    enum Id { kWriteId = 1124, kReadId = 1164 };

    explicit ProfileCommands(WindowHost& host, QObject* parent = nullptr);

    // In remote mode the remote room does the reading, writing and password changing, on the remote
    // modem; the Modem page shows the remote password meanwhile.
    void SetRemote(RemoteCommands* remote);

    // "Считать профиль": the monitor pauses, the profile is read and shown, the monitor goes on. done
    // hears how the read went. Refused (false) while another job of the operator runs, unless the read
    // follows that job (called as its result is handed over: the window stays busy from one to the other).
    bool Read(std::function<void(const ProfileRead&)> done = {}, bool followsJob = false);
    // "Записать профиль": the pages' values over the modem's own profile, sent back.
    bool Write(std::function<void(const ProfileWrite&)> done = {});
    // The Modem page asks for a new password (empty: none).
    bool RequestPasswordChange(const QString& password);

    // A profile that arrived from the modem: shown, and the Modem page told which password opened it.
    void AcceptReadProfile(const Profile& profile);
    // The status bar's profile part: the pages now show what a modem holds, read or written just now.
    void NoteRead();
    void NoteWritten(const ProfileWrite& write);
    // The pages show a profile file's values, or the default values nobody filled (until one of the
    // others, "Записать профиль" refuses: it would write values no modem, file or operator chose).
    void NoteFile(const QString& fileName);
    void NoteDefault();
    // The password the Modem page shows as the modem's (the key with its padding removed).
    QString PasswordText() const { return passwordText_; }
    void ShowPasswordState();
    // The profile buttons stay hidden on a tab that edits no profile.
    void ShowButtons(bool shown);
    // Whether the profile buttons may be used (the monitor says whether the port is usable).
    void SetButtonsAvailable(bool available);
    QPushButton* ReadButton() const { return read_; }
    QPushButton* WriteButton() const { return write_; }

  signals:
    void passwordStateChanged(const QString& password);
    // The local modem demands a login that no password given here has opened (true): it has a password
    // the window does not know, and that password cannot be changed from here. False once it is known.
    void passwordLocked(bool locked);
    // Whether the password can be set or changed now: a modem answers and the window knows its password.
    void passwordChangeAvailable(bool available);

  private:
    void TellPasswordChange();
    bool filled_ = false;
    bool modemAnswers_ = false;
    bool locked_ = false;
    void OnPasswordChanged(int source, const QString& password);
    void SetPasswordState(const QString& password);

    bool RemoteActive() const;

    WindowHost& host_;
    RemoteCommands* remote_ = nullptr;
    QPushButton* read_;
    QPushButton* write_;
    Key key_ = kNullKey;
    QString passwordText_;
    bool loginRefused_ = false;
};

}  // namespace tavik::gui
