#pragma once
// The "Порт" page: the modem's serial port towards the attached equipment. Line parameters, RS232 or
// RS485 with the RS485 timing, the DCD line, the RTS check, the transmit buffer, the packet modes and
// the rule by which data from the equipment is cut into air packets.

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

#include "gui/controls/CAutoEdit.h"
#include "gui/controls/CRangeEdit.h"
#include "gui/pages/ProfilePage.h"

namespace tavik::gui {

class CTab2_Com : public ProfilePage {
    Q_OBJECT
  public:
    // Control identifiers of the page's template.
    enum Id {
        kPortTimeoutId = 1012,
        kBaudId = 1013,
        kParityId = 1015,
        kStopBitsId = 1019,
        kDataBitsId = 1021,
        kTxOnDelayId = 1023,
        kTxOffDelayId = 1028,
        kTurnTimeId = 1031,
        kTurnActiveId = 1047,
        kEndCharId = 1053,
        kRs232Id = 1128,
        kRs485Id = 1129,
        kDcdAirId = 1130,
        kDcd232Id = 1132,
        kDcdInactiveId = 1133,
        kTurn100usId = 1135,
        kTurn1msId = 1136,
        kTerminatorId = 1138,
        kTxOn100usId = 1139,
        kTimingPictureId = 1140,
        kTxOn1msId = 1141,
        kTxOff100usId = 1142,
        kTxOff1msId = 1143,
        kTimeoutRuleId = 1144,
        kCharRuleId = 1145,
        kByLastId = 1146,
        kByFirstId = 1147,
        kOnePacketId = 1148,
        kBufferFullId = 1149,
        kCharNotSentId = 1150,
        kCharSentId = 1151,
        kFromModemId = 1152,
        kToModemId = 1153,
        kTxBufId = 1154,
        kRtsCheckId = 1155,
        kTurnGroupId = 1165,
        kDcdGroupId = 1166,
        kEndCharShownId = 1167,
    };

    explicit CTab2_Com(QWidget* parent = nullptr);

    void LoadProfile(const Profile& profile) override;
    bool StoreProfile(Profile& profile) override;

    // What 1167 shows for the text of 1053.
    static QString CharacterDisplay(const QString& endCharText);

  private:
    void BuildControls();
    void ApplyEnableRules();
    void ShowEndChar();

    QComboBox* baud_;
    QComboBox* parity_;
    QComboBox* dataBits_;
    QComboBox* stopBits_;
    QRadioButton* rs232_;
    QRadioButton* rs485_;
    QCheckBox* rtsCheck_;
    QCheckBox* terminator_;
    QGroupBox* dcdGroup_;
    QRadioButton* dcdAir_;
    QRadioButton* dcd232_;
    QRadioButton* dcdInactive_;
    QGroupBox* turnGroup_;
    QCheckBox* turnActive_;
    CRangeEdit* turnTime_;
    QRadioButton* turn100us_;
    QRadioButton* turn1ms_;
    QLabel* timingPicture_;
    CRangeEdit* txOnDelay_;
    QRadioButton* txOn100us_;
    QRadioButton* txOn1ms_;
    CRangeEdit* txOffDelay_;
    QRadioButton* txOff100us_;
    QRadioButton* txOff1ms_;
    QComboBox* toModem_;
    QComboBox* fromModem_;
    QComboBox* txBuf_;
    QRadioButton* timeoutRule_;
    CRangeEdit* portTimeout_;
    QRadioButton* byLast_;
    QRadioButton* byFirst_;
    QRadioButton* onePacket_;
    QRadioButton* bufferFull_;
    QRadioButton* charRule_;
    CAutoEdit* endChar_;
    QLabel* endCharShown_;
    QRadioButton* charNotSent_;
    QRadioButton* charSent_;
    // Exclusive groups; the packet-rule ones are made non-exclusive for a moment to clear them all.
    QButtonGroup* ruleGroup_;
    QButtonGroup* firstLastGroup_;
    QButtonGroup* fillGroup_;
    QButtonGroup* sendCharGroup_;
    QButtonGroup* dcdButtons_;
};

}  // namespace tavik::gui
