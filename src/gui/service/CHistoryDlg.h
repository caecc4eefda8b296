#pragma once
// "Журнал работы по эфиру": the modem's air journal as a list of at most 1001 rows. "Считать все" reads
// the whole ring once (from a remote modem through the local one, with the progress window); following
// reads the newest records every 200 ms (local modem only); "Транслировать в файл" copies every row added
// meanwhile into log_air.txt in the program folder. The list can also be saved as a CSV table.
//
// The reading runs as jobs of the link worker; the rows reach the list on the UI thread. The window
// closes only after its job has ended.

#include <QDialog>
#include <QPointer>
#include <QString>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/protocol/ProtocolContext.h"
#include "core/transport/WakeEvent.h"
#include "gui/link/WindowHost.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QTableView;
class QTimer;

namespace tavik {
class ModemSession;
class Operator;
}  // namespace tavik

namespace tavik::gui {

class JournalModel;
class LinkWorker;

struct CHistoryDlgOptions {
    // The save-file dialog of the CSV table: a path, or empty when cancelled. Empty: the standard one.
    std::function<QString(QWidget* parent)> chooseCsvFile;
};

class CHistoryDlg : public QDialog {
    Q_OBJECT
  public:
    enum Id {
        kDialogId = 148,
        kListId = 1155,
        kReadAllId = 1068,
        kFollowId = 1108,
        kToFileId = 1109,
        kCloseId = 1,
        kSaveCsvId = 1300,
        kCountsId = 1301,
    };
    using Options = CHistoryDlgOptions;

    // remoteMode: the session talks to a remote modem (following is not offered then); dataFolder holds
    // log_air.txt; remoteJobs runs the remote reading with its progress window.
    CHistoryDlg(LinkWorker& worker, Operator& person, bool remoteMode, const std::string& dataFolder,
                WindowHost::RemoteJobRunner remoteJobs, QWidget* parent = nullptr, Options options = {});
    ~CHistoryDlg() override;

    void ReadAll();
    void SaveCsv(const QString& path);
    const JournalModel& Model() const { return *model_; }
    std::string LogPath() const { return logPath_; }
    bool Following() const { return following_; }
    bool Reading() const { return reading_; }
    bool LogOpen() const { return log_ != nullptr; }
    void reject() override;

  signals:
    // A reading or following has ended and its rows are in the list.
    void readingEnded();
    void followingEnded();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void StartReadAll();
    void StartFollowing();
    void OnFollowToggled(bool on);
    void OnToFileToggled(bool on);
    void Queue(const JournalEntry& entry, int ringUsed);
    void Flush();
    void WriteLog(const std::string& line);
    void CloseLog();
    void ShowCounts();
    void RequestClose();
    void Finish();
    // Runs on the worker: hands every entry, with the ring's count, to the window.
    static std::function<void(const JournalEntry&)> Sink(QPointer<CHistoryDlg> self, LinkWorker* worker,
                                                         ModemSession& session);

    LinkWorker& worker_;
    Operator& person_;
    bool remoteMode_;
    std::string logPath_;
    WindowHost::RemoteJobRunner remoteJobs_;
    Options options_;
    std::shared_ptr<WakeEvent> wake_ = std::make_shared<WakeEvent>();
    std::FILE* log_ = nullptr;
    bool following_ = false;
    bool reading_ = false;
    bool readAllPending_ = false;
    bool closeRequested_ = false;
    bool closed_ = false;
    std::vector<JournalEntry> pending_;
    std::optional<int> ringUsed_;

    JournalModel* model_;
    QTableView* list_;
    QPushButton* readAll_;
    QCheckBox* follow_;
    QCheckBox* toFile_;
    QPushButton* saveCsv_;
    QLabel* counts_;
    QPushButton* close_;
    QTimer* flushTimer_;
};

}  // namespace tavik::gui
