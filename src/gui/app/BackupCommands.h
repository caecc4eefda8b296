#pragma once
// "Файл" / "Восстановить из резервной копии...": the profile of the modem in use (local, or the remote one
// in remote mode) is read, its backups are listed with the fields each differs in, and the one the
// operator picks is written back after a question. The write is the window's own profile write, so it is
// itself preceded by a backup. The backups are made by the session (before every profile write, password
// change and firmware update); this room only shows and restores them.

#include <QObject>
#include <functional>

#include "core/data/ProfileBackups.h"
#include "gui/link/WindowHost.h"

class QAction;

namespace tavik::gui {

class CRestoreBackupDlg;

class BackupCommands : public QObject {
    Q_OBJECT
  public:
    enum Id { kRestoreCommand = 32800 };

    // Chooses a backup in the dialog: the dialog is shown modally unless a test runs it (it returns what
    // the dialog was closed with).
    using RunDialog = std::function<int(CRestoreBackupDlg& dialog)>;

    BackupCommands(WindowHost& host, ProfileBackups& backups, QObject* parent = nullptr);

    // Starts the command; false while another job of the operator runs.
    bool Restore();
    void SetDialogRunner(RunDialog run) { run_ = std::move(run); }
    QAction* Action() const { return action_; }

  signals:
    // The chosen backup was written and read back (written true), or the command ended without a write.
    void restoreFinished(bool written);

  private:
    void Choose(const Profile& current);
    void Finish(bool written);

    WindowHost& host_;
    ProfileBackups& backups_;
    QAction* action_;
    RunDialog run_;
};

}  // namespace tavik::gui
