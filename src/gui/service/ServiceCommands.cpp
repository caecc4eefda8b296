/*
 * Builds the Statistics and Identification pages, hands them and the Service menu commands to the
 * window host, and answers the pages' "Считать" buttons. Each reading is a LinkWorker task that
 * runs on the worker against the session and decodes the string cache there. The task returns a
 * closure that fills the page and emits a signal on the UI thread; the closure is dropped if this
 * object is gone by then. The cache is emptied at construction and whenever remote mode changes.
 * The update and journal dialogs stop the link monitor while they are open and start it again when
 * they finish.
 */
#include "gui/service/ServiceCommands.h"

#include <QAction>
#include <QPushButton>
#include <array>

#include "core/data/Settings.h"
#include "core/protocol/Cp1251.h"
#include "core/service/ServiceStrings.h"
#include "core/session/ModemSession.h"
#include "gui/controls/UiText.h"
#include "gui/link/LinkWorker.h"
#include "gui/service/CTab6_Stat.h"
#include "gui/service/CTab7_Ident.h"
#include "gui/service/ServiceTexts.h"

namespace tavik::gui {

namespace {

// Converts Cp1251 bytes to UTF-8 and then to QString; an empty text gives an empty QString.
QString FromModem(const std::string& text1251) {
    return QString::fromStdString(Cp1251ToUtf8(text1251));
}

}  // namespace

ServiceCommands::ServiceCommands(WindowHost& host, QObject* parent, Options options)
    : QObject(parent), host_(host), options_(std::move(options)) {
    statistics_ = new CTab6_Stat;
    identification_ = new CTab7_Ident;
    host_.AddPage(WindowHost::Tab::Statistics, statistics_);
    host_.AddPage(WindowHost::Tab::Identification, identification_);
    host_.AddModemControl(identification_->ReadIdentButton());
    host_.AddModemControl(identification_->ReadNotesButton());
    connect(identification_, &CTab7_Ident::readIdentificationRequested, this,
            &ServiceCommands::ReadIdentification);
    connect(identification_, &CTab7_Ident::readNotesRequested, this, &ServiceCommands::ReadNotes);

    updateAction_ = host_.AddCommand(WindowHost::Menu::Service, service_text::kUpdateItem, kUpdateCommand,
                                     "updateAction", true);
    journalAction_ = host_.AddCommand(WindowHost::Menu::Service, service_text::kJournalItem, kJournalCommand,
                                      "journalAction", true);
    connect(updateAction_, &QAction::triggered, this, &ServiceCommands::OpenUpdate);
    connect(journalAction_, &QAction::triggered, this, &ServiceCommands::OpenJournal);

    // What was read of one modem's identification never shows as another's.
    host_.WatchRemoteMode(this, [this](bool) { ClearIdentification(); });
    ClearIdentification();
}

// The window is the owner over which the remote-job runner shows its progress.
void ServiceCommands::PostReading(LinkWorker::Task task) {
    if (host_.RemoteMode())
        host_.RunRemoteJob(host_.Window(), std::move(task));
    else
        host_.Worker().PostTask(std::move(task));
}

bool ServiceCommands::ReadIdentification() {
    LinkWorker& worker = host_.Worker();
    // Nothing is queued while the worker is busy, and false tells the caller the reading did not
    // start.
    if (worker.Busy())
        return false;
    QPointer<ServiceCommands> self(this);
    // The group is read into the cache; a local reading that failed leaves it empty, and an empty text
    // changes nothing on the page.
    LinkWorker::Task task = [self](ModemSession& session) -> std::function<void()> {
        const std::optional<std::string> text = tavik::ReadIdentification(session);
        // Decoding happens on the worker thread, so the UI closure carries only the finished
        // QString.
        const QString shown = FromModem(text.value_or(std::string()));
        return [self, shown] {
            if (!self)
                return;
            self->identification_->ShowIdentification(shown);
            // Emitted even for an empty text, so listeners such as the Calibration page still
            // receive it.
            emit self->identificationShown(shown);
        };
    };
    PostReading(std::move(task));
    return true;
}

bool ServiceCommands::ReadNotes() {
    LinkWorker& worker = host_.Worker();
    if (worker.Busy())
        return false;
    QPointer<ServiceCommands> self(this);
    LinkWorker::Task task = [self](ModemSession& session) -> std::function<void()> {
        // A reading that fails refreshes nothing (locally the cache's notes are emptied).
        if (!ReadAllNotes(session))
            return [] {};
        // notes[0] holds group 1, so group 3 lands in notes[2]; group 0 is the identification
        // written by WriteIdentification.
        Notes notes;
        for (int g = 1; g <= CTab7_Ident::kNotes; ++g)
            notes[std::size_t(g - 1)] = FromModem(session.Strings().DecodeStringGroup(g));
        return [self, notes] {
            if (!self)
                return;
            self->identification_->ShowNotes(notes);
            emit self->notesShown(notes);
        };
    };
    PostReading(std::move(task));
    return true;
}

void ServiceCommands::ClearIdentification() {
    // A background job on the worker clears the cache, while the page and the
    // identificationCleared listeners are reset at once without waiting for that job.
    host_.Worker().Post([](ModemSession& session) { session.Strings().Clear(); }, [] {}, JobKind::Background);
    identification_->ClearIdentification();
    emit identificationCleared();
}

void ServiceCommands::OpenUpdate() {
    LinkWorker& worker = host_.Worker();
    // update_ is a QPointer that becomes null once the finished handler's deleteLater has run,
    // which lets the dialog be opened again.
    if (worker.Busy() || update_)
        return;
    worker.StopMonitor();
    const QString path = QString::fromStdString(host_.WindowSettings().updateFile);
    // The way is chosen from the remote mode in effect when the dialog opens.
    const auto way = host_.RemoteMode() ? CUpdatePODlg::Way::Remote : CUpdatePODlg::Way::Local;
    auto* dialog = new CUpdatePODlg(way, worker, host_.Person(), path, host_.Window(), options_.update);
    update_ = dialog;
    // The remote modem's new version goes to the pages and the status bar.
    connect(dialog, &CUpdatePODlg::modemRestarted, this,
            [this](const AnswerSet& answers) { host_.ShowHardwareInfo(answers); });
    connect(dialog, &QDialog::finished, this, [this, dialog] {
        // The file the operator chose is the one offered next time.
        host_.WindowSettings().updateFile = dialog->FilePath().toStdString();
        host_.SaveSettings();
        // The monitor is started again whether or not it was running before the dialog opened.
        host_.Worker().StartMonitor();
        dialog->deleteLater();
        emit dialogClosed();
    });
    dialog->setModal(true);
    dialog->show();
    // Start runs after show, when the dialog is already on screen and modal.
    dialog->Start();
    emit dialogOpened(dialog);
}

void ServiceCommands::OpenJournal() {
    LinkWorker& worker = host_.Worker();
    if (worker.Busy() || journal_)
        return;
    worker.StopMonitor();
    // The journal dialog receives the remote-mode flag as it is now, along with the host's
    // remote-job runner.
    auto* dialog = new CHistoryDlg(worker, host_.Person(), host_.RemoteMode(), host_.DataFolder(),
                                   host_.RemoteJobs(), host_.Window(), options_.journal);
    journal_ = dialog;
    connect(dialog, &QDialog::finished, this, [this, dialog] {
        host_.Worker().StartMonitor();
        dialog->deleteLater();
        emit dialogClosed();
    });
    dialog->setModal(true);
    dialog->show();
    emit dialogOpened(dialog);
}

}  // namespace tavik::gui
