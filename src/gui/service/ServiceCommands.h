#pragma once
// The service room: the Statistics and Identification pages, the identification and notes readings,
// "Обновление ПО..." (the update dialog, sending to the local or the remote modem) and "Журнал работы по
// эфиру...". The strings read live in the session's string cache; the pages show copies of what it
// decodes, and what was read of one modem goes when remote mode begins or ends. Readings of a remote
// modem run through the host's remote-job runner.

#include <QObject>
#include <QPointer>
#include <QString>
#include <array>

#include "gui/link/LinkWorker.h"
#include "gui/link/WindowHost.h"
#include "gui/service/CHistoryDlg.h"
#include "gui/service/CTab7_Ident.h"
#include "gui/service/CUpdatePODlg.h"

class QAction;

namespace tavik::gui {

class CTab6_Stat;

class ServiceCommands : public QObject {
    Q_OBJECT
  public:
    enum Command { kUpdateCommand = 32779, kJournalCommand = 32786 };

    // Test hooks for the file dialogs of the windows this room opens (empty: the standard dialogs).
    struct Options {
        CUpdatePODlg::Options update;
        CHistoryDlg::Options journal;
    };

    using Notes = std::array<QString, CTab7_Ident::kNotes>;

    explicit ServiceCommands(WindowHost& host, QObject* parent = nullptr, Options options = {});

    void SetOptions(Options options) { options_ = std::move(options); }

    // "Считать" of the identification and of the notes. False while another job of the operator runs.
    bool ReadIdentification();
    bool ReadNotes();
    // The string cache emptied and the Identification page back to its first state.
    void ClearIdentification();

    void OpenUpdate();
    void OpenJournal();

    CTab6_Stat* StatisticsPage() const { return statistics_; }
    CTab7_Ident* IdentificationPage() const { return identification_; }
    CUpdatePODlg* UpdateDialog() const { return update_; }
    CHistoryDlg* JournalDialog() const { return journal_; }

  signals:
    void identificationShown(const QString& text);
    // The cache was emptied and the Identification page is back to its first state.
    void identificationCleared();
    // The seven notes as read (note 1 first).
    void notesShown(const tavik::gui::ServiceCommands::Notes& notes);
    void dialogOpened(QDialog* dialog);
    void dialogClosed();

  private:
    // Posts a reading: through the host's remote-job runner in remote mode.
    void PostReading(LinkWorker::Task task);

    WindowHost& host_;
    Options options_;
    CTab6_Stat* statistics_;
    CTab7_Ident* identification_;
    QAction* updateAction_;
    QAction* journalAction_;
    QPointer<CUpdatePODlg> update_;
    QPointer<CHistoryDlg> journal_;
};

}  // namespace tavik::gui
