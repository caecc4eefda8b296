#pragma once
// "Удаленное обновление встроенного ПО": the firmware update of the remote modem the session talks to,
// through the local one. Like the local dialog without the idle poll and the restart wait; it shows the
// local modem's reports on the remote session, and after a failure its button reads "Повторить".
// Closing gives up the remote exchange under way and closes once the job has ended.

#include <QDialog>
#include <QString>
#include <functional>
#include <memory>

#include "core/protocol/ProtocolContext.h"
#include "core/transport/WakeEvent.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace tavik {
class Operator;
}

namespace tavik::gui {

class LinkWorker;

struct CUpdatePORemoteDlgOptions {
    std::function<QString(QWidget* parent, const QString& current)> chooseFile;
};

class CUpdatePORemoteDlg : public QDialog {
    Q_OBJECT
  public:
    enum Id {
        kDialogId = 165,
        kModemVersionId = 1149,
        kFileId = 1145,
        kChooseId = 1159,
        kFileVersionId = 1147,
        kUpdateId = 1143,
        kProgressId = 1141,
        kPercentId = 1208,
        kUpdatingId = 1230,
        kIdCaptionId = 1203,
        kTriesCaptionId = 1204,
        kStateCaptionId = 1205,
        kIdValueId = 1196,
        kTriesValueId = 1197,
        kStateValueId = 1194,
        kCloseId = 1,
    };
    enum class State { Idle, Transferring, Failed, Closed };

    using Options = CUpdatePORemoteDlgOptions;

    CUpdatePORemoteDlg(LinkWorker& worker, Operator& person, const QString& filePath,
                       QWidget* parent = nullptr, Options options = {});
    ~CUpdatePORemoteDlg() override;

    void Start();
    QString FilePath() const { return filePath_; }
    State CurrentState() const { return state_; }
    bool JobInFlight() const { return jobs_ > 0; }
    void ChooseFile(const QString& path);
    void reject() override;

  signals:
    void stateChanged(tavik::gui::CUpdatePORemoteDlg::State state);
    void imageShown();
    // The remote modem restarted with the update and reported its hardware information (its version).
    void modemRestarted(const tavik::AnswerSet& answers);

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void LoadFile();
    void StartUpdate();
    void OnUpdateEnd(int outcome);
    void ShowProgress(quint16 peerId, quint8 count, quint8 state);
    void EnableStatus(bool enabled);
    void RequestClose();
    void Finish();
    void SetState(State state);

    LinkWorker& worker_;
    Operator& person_;
    QString filePath_;
    Options options_;
    std::shared_ptr<WakeEvent> wake_ = std::make_shared<WakeEvent>();
    State state_ = State::Idle;
    bool closeRequested_ = false;
    bool imageValid_ = false;
    int jobs_ = 0;

    QLabel* modemVersion_;
    QLabel* file_;
    QLabel* fileVersion_;
    QPushButton* choose_;
    QPushButton* update_;
    QProgressBar* progress_;
    QLabel* percent_;
    QLabel* updating_;
    std::vector<QWidget*> status_;
    QLabel* idValue_;
    QLabel* triesValue_;
    QLabel* stateValue_;
    QPushButton* close_;
};

}  // namespace tavik::gui
