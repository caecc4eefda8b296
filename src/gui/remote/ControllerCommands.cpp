/*
 * Adds the controller-list command and unlocks the list before anything uses it. EnsureOpen checks
 * several things in order. An open list passes straight away. A file last found damaged or
 * unreadable is loaded again. A file still unusable is reported with its path, and nothing more is
 * asked. Otherwise the typed password is tried. OpenList needs EnsureOpen to return Open, and it
 * keeps a single list dialog.
 */
#include "gui/remote/ControllerCommands.h"

#include <QAction>

#include "core/protocol/Cp1251.h"
#include "gui/access/AccessTexts.h"
#include "gui/access/CIDListDlg.h"
#include "gui/controls/UiText.h"
#include "gui/remote/RemoteTexts.h"

namespace tavik::gui {

ControllerCommands::ControllerCommands(WindowHost& host, ControllerList& list, QObject* parent)
    : QObject(parent), host_(host), list_(list) {
    // The list lives in a file, not in the modem: the command is there whatever the link does.
    QAction* action = host_.AddCommand(WindowHost::Menu::Settings, remote_text::kControllerListItem,
                                       kControllersCommand, "controllersAction", false);
    connect(action, &QAction::triggered, this, &ControllerCommands::OpenList);
}

ControllerCommands::Unlock ControllerCommands::EnsureOpen() {
    if (list_.list_open())
        return Unlock::Open;
    // A file that could not be used at the last look may have been put right since.
    const auto unusable = [this] {
        return list_.last_load() == ControllerList::LoadResult::Damaged ||
               list_.last_load() == ControllerList::LoadResult::Unreadable;
    };
    // A successful reload can open the list with no password at all, so it is checked before
    // anything is asked.
    if (unusable()) {
        list_.Load();
        if (list_.list_open())
            return Unlock::Open;
    }
    const QString path = QString::fromStdString(list_.file_path());
    if (unusable()) {
        const char* text = list_.last_load() == ControllerList::LoadResult::Damaged
                               ? access_text::kListDamagedFormat
                               : access_text::kListUnreadableFormat;
        host_.Person().ShowMessage(T(text).arg(path).toStdString(), "", MessageIcon::Error);
        return Unlock::Unusable;
    }
    const auto typed = host_.Person().AskPassword(access_text::kPassCaption);
    if (!typed)
        return Unlock::Cancelled;
    // A typed password with characters that CP1251 cannot hold fails the conversion and gets the
    // same wrong-password message as a mismatch.
    const auto password = Utf8ToCp1251(*typed);
    if (!password || !list_.Unlock(*password)) {
        host_.Person().ShowMessage(T(access_text::kWrongListPasswordFormat).arg(path).toStdString(), "",
                                   MessageIcon::Error);
        return Unlock::WrongPassword;
    }
    return Unlock::Open;
}

void ControllerCommands::OpenList() {
    // dialog_ is a QPointer that clears when the dialog deletes itself on closing, so a closed
    // dialog lets the next call open a new one.
    if (dialog_) {
        dialog_->raise();
        return;
    }
    // A cancelled prompt ends silently. The other refusals have already shown their message in
    // EnsureOpen.
    if (EnsureOpen() != Unlock::Open)
        return;
    auto* dialog = new CIDListDlg(list_, host_.Person(), host_.Window());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog_ = dialog;
    dialog->open();
    emit listDialogOpened(dialog);
}

}  // namespace tavik::gui
