#pragma once
// "Параметры подключения": connects the window to a remote modem through the local one. The operator
// types the remote modem's ID and password (or picks a controller of the list by name, which fills
// both), the attempts and the answer time-out over the air; the dialog shows the local modem's report
// on the last remote session. "Подключить" reads the remote modem's profile and then its hardware
// information as one job of the link worker, with the session's progress shown live; the dialog closes
// as accepted only when both arrived.
//
// The dialog does not block (open it with open()); it is deleted by whoever opened it after finished().
// While its job runs its fields are locked; Escape gives the job up and closes the dialog when the job
// has ended.

#include <QDialog>
#include <QPointer>
#include <functional>
#include <optional>

#include "core/access/ControllerList.h"
#include "core/data/Settings.h"
#include "core/profile/Profile.h"
#include "core/protocol/ProtocolContext.h"
#include "core/session/ModemSession.h"
#include "core/session/RemoteTarget.h"
#include "core/transport/Operator.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tavik::gui {

class CAutoEdit;
class LinkWorker;
class PasswordEdit;
class SpinButton;

class CRemoteConfigNewDlg : public QDialog {
    Q_OBJECT
  public:
    enum Id {
        kIdEditId = 1006,
        kNameLabelId = 1217,
        kNameComboId = 1200,
        kPasswordEditId = 1073,
        kNoPasswordId = 1108,
        kRetriesId = 1074,
        kTimeoutEditId = 1075,
        kTimeoutSpinId = 1080,
        kSessionGroupId = 1194,
        kPeerLabelId = 1188,
        kPeerValueId = 1189,
        kCountLabelId = 1190,
        kCountValueId = 1191,
        kStateLabelId = 1192,
        kStateValueId = 1193,
        kNoSessionId = 1195,
        kArrowId = 1201,
        kConnectId = 1,
        kExitId = 2,
    };
    static constexpr int kMinRetries = 3;
    static constexpr int kMaxRetries = 7;
    // The time-out's range in tenths of a second; a value past one end comes round at the other.
    static constexpr int kMinTimeoutTenths = 1;
    static constexpr int kMaxTimeoutTenths = 50;
    // The opening look at the local modem's last remote session.
    static constexpr int64_t kFirstLookMs = 100;

    struct Context {
        LinkWorker* worker = nullptr;
        ControllerList* controllers = nullptr;
        bool listOpen = false;       // names and stored passwords may be used
        Operator* person = nullptr;  // the key question and the list's save failure
        Settings* settings = nullptr;
        std::function<void()> saveSettings;
    };

    CRemoteConfigNewDlg(Context context, const RemoteTarget& initial, QWidget* parent = nullptr);

    // Asks the local modem for its last remote session; closes the dialog as rejected when it is silent.
    void Start();

    // After the dialog was accepted: what was connected to and what the remote modem sent.
    const RemoteTarget& Target() const { return target_; }
    const std::optional<Profile>& RemoteProfile() const { return profile_; }
    const AnswerSet& RemoteHardware() const { return hardware_; }

    bool Connecting() const { return connecting_; }
    // How the last connection attempt ended.
    const std::optional<LinkResult>& LastResult() const { return lastResult_; }

    // The time-out edit's text for a time-out in tenths, brought into range.
    static QString TimeoutText(int tenths);
    // The time-out the edit's text stands for, in tenths of a second, brought into range.
    static int TimeoutTenths(const QString& text);

    void reject() override;

  signals:
    // The opening look or a connection attempt has ended (for tests and the pictures).
    void jobEnded();

  private:
    struct Outcome;

    void BuildControls();
    void OnIdChanged();
    void OnNameActivated(int index);
    void ApplyStoredPassword(int index);
    void OnNoPasswordClicked();
    void OnSpin(int direction);
    void OnArrow();
    void OnConnect();
    void OnConnectDone(const Outcome& outcome);
    RemoteTarget TakeValues() const;
    void ShowLastSession(quint16 peer, quint8 count, quint8 state);
    void LockFields(bool locked);
    void OfferKeyUpdate();

    Context c_;
    RemoteTarget target_;
    std::optional<Profile> profile_;
    AnswerSet hardware_{};
    std::optional<LinkResult> lastResult_;
    bool connecting_ = false;
    bool looking_ = false;
    bool closeWhenDone_ = false;
    bool arrowOpen_ = false;

    QGroupBox* newGroup_;
    CAutoEdit* idEdit_;
    QLabel* nameLabel_;
    QComboBox* names_;
    PasswordEdit* password_;
    QCheckBox* noPassword_;
    QComboBox* retries_;
    QLineEdit* timeout_;
    SpinButton* spin_;
    QGroupBox* sessionGroup_;
    QLabel* sessionLabels_[3];
    QLabel* sessionValues_[3];
    QLabel* noSession_;
    QPushButton* arrow_;
    QPushButton* connect_;
    QPushButton* exit_;
};

}  // namespace tavik::gui
