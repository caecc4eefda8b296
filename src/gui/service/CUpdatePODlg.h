#pragma once
// The firmware update, of the modem on the port ("Обновление встроенного ПО") or of the remote modem the
// session talks to through it ("Удаленное обновление встроенного ПО"). The dialog loads and checks the
// image file, shows the modem's and the file's versions and sends the image block by block with its
// progress; every exchange is a job of the link worker, which holds the image buffer, and the dialog
// closes once its job has ended.
//
// The two ways of sending differ in what they wait for. Locally the dialog polls the modem's update
// context while idle, "Закрыть" is heard between two block requests, and at the end it waits for the
// restarted modem to log in; a cut transfer goes on from where the modem stands. Remotely it shows the
// local modem's reports on the remote session instead, a restart is not waited for, "Закрыть" gives up
// the remote exchange under way, and after a failure the button reads "Повторить".

#include <QDialog>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "core/protocol/ProtocolContext.h"
#include "core/service/FirmwareUpdate.h"
#include "core/transport/WakeEvent.h"

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QProgressBar;
class QStackedLayout;
class QPushButton;
class QTimer;

namespace tavik {
class Operator;
class ModemSession;
}  // namespace tavik

namespace tavik::gui {

class LinkWorker;

struct CUpdatePODlgOptions {
    int64_t idlePollMs = 5000;  // between two update-context polls while idle (local way)
    // The open-file dialog: a path, or empty when cancelled. Empty: the standard dialog.
    std::function<QString(QWidget* parent, const QString& current)> chooseFile;
};

class CUpdatePODlg : public QDialog {
    Q_OBJECT
  public:
    enum Id {
        kDialogId = 139,
        kRemoteDialogId = 165,
        kModemVersionId = 1149,
        kFileId = 1145,
        kChooseId = 1159,
        kFileVersionId = 1147,
        kUpdateId = 1143,
        kProgressId = 1141,
        kUpdatingId = 1230,
        kCloseId = 1,
        // The remote way's own controls.
        kPercentId = 1208,
        kIdCaptionId = 1203,
        kTriesCaptionId = 1204,
        kStateCaptionId = 1205,
        kIdValueId = 1196,
        kTriesValueId = 1197,
        kStateValueId = 1194,
    };
    // To the modem on the port, or to the remote modem that is the session's target.
    enum class Way { Local, Remote };
    // Confirming: the local way's wait for the restarted modem. Failed: the remote way after a transfer
    // that did not end well ("Повторить").
    enum class State { Idle, Transferring, Confirming, Failed, Closed };

    using Options = CUpdatePODlgOptions;

    // filePath: the remembered image file (UTF-8 path); the image is loaded when the dialog starts.
    CUpdatePODlg(Way way, LinkWorker& worker, Operator& person, const QString& filePath,
                 QWidget* parent = nullptr, Options options = {});
    ~CUpdatePODlg() override;

    // Loads the file (and, locally, starts polling); called once after construction.
    void Start();
    Way SendingWay() const { return way_; }
    QString FilePath() const { return filePath_; }
    State CurrentState() const { return state_; }
    // Polls sent while idle since the dialog opened (for the tests of its timing).
    int Polls() const { return polls_; }
    // Whether a job of this dialog is posted and has not delivered its result.
    bool JobInFlight() const { return jobs_ > 0; }

    void ChooseFile(const QString& path);
    void reject() override;

  signals:
    void stateChanged(tavik::gui::CUpdatePODlg::State state);
    void imageShown();
    // The remote modem restarted with the update and reported its hardware information (its version).
    void modemRestarted(const tavik::AnswerSet& answers);

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    // How a transfer ended: where the modem stood by its last answer (blocks held of all, local way), and
    // what the remote modem reported after its restart (remote way).
    struct UpdateEnd {
        UpdateOutcome outcome = UpdateOutcome::Failed;
        uint32_t held = 0;
        uint32_t total = 0;
        AnswerSet answers{};
    };
    using Sending = std::function<UpdateEnd(ModemSession& session)>;

    void BuildLocalLayout();
    void BuildRemoteLayout();
    // The rows both ways share: the modem's version, the file with its button, the file's version
    // (captions given), and the row that centres "Обновить".
    void AddFileRows(QGridLayout& grid, QLabel* version, QLabel* file, QLabel* fileVersion);
    QHBoxLayout* UpdateRow();
    bool CanStartOrChoose() const;
    void LoadFile();
    void Poll();
    void StartUpdate();
    Sending LocalSending();
    Sending RemoteSending();
    void OnUpdateEnd(const UpdateEnd& end);
    void BackToIdle();
    void ShowFailed();
    void ShowProgress(quint16 peerId, quint8 count, quint8 state);
    void EnableStatus(bool enabled);
    void RequestClose();
    void CloseNow();
    void Finish();
    void SetState(State state);
    void OnChoose();

    const Way way_;
    LinkWorker& worker_;
    Operator& person_;
    QString filePath_;
    Options options_;
    std::shared_ptr<WakeEvent> wake_ = std::make_shared<WakeEvent>();
    State state_ = State::Idle;
    bool closeRequested_ = false;
    bool updateRequested_ = false;
    bool imageValid_ = false;
    bool pollInFlight_ = false;
    int jobs_ = 0;
    int polls_ = 0;

    QLabel* modemVersion_;
    QLabel* file_;
    QLabel* fileVersion_;
    QPushButton* choose_;
    QPushButton* update_;
    QProgressBar* progress_;
    QLabel* updating_;
    QPushButton* close_;
    QTimer* pollTimer_;
    // Local way: the bar and the restart label share one place.
    QStackedLayout* barPlace_ = nullptr;
    // Remote way: the percentage and the local modem's reports on the session.
    QLabel* percent_ = nullptr;
    QLabel* idValue_ = nullptr;
    QLabel* triesValue_ = nullptr;
    QLabel* stateValue_ = nullptr;
    std::vector<QWidget*> status_;
};

}  // namespace tavik::gui
