#pragma once
// "Обновление встроенного ПО": the firmware update of the modem on the port. The dialog loads and checks
// the image file, shows the modem's and the file's versions, polls the modem's update context while
// idle, and sends the image block by block at line speed with its progress; at the end it waits for
// the restarted modem to log in. Every exchange is a job of the link worker, which holds the image
// buffer; "Закрыть" is heard between two block requests and the dialog closes once its job has ended.

#include <QDialog>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

#include "core/service/FirmwareUpdate.h"
#include "core/transport/WakeEvent.h"

class QLabel;
class QProgressBar;
class QStackedLayout;
class QPushButton;
class QTimer;

namespace tavik {
class Operator;
}

namespace tavik::gui {

class LinkWorker;

struct CUpdatePODlgOptions {
    int64_t idlePollMs = 5000;  // between two update-context polls while idle
    // The open-file dialog: a path, or empty when cancelled. Empty: the standard dialog.
    std::function<QString(QWidget* parent, const QString& current)> chooseFile;
};

class CUpdatePODlg : public QDialog {
    Q_OBJECT
  public:
    enum Id {
        kDialogId = 139,
        kModemVersionId = 1149,
        kFileId = 1145,
        kChooseId = 1159,
        kFileVersionId = 1147,
        kUpdateId = 1143,
        kProgressId = 1141,
        kUpdatingId = 1230,
        kCloseId = 1,
    };
    enum class State { Idle, Transferring, Confirming, Closed };

    using Options = CUpdatePODlgOptions;

    // filePath: the remembered image file (UTF-8 path); the image is loaded when the dialog starts.
    CUpdatePODlg(LinkWorker& worker, Operator& person, const QString& filePath, QWidget* parent = nullptr,
                 Options options = {});
    ~CUpdatePODlg() override;

    // Loads the file and starts polling; called once after construction.
    void Start();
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

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void LoadFile();
    void Poll();
    void StartUpdate();
    // How a transfer ended, and where the modem stood by its last answer (blocks held of all).
    struct UpdateEnd {
        UpdateOutcome outcome = UpdateOutcome::Failed;
        uint32_t held = 0;
        uint32_t total = 0;
    };
    void OnUpdateEnd(const UpdateEnd& end);
    void BackToIdle();
    void RequestClose();
    void Finish();
    void SetState(State state);
    void OnChoose();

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
    QStackedLayout* barPlace_;
    QPushButton* close_;
    QTimer* pollTimer_;
};

}  // namespace tavik::gui
