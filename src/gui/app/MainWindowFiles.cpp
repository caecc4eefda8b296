// The main window's profile file commands: "Открыть..." and "Сохранить..." and what they share with
// the start (the last profile file).

#include <QFileDialog>
#include <QFileInfo>

#include "core/data/ProfileFile.h"
#include "core/profile/ProfileText.h"
#include "gui/app/AppTexts.h"
#include "gui/app/CTavik_SetupDlg.h"
#include "gui/app/ProfileErrorText.h"
#include "gui/app/StatusBar.h"
#include "gui/controls/UiText.h"
#include "gui/pages/ProfilePage.h"

namespace tavik::gui {

namespace t = app_text;

namespace {

QString ChooseWithDialog(QWidget* parent, bool save) {
    QFileDialog dialog(parent);
    dialog.setNameFilter(QString());
    dialog.setNameFilters(T(t::kProfileFilter).split(QStringLiteral(";;")));
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setOption(QFileDialog::ReadOnly, false);
    dialog.setDefaultSuffix(QStringLiteral("tvk"));
    dialog.selectFile(T(t::kProfilePattern));
    if (save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

// Why the file could not be used: what the path is when it is no file, else the system's reason.
QString Reason(const FileResult& result) {
    switch (result.refusal) {
        case FileRefusal::Folder:
            return T(t::kPathIsFolder);
        case FileRefusal::NamedPipe:
            return T(t::kPathIsNamedPipe);
        case FileRefusal::Device:
            return T(t::kPathIsDevice);
        case FileRefusal::Socket:
            return T(t::kPathIsSocket);
        case FileRefusal::Other:
            return T(t::kPathIsNotRegular);
        case FileRefusal::None:
        case FileRefusal::NotText:
            break;
    }
    return QString::fromStdString(result.Describe());
}

std::string FailureText(const char* what, const QString& path, const FileResult& result) {
    return (T(what) + QStringLiteral("\n") + path + QStringLiteral("\n") + Reason(result)).toStdString();
}

}  // namespace

bool CTavik_SetupDlg::OpenProfileFile(const QString& path, FileResult* error) {
    if (path.isEmpty()) {
        if (error)
            *error = FileResult::Failure(ENOENT);
        return false;
    }
    // The text form would read as nonsense; only "Открыть..." offers to import it.
    if (LookAtProfileFile(path.toStdString()).textForm) {
        if (error)
            *error = FileResult::Failure(EINVAL);
        return false;
    }
    Profile read = profile_;
    const FileResult result = LoadProfileFile(path.toStdString(), read);
    if (error)
        *error = result;
    if (!result)
        return false;
    ShowProfile(read);
    // Until a modem is read the pages show the file's values: the status bar says so.
    profiles_->NoteFile(QFileInfo(path).fileName());
    settings_.lastProfile = path.toStdString();
    SaveSettings();
    return true;
}

bool CTavik_SetupDlg::SaveProfileFile(const QString& path, FileResult* error) {
    // Whatever the pages hold is saved, valid or not: a file may keep work in progress.
    std::vector<ProfilePage*> pages = ProfilePages();
    for (ProfilePage* page : pages)
        (void)page->StoreProfile(profile_);
    const FileResult result = tavik::SaveProfileFile(path.toStdString(), profile_);
    if (error)
        *error = result;
    if (!result)
        return false;
    // Remembered only once the file holds the profile, so the next start never picks a broken file.
    settings_.lastProfile = path.toStdString();
    SaveSettings();
    return true;
}

void CTavik_SetupDlg::OnOpenCommand() {
    const QString path =
        env_.chooseProfileFile ? env_.chooseProfileFile(this, false) : ChooseWithDialog(this, false);
    if (path.isEmpty())
        return;
    const ProfileFileLook look = LookAtProfileFile(path.toStdString());
    if (!look.result) {
        person_->ShowMessage(FailureText(t::kProfileOpenFailed, path, look.result), t::kFileErrorCaption,
                             MessageIcon::Error);
        return;
    }
    if (look.textForm) {
        ImportProfileText(path);
        return;
    }
    // Said before any value is shown, so that nobody takes the values the file lacks for the file's.
    if (!look.WholeRecord()) {
        const QByteArray shownPath = path.toUtf8();
        const char* format = look.size < kProfileHostSize ? t::kProfileShortFile : t::kProfileLongFile;
        person_->ShowMessage(TFormat(format, shownPath.constData(), int(look.size)).toStdString(), "",
                             MessageIcon::Warning);
    }
    FileResult result;
    if (!OpenProfileFile(path, &result)) {
        person_->ShowMessage(FailureText(t::kProfileOpenFailed, path, result), t::kFileErrorCaption,
                             MessageIcon::Error);
    }
}

void CTavik_SetupDlg::ImportProfileText(const QString& path) {
    const QByteArray shownPath = path.toUtf8();
    if (!person_->AskYesNo(TFormat(t::kProfileTextFormQuestion, shownPath.constData()).toStdString(), "",
                           MessageIcon::Question))
        return;
    std::vector<uint8_t> bytes;
    FileResult read = ReadWholeFile(path.toStdString(), 1 << 20, bytes);
    // The fields the text leaves out keep what the pages show.
    Profile base = profile_;
    for (ProfilePage* page : ProfilePages())
        (void)page->StoreProfile(base);
    Profile imported;
    ProfileError error;
    if (read && !ParseProfileText(std::string(bytes.begin(), bytes.end()), &base, imported, error))
        read = FileResult::Failure(EINVAL);
    if (!read) {
        const QString why = error ? ProfileErrorText(error) : Reason(read);
        person_->ShowMessage(
            (T(t::kProfileImportFailed) + QStringLiteral("\n") + path + QStringLiteral("\n") + why)
                .toStdString(),
            t::kFileErrorCaption, MessageIcon::Error);
        return;
    }
    // Not remembered as the last profile: the next start reads records only.
    ShowProfile(imported);
}

void CTavik_SetupDlg::OnSaveCommand() {
    const QString path =
        env_.chooseProfileFile ? env_.chooseProfileFile(this, true) : ChooseWithDialog(this, true);
    if (path.isEmpty())
        return;
    FileResult result;
    if (!SaveProfileFile(path, &result)) {
        person_->ShowMessage(FailureText(t::kProfileSaveFailed, path, result), t::kFileErrorCaption,
                             MessageIcon::Error);
    }
}

}  // namespace tavik::gui
