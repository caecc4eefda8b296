#pragma once
// The "Модем" page: the modem's addresses, the link protocol in point-to-point and broadcast mode, the
// repeater, the concatenation of received data, the address filters (edited in their own dialog) and
// the state of the modem's access password. The page never talks to the modem: the main window shows
// a record on it, collects it back, tells it the password state and performs the password change the
// operator asks for here.

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "gui/controls/CAutoEdit.h"
#include "gui/controls/CClrButton.h"
#include "gui/controls/CRangeEdit.h"
#include "gui/pages/ProfilePage.h"
#include "gui/pages/SpinButton.h"

namespace tavik::gui {

class CTab1_Main : public ProfilePage {
    Q_OBJECT
  public:
    // Control identifiers of the page's template.
    enum Id {
        kPageId = 129,
        kMyIdId = 1004,
        kTxIdId = 1006,
        kAckTimeoutId = 1010,
        kAckDelayId = 1014,
        kBcastPauseId = 1016,
        kRelayHoldId = 1018,
        kBcastCopiesId = 1025,
        kRelayNumId = 1033,
        kMaxUnackedId = 1035,
        kPacLenId = 1036,
        kRelayFecId = 1037,
        kConcatTimeId = 1038,
        kRelayInterleaveId = 1043,
        kRelayFecChangeId = 1048,
        kFiltersId = 1068,
        kAckTimeoutSpinId = 1075,
        kRelayHoldSpinId = 1076,
        kPasswordButtonId = 1084,
        kConcatEnableId = 1125,
        kConcatDiscardId = 1126,
        kConcatToPortId = 1127,
        kPasswordTextId = 1158,
        kRelayParamsGroupId = 1168,
        kRelayNumLabelId = 1169,
        kRelayHoldLabelId = 1170,
        kFecGroupId = 1172,
        kConcatTimeLabelId = 1173,
        kConcatTimeUnitId = 1174,
        kConcatAfterLabelId = 1175,
        kAckTimeoutLabelId = 1176,
        kAckTimeoutUnitId = 1177,
        kAckDelayLabelId = 1178,
        kAckDelayUnitId = 1179,
        kMaxUnackedLabelId = 1180,
        kBcastPauseLabelId = 1181,
        kBcastPauseUnitId = 1182,
        kBcastCopiesLabelId = 1183,
        kRelayHoldUnitId = 1184,
        kPointGroupId = 1185,
        kBroadcastGroupId = 1186,
        kPasswordIconId = 1202,
        kWithoutConnectionId = 1329,
        kWithConnectionId = 1330,
        kRelayActiveId = 1331,
    };
    // Icon resources of the password state; the icon control carries the number in its "iconResource"
    // property.
    enum Icon { kPasswordSetIcon = 146, kPasswordAbsentIcon = 154 };

    explicit CTab1_Main(QWidget* parent = nullptr);

    void LoadProfile(const Profile& profile) override;
    // Always succeeds.
    bool StoreProfile(Profile& profile) override;

    // What the modem's password is (empty: none). The page's password state changes only here.
    void SetPasswordState(const QString& password);
    // The modem has a password that no login here has opened: shown as protected, and none is known.
    void ShowPasswordLocked();
    QString PasswordText() const { return password_; }

    // The record whose filter fields the page keeps and the Filters dialog edits.
    const Profile& FilterRecord() const { return record_; }

    // An address text is a broadcast address when, padded to four digits, it begins or ends with "FF".
    static bool IsBroadcastText(const QString& text);
    // Leading zeros up to four characters; a longer text stays as it is.
    static QString PadAddress(const QString& text);

  signals:
    // The operator confirmed a new password for the modem in the change-password dialog; empty when
    // the password is to be removed.
    void passwordChangeRequested(const QString& password);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void BuildControls();
    void ApplyEnableRules();
    void NormaliseMyId();
    void NormaliseTxId();
    void OnRelayActiveClicked();
    void OnConcatEnableClicked();
    void OnFiltersClicked();
    void OnPasswordClicked();
    void ShowPadlock(bool set);
    void UpdateFiltersColour();

    Profile record_{};
    QString lastMyId_;
    QString password_;

    CAutoEdit* myId_;
    CAutoEdit* txId_;
    CRangeEdit* pacLen_;
    QGroupBox* pointGroup_;
    QRadioButton* withConnection_;
    QRadioButton* withoutConnection_;
    QLabel* ackTimeoutLabel_;
    QLineEdit* ackTimeout_;
    SpinButton* ackTimeoutSpin_;
    QLabel* ackTimeoutUnit_;
    QLabel* ackDelayLabel_;
    CRangeEdit* ackDelay_;
    QLabel* ackDelayUnit_;
    QLabel* maxUnackedLabel_;
    QComboBox* maxUnacked_;
    QGroupBox* broadcastGroup_;
    QLabel* bcastPauseLabel_;
    CRangeEdit* bcastPause_;
    QLabel* bcastPauseUnit_;
    QLabel* bcastCopiesLabel_;
    QComboBox* bcastCopies_;
    QCheckBox* relayActive_;
    QGroupBox* relayParamsGroup_;
    QLabel* relayNumLabel_;
    QComboBox* relayNum_;
    QLabel* relayHoldLabel_;
    QLineEdit* relayHold_;
    SpinButton* relayHoldSpin_;
    QLabel* relayHoldUnit_;
    QGroupBox* fecGroup_;
    QCheckBox* relayFecChange_;
    QComboBox* relayFec_;
    QCheckBox* relayInterleave_;
    QCheckBox* concatEnable_;
    QLabel* concatTimeLabel_;
    CAutoEdit* concatTime_;
    QLabel* concatTimeUnit_;
    QLabel* concatAfterLabel_;
    QRadioButton* concatDiscard_;
    QRadioButton* concatToPort_;
    CClrButton* filters_;
    QPushButton* passwordButton_;
    QLabel* passwordText_;
    QLabel* passwordIcon_;
};

}  // namespace tavik::gui
