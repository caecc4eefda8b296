#pragma once
// The list of a modem's profile backups, newest first: when each was made, what change followed, and the
// fields in which it differs from what the modem holds now. The operator picks one to write back.

#include <QDialog>
#include <optional>
#include <vector>

#include "core/data/ProfileBackups.h"
#include "core/profile/Profile.h"

class QPushButton;
class QTreeWidget;

namespace tavik::gui {

class CRestoreBackupDlg : public QDialog {
    Q_OBJECT
  public:
    enum Id { kListId = 2101, kRestoreId = 1, kCancelId = 2 };

    // backups: of the modem whose profile current is; a backup that cannot be read shows no fields.
    CRestoreBackupDlg(uint16_t id, std::vector<ProfileBackup> backups, const Profile& current,
                      QWidget* parent = nullptr);

    // The chosen backup once the dialog was closed with "Восстановить".
    std::optional<ProfileBackup> Chosen() const;

  private:
    std::vector<ProfileBackup> backups_;
    QTreeWidget* list_;
    QPushButton* restore_;
};

}  // namespace tavik::gui
