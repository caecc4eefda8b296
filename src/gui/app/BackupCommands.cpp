/*
 * Restores a modem's profile from one of its backups in three stages. Restore stops the monitor
 * and has the link worker read the modem's current profile. Choose lists that modem's backups in
 * the dialog, checks that the chosen file holds one whole record of the same MYID, and asks the
 * operator to confirm. It then hands the record to the worker's profile write, whose callback
 * re-checks the fields the radio link depends on against what the modem holds at that moment. Once
 * a read has been posted, every branch ends in Finish, which restarts the monitor stopped in
 * Restore and emits restoreFinished.
 */
#include "gui/app/BackupCommands.h"
#include "gui/controls/UiText.h"

#include <QAction>
#include <QStringList>
#include <cstdio>
#include <optional>

#include "core/data/ProfileFile.h"
#include "gui/app/BackupTexts.h"
#include "gui/app/CRestoreBackupDlg.h"
#include "gui/link/LinkWorker.h"
#include "gui/remote/LinkCutCheck.h"

namespace tavik::gui {

namespace t = backup_text;

namespace {

// Exchange settings for the profile read in Restore, timed by the worker's own transaction
// timeout.
constexpr ExchangeOptions kWindowExchange{LinkWorker::kTransactTimeoutMs, true, true};

// Carries the read from the worker's job to its completion callback; the profile starts zeroed and
// is used only when result is ok.
struct Read {
    LinkResult result;
    Profile profile{};
};

}  // namespace

BackupCommands::BackupCommands(WindowHost& host, ProfileBackups& backups, QObject* parent)
    : QObject(parent), host_(host), backups_(backups) {
    action_ = host_.AddCommand(WindowHost::Menu::File, t::kRestoreItem, kRestoreCommand,
                               "restoreBackupAction", true);
    connect(action_, &QAction::triggered, this, [this] { Restore(); });
    // By default the dialog runs modally and its exit code becomes the dialog's result;
    // SetDialogRunner replaces this so Chosen can be driven without showing it.
    run_ = [](CRestoreBackupDlg& dialog) { return dialog.exec(); };
}

bool BackupCommands::Restore() {
    // Checked before StopMonitor, so a refused command leaves the monitor running and never
    // reaches Finish.
    if (host_.Worker().Busy())
        return false;
    // The modem in use says which backups are its own, and what each would change.
    host_.Worker().StopMonitor();
    return host_.Worker().Post(
        [](ModemSession& session) {
            Read read;
            read.result = session.ReadProfile(read.profile, kWindowExchange);
            return read;
        },
        [this](const Read& read) {
            if (!read.result.ok()) {
                // The transport has said why.
                Finish(false);
                return;
            }
            Choose(read.profile);
        });
}

void BackupCommands::Finish(bool written) {
    host_.Worker().StartMonitor();
    emit restoreFinished(written);
}

void BackupCommands::Choose(const Profile& current) {
    const uint16_t id = current.MYID;
    std::vector<ProfileBackup> list = backups_.List(id);
    if (list.empty()) {
        host_.Person().ShowMessage(TFormat(t::kNone, unsigned(id)).toStdString(), "",
                                   MessageIcon::Information);
        Finish(false);
        return;
    }
    CRestoreBackupDlg dialog(id, std::move(list), current, host_.Window());
    dialog.setResult(run_(dialog));
    const std::optional<ProfileBackup> chosen = dialog.Chosen();
    if (!chosen) {
        Finish(false);
        return;
    }
    // A backup is a whole record: anything shorter is not laid over the modem's profile.
    std::vector<uint8_t> head;
    Profile saved{};
    // Asking for one byte more than a record exposes a file that is too long: with
    // kProfileHostSize + 1 or more bytes, head.size() exceeds the record and the file is rejected.
    // A record whose MYID differs from the modem read in Restore is rejected as well.
    if (!ReadFileHead(chosen->path, kProfileHostSize + 1, head) || head.size() != kProfileHostSize ||
        !ProfileFromHost(head.data(), head.size(), saved) || saved.MYID != id) {
        host_.Person().ShowMessage(t::kUnreadable, "", MessageIcon::Error);
        Finish(false);
        return;
    }
    const std::string question = TFormat(t::kConfirm, chosen->when.c_str()).toStdString();
    if (!host_.Person().AskYesNo(question, "", MessageIcon::Question)) {
        Finish(false);
        return;
    }
    // saved is captured by value because Choose has returned by the time the worker runs the
    // callback; returning false drops the write.
    host_.Worker().WriteProfile(
        [this, saved](Profile& record) {
            // record holds what the modem has at the moment of the write: the changes are judged on it.
            const std::vector<std::string> changes = LinkCuttingChanges(record, saved);
            if (!changes.empty()) {
                QStringList lines;
                for (const std::string& line : changes)
                    lines << QString::fromStdString(line);
                const QString question = T(t::kLinkCutFormat).arg(lines.join(QLatin1Char('\n')));
                if (!host_.Person().AskYesNo(question.toStdString(), "", MessageIcon::Warning))
                    return false;
            }
            // The whole record is replaced, not only the fields listed in the warning.
            record = saved;
            return true;
        },
        [this](const ProfileWrite& write) {
            // A Written outcome alone is not enough: ShowProfile needs the record the write
            // returned.
            const bool written = write.outcome == ProfileWrite::Outcome::Written && write.record;
            if (written) {
                host_.ShowProfile(*write.record);
                host_.Person().ShowMessage(t::kRestored, "", MessageIcon::Information);
            } else if (write.result.status == LinkStatus::BackupFailed) {
                host_.Person().ShowMessage(t::kBackupFailed, "", MessageIcon::Error);
            }
            Finish(written);
        });
}

}  // namespace tavik::gui
