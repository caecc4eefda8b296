/*
 * The serial-port page builds the controls for the port parameters, the RS232/RS485 interface,
 * DCD, turnaround, RS485 transmitter timing and the packet rule toward the modem, and maps them to
 * and from the record's PortCfg, PortTiming and PortTimeout values. LoadProfile decodes the bit
 * fields into control states and ends with ApplyEnableRules. StoreProfile starts from the record's
 * current words rather than zero and sets each of the page's fields in them. ApplyEnableRules runs
 * again whenever an interface, DCD, turnaround or rule button is clicked or the to-modem list
 * changes, so enabled states follow the choices. The end-character edit shows its character beside
 * it as the text changes.
 */
#include "gui/pages/CTab2_Com.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>

#include "core/profile/ProfileUnits.h"
#include "core/protocol/Cp1251.h"
#include "gui/controls/ControlTag.h"
#include "gui/controls/NumberText.h"
#include "gui/controls/UiText.h"
#include "gui/pages/FieldTexts.h"
#include "gui/pages/PortTexts.h"

namespace tavik::gui {

namespace t = port_text;

namespace {

// Creates a radio button and passes it through Tag with the object name and control id; the
// overload taking a C string passes the caption through T first.
QRadioButton* Radio(const QString& caption, const char* name, int id, QWidget* parent) {
    return Tag(new QRadioButton(caption, parent), name, id);
}
QRadioButton* Radio(const char* caption, const char* name, int id, QWidget* parent) {
    return Radio(T(caption), name, id, parent);
}

// The width fits length+2 zero digits plus 8 pixels: with a 7-pixel '0' and length 2 it is 7*4+8 =
// 36 pixels. The range and the maximum length are set together, so a range of 1..63 goes with a
// length of 2.
CRangeEdit* RangeEdit(int minimum, int maximum, int length, const char* name, int id, QWidget* parent) {
    auto* edit = Tag(new CRangeEdit(parent), name, id);
    edit->SetRange(minimum, maximum);
    edit->setMaxLength(length);
    edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QLatin1Char('0')) * (length + 2) + 8);
    return edit;
}

// The RS485 timing: transmitter enable, the data words, the switch-off, the two delays between them.
QPixmap TimingPicture() {
    // The 200 by 32 size matches the fixed size the timing label gets in BuildControls.
    QPixmap picture(200, 32);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setPen(QPen(Qt::black, 1));
    // Transmitter enable line.
    p.drawLine(2, 14, 30, 14);
    p.drawLine(30, 14, 30, 3);
    p.drawLine(30, 3, 170, 3);
    p.drawLine(170, 3, 170, 14);
    p.drawLine(170, 14, 198, 14);
    // Data words.
    for (int x = 60; x < 140; x += 20)
        p.drawRect(x, 18, 16, 8);
    // The delays.
    p.setPen(QPen(Qt::darkBlue, 1, Qt::DashLine));
    // The dashes mark the gap from the rise at 30 to the first word at 60 and from the end of the
    // last word at 136 to the fall at 170.
    p.drawLine(30, 29, 60, 29);
    p.drawLine(136, 29, 170, 29);
    return picture;
}

// Exactly one of the pair ends up checked: the first (milliseconds) button when inMs is true,
// otherwise the second.
void SetUnit(QRadioButton* ms, QRadioButton* us, bool inMs) {
    ms->setChecked(inMs);
    us->setChecked(!inMs);
}

// Keeps the low six bits, and a result of zero becomes 1: 63 stays 63, 64 becomes 0 and then 1,
// and 65 becomes 1.
uint32_t SixBits(int value) {
    const uint32_t bits = uint32_t(value) & 0x3F;
    return bits == 0 ? 1 : bits;
}

}  // namespace

CTab2_Com::CTab2_Com(QWidget* parent) : ProfilePage(parent) {
    setObjectName(QStringLiteral("portPage"));
    // 133 is the page's control id, read through the same property the controls carry.
    setProperty(kControlIdProperty, 133);
    // The controls must exist before the connections below take their pointers.
    BuildControls();

    for (QAbstractButton* b :
         std::initializer_list<QAbstractButton*>{rs232_, rs485_, terminator_, dcdAir_, dcd232_, dcdInactive_,
                                                 turnActive_, timeoutRule_, charRule_}) {
        // clicked is emitted only by user action, not by setChecked, so LoadProfile calls
        // ApplyEnableRules itself.
        connect(b, &QAbstractButton::clicked, this, &CTab2_Com::ApplyEnableRules);
    }
    connect(toModem_, &QComboBox::currentIndexChanged, this, &CTab2_Com::ApplyEnableRules);
    // Each edit of the end-character text refreshes the shown character.
    connect(endChar_, &QLineEdit::textChanged, this, &CTab2_Com::ShowEndChar);
}

void CTab2_Com::BuildControls() {
    // Port parameters.
    auto* portGroup = new QGroupBox(T(t::kPortGroup), this);
    // The list index is the field code itself: LoadProfile sets the index from the code and
    // StoreProfile writes the index back.
    baud_ = Tag(MakeFieldList(FieldId::BaudCode, portGroup), "baudList", kBaudId);
    parity_ = Tag(MakeList(kParityListTexts, portGroup), "parityList", kParityId);
    dataBits_ = Tag(MakeFieldList(FieldId::DataBits, portGroup), "dataBitsList", kDataBitsId);
    stopBits_ = Tag(MakeFieldList(FieldId::StopBits2, portGroup), "stopBitsList", kStopBitsId);
    baud_->setToolTip(DescriptionText(t::kTip1013));
    parity_->setToolTip(DescriptionText(t::kTip1015) + QLatin1Char('\n') + DescriptionText(t::kTip1017));
    dataBits_->setToolTip(DescriptionText(t::kTip1021));
    stopBits_->setToolTip(DescriptionText(t::kTip1019));
    auto* portGrid = new QGridLayout(portGroup);
    portGrid->addWidget(new QLabel(T(t::kBaud), portGroup), 0, 0);
    portGrid->addWidget(baud_, 0, 1);
    portGrid->addWidget(new QLabel(T(t::kParity), portGroup), 1, 0);
    portGrid->addWidget(parity_, 1, 1);
    portGrid->addWidget(new QLabel(T(t::kDataBits), portGroup), 2, 0);
    portGrid->addWidget(dataBits_, 2, 1);
    portGrid->addWidget(new QLabel(T(t::kStopBits), portGroup), 3, 0);
    portGrid->addWidget(stopBits_, 3, 1);

    // Port mode: interface, DCD, turnaround, RS485 timing, packet modes, buffer.
    auto* modeGroup = new QGroupBox(T(t::kModeGroup), this);
    rs232_ = Radio(FieldLabelText(FieldId::Rs485, 0), "rs232Radio", kRs232Id, modeGroup);
    rs485_ = Radio(FieldLabelText(FieldId::Rs485, 1), "rs485Radio", kRs485Id, modeGroup);
    rs232_->setToolTip(DescriptionText(t::kTip1003));
    rs485_->setToolTip(DescriptionText(t::kTip1003));
    // An exclusive group so that only one of RS232 and RS485 can be checked; it is kept only as a
    // child of the page.
    auto* interfaceButtons = new QButtonGroup(this);
    interfaceButtons->addButton(rs232_);
    interfaceButtons->addButton(rs485_);
    rtsCheck_ =
        Tag(new QCheckBox(FieldLabelText(FieldId::NoRtsCheck, 0), modeGroup), "rtsCheckBox", kRtsCheckId);
    terminator_ = Tag(new QCheckBox(T(t::kTerminator), modeGroup), "terminatorBox", kTerminatorId);
    terminator_->setToolTip(DescriptionText(t::kTip1005));

    dcdGroup_ = Tag(new QGroupBox(T(t::kDcd), modeGroup), "dcdGroup", kDcdGroupId);
    dcdAir_ = Radio(FieldLabelText(FieldId::DcdMode, 0), "dcdAirRadio", kDcdAirId, dcdGroup_);
    dcd232_ = Radio(FieldLabelText(FieldId::DcdMode, 1), "dcd232Radio", kDcd232Id, dcdGroup_);
    dcdInactive_ = Radio(FieldLabelText(FieldId::DcdMode, 2), "dcdInactiveRadio", kDcdInactiveId, dcdGroup_);
    dcdButtons_ = new QButtonGroup(this);
    for (QRadioButton* b : {dcdAir_, dcd232_, dcdInactive_})
        dcdButtons_->addButton(b);
    auto* dcdLayout = new QVBoxLayout(dcdGroup_);
    dcdLayout->addWidget(dcdAir_);
    dcdLayout->addWidget(dcd232_);
    dcdLayout->addWidget(dcdInactive_);

    turnGroup_ = Tag(new QGroupBox(T(t::kTurnGroup), modeGroup), "turnGroup", kTurnGroupId);
    turnActive_ = Tag(new QCheckBox(T(t::kTurnActive), turnGroup_), "turnActiveBox", kTurnActiveId);
    // 1..63 in two digits fits the six-bit field that StoreProfile writes through SixBits.
    turnTime_ = RangeEdit(1, 63, 2, "turnTimeEdit", kTurnTimeId, turnGroup_);
    turn100us_ = Radio(FieldLabelText(FieldId::TurnTimeMs, 0), "turn100usRadio", kTurn100usId, turnGroup_);
    turn1ms_ = Radio(FieldLabelText(FieldId::TurnTimeMs, 1), "turn1msRadio", kTurn1msId, turnGroup_);
    auto* turnButtons = new QButtonGroup(this);
    turnButtons->addButton(turn100us_);
    turnButtons->addButton(turn1ms_);
    auto* turnLayout = new QGridLayout(turnGroup_);
    turnLayout->addWidget(turnActive_, 0, 0, 1, 2);
    // The edit spans two rows beside the two unit buttons stacked to its right.
    turnLayout->addWidget(turnTime_, 1, 0, 2, 1);
    turnLayout->addWidget(turn100us_, 1, 1);
    turnLayout->addWidget(turn1ms_, 2, 1);

    timingPicture_ = Tag(new QLabel(modeGroup), "timingPicture", kTimingPictureId);
    timingPicture_->setPixmap(TimingPicture());
    timingPicture_->setFixedSize(200, 32);
    txOnDelay_ = RangeEdit(1, 63, 2, "txOnDelayEdit", kTxOnDelayId, modeGroup);
    txOnDelay_->setToolTip(DescriptionText(t::kTip1023));
    txOn100us_ = Radio(FieldLabelText(FieldId::TxOnDelayMs, 0), "txOn100usRadio", kTxOn100usId, modeGroup);
    txOn1ms_ = Radio(FieldLabelText(FieldId::TxOnDelayMs, 1), "txOn1msRadio", kTxOn1msId, modeGroup);
    txOffDelay_ = RangeEdit(1, 63, 2, "txOffDelayEdit", kTxOffDelayId, modeGroup);
    txOffDelay_->setToolTip(DescriptionText(t::kTip1028));
    txOff100us_ =
        Radio(FieldLabelText(FieldId::TxOffDelayMs, 0), "txOff100usRadio", kTxOff100usId, modeGroup);
    txOff1ms_ = Radio(FieldLabelText(FieldId::TxOffDelayMs, 1), "txOff1msRadio", kTxOff1msId, modeGroup);
    auto* txOnButtons = new QButtonGroup(this);
    txOnButtons->addButton(txOn100us_);
    txOnButtons->addButton(txOn1ms_);
    auto* txOffButtons = new QButtonGroup(this);
    txOffButtons->addButton(txOff100us_);
    txOffButtons->addButton(txOff1ms_);

    // Index 1 of this list means DCE mode 6 and disables the whole packet rule; any other index
    // leaves the choice to the rule buttons.
    toModem_ = Tag(MakeList(kPortModeLabels, modeGroup), "toModemList", kToModemId);
    fromModem_ = Tag(MakeFieldList(FieldId::DtePacket, modeGroup), "fromModemList", kFromModemId);
    fromModem_->setToolTip(DescriptionText(t::kTip1007));
    txBuf_ = Tag(MakeFieldList(FieldId::TxBufCode, modeGroup), "txBufList", kTxBufId);
    txBuf_->setToolTip(DescriptionText(t::kTip1011));

    auto* modeGrid = new QGridLayout(modeGroup);
    modeGrid->addWidget(rs232_, 0, 0);
    modeGrid->addWidget(rs485_, 1, 0);
    modeGrid->addWidget(rtsCheck_, 0, 1);
    modeGrid->addWidget(terminator_, 1, 1);
    modeGrid->addWidget(dcdGroup_, 2, 0);
    modeGrid->addWidget(turnGroup_, 2, 1);
    auto* timing = new QGridLayout;
    timing->addWidget(timingPicture_, 0, 0, 1, 4);
    timing->addWidget(txOnDelay_, 1, 0, 2, 1);
    timing->addWidget(txOn100us_, 1, 1);
    timing->addWidget(txOn1ms_, 2, 1);
    timing->addWidget(txOffDelay_, 1, 2, 2, 1);
    timing->addWidget(txOff100us_, 1, 3);
    timing->addWidget(txOff1ms_, 2, 3);
    modeGrid->addLayout(timing, 3, 0, 1, 2);
    auto* lists = new QGridLayout;
    lists->addWidget(new QLabel(T(t::kToModem), modeGroup), 0, 0);
    lists->addWidget(toModem_, 0, 1);
    lists->addWidget(new QLabel(T(t::kFromModem), modeGroup), 1, 0);
    lists->addWidget(fromModem_, 1, 1);
    lists->addWidget(new QLabel(T(t::kTxBuf), modeGroup), 2, 0);
    auto* bufRow = new QHBoxLayout;
    bufRow->addWidget(txBuf_);
    bufRow->addWidget(new QLabel(FieldUnit(FieldId::TxBufCode), modeGroup));
    lists->addLayout(bufRow, 2, 1);
    modeGrid->addLayout(lists, 4, 0, 1, 2);

    // Packet rule.
    auto* packetGroup = new QGroupBox(T(t::kPacketGroup), this);
    timeoutRule_ = Radio(t::kTimeout, "timeoutRuleRadio", kTimeoutRuleId, packetGroup);
    charRule_ = Radio(t::kByChar, "charRuleRadio", kCharRuleId, packetGroup);
    ruleGroup_ = new QButtonGroup(this);
    ruleGroup_->addButton(timeoutRule_);
    ruleGroup_->addButton(charRule_);
    // The packet timeout accepts 1..256 in up to three digits; the record keeps it as a code, not
    // as this number.
    portTimeout_ = RangeEdit(1, 256, 3, "portTimeoutEdit", kPortTimeoutId, packetGroup);
    portTimeout_->setToolTip(DescriptionText(t::kTip1012));

    auto* firstLastBox = new QGroupBox(packetGroup);
    byLast_ = Radio(t::kByLast, "byLastRadio", kByLastId, firstLastBox);
    byFirst_ = Radio(t::kByFirst, "byFirstRadio", kByFirstId, firstLastBox);
    onePacket_ = Radio(t::kOnePacket, "onePacketRadio", kOnePacketId, firstLastBox);
    bufferFull_ = Radio(t::kBufferFull, "bufferFullRadio", kBufferFullId, firstLastBox);
    // The last/first pair and the one-packet/buffer-full pair are separate groups in the same box,
    // so one button of each can be checked at once; together they select DCE modes 0 to 3.
    firstLastGroup_ = new QButtonGroup(this);
    firstLastGroup_->addButton(byLast_);
    firstLastGroup_->addButton(byFirst_);
    fillGroup_ = new QButtonGroup(this);
    fillGroup_->addButton(onePacket_);
    fillGroup_->addButton(bufferFull_);
    auto* firstLastLayout = new QGridLayout(firstLastBox);
    firstLastLayout->addWidget(byLast_, 0, 0);
    firstLastLayout->addWidget(byFirst_, 1, 0);
    firstLastLayout->addWidget(onePacket_, 0, 1);
    firstLastLayout->addWidget(bufferFull_, 1, 1);

    endChar_ = Tag(new CAutoEdit(packetGroup), "endCharEdit", kEndCharId);
    // Two upper-case hex digits give the end character as a byte from 00 to FF.
    endChar_->SetAllowedChars(QStringLiteral("0123456789ABCDEFabcdef"));
    endChar_->SetUpperCase(true);
    endChar_->setMaxLength(2);
    endChar_->setFixedWidth(endChar_->fontMetrics().horizontalAdvance(QStringLiteral("WWW")) + 8);
    // The initial text is shown until the first edit or load replaces it through CharacterDisplay.
    endCharShown_ = Tag(new QLabel(QStringLiteral("\" 0 \""), packetGroup), "endCharShown", kEndCharShownId);
    auto* sendCharBox = new QGroupBox(packetGroup);
    charNotSent_ = Radio(t::kCharNotSent, "charNotSentRadio", kCharNotSentId, sendCharBox);
    charSent_ = Radio(t::kCharSent, "charSentRadio", kCharSentId, sendCharBox);
    sendCharGroup_ = new QButtonGroup(this);
    sendCharGroup_->addButton(charNotSent_);
    sendCharGroup_->addButton(charSent_);
    auto* sendCharLayout = new QVBoxLayout(sendCharBox);
    sendCharLayout->addWidget(charNotSent_);
    sendCharLayout->addWidget(charSent_);

    auto* packetGrid = new QGridLayout(packetGroup);
    auto* timeoutRow = new QHBoxLayout;
    timeoutRow->addWidget(timeoutRule_);
    timeoutRow->addWidget(portTimeout_);
    timeoutRow->addWidget(new QLabel(FieldUnit(FieldId::PortTimeout), packetGroup));
    timeoutRow->addStretch();
    packetGrid->addLayout(timeoutRow, 0, 0);
    packetGrid->addWidget(firstLastBox, 1, 0);
    auto* charRow = new QHBoxLayout;
    charRow->addWidget(charRule_);
    charRow->addWidget(endChar_);
    charRow->addWidget(endCharShown_);
    charRow->addStretch();
    packetGrid->addLayout(charRow, 0, 1);
    packetGrid->addWidget(sendCharBox, 1, 1);

    auto* page = new QGridLayout(this);
    page->addWidget(portGroup, 0, 0);
    page->addWidget(modeGroup, 0, 1, 2, 1);
    page->addWidget(packetGroup, 2, 0, 1, 2);
    page->setRowStretch(1, 1);
}

// Parses the text as hex; a parse failure or a value of zero gives a quoted space. For example
// "C0" parses to 192, which becomes a single byte and is converted from CP1251 to UTF-8 before
// quoting.
QString CTab2_Com::CharacterDisplay(const QString& endCharText) {
    bool ok = false;
    const uint value = endCharText.toUInt(&ok, 16);
    if (!ok || value == 0)
        return QStringLiteral("\" \"");
    // The character in the system's 8-bit character set, as the modem sees it.
    const std::string byte(1, char(uint8_t(value)));
    return QStringLiteral("\" ") + QString::fromStdString(Cp1251ToUtf8(byte)) + QStringLiteral(" \"");
}

void CTab2_Com::ShowEndChar() {
    endCharShown_->setText(CharacterDisplay(endChar_->text()));
}

void CTab2_Com::ApplyEnableRules() {
    const bool rs485 = rs485_->isChecked();
    // The timing picture, delays and units are enabled for RS485 and also for RS232 when DCD comes
    // from RS232.
    const bool timing = rs485 || dcd232_->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{timingPicture_, txOnDelay_, txOn100us_, txOn1ms_,
                                                      txOffDelay_, txOff100us_, txOff1ms_}) {
        w->setEnabled(timing);
    }
    // With RS232 the terminator and the whole turnaround group are disabled and the DCD choices
    // enabled; if neither interface button is checked, both blocks are skipped and those controls
    // keep their state.
    if (rs232_->isChecked()) {
        for (QWidget* w : std::initializer_list<QWidget*>{terminator_, turnTime_, turnActive_, turn100us_,
                                                          turn1ms_, turnGroup_}) {
            w->setEnabled(false);
        }
        for (QWidget* w : std::initializer_list<QWidget*>{dcdGroup_, dcdAir_, dcd232_, dcdInactive_}) {
            w->setEnabled(true);
        }
    }
    if (rs485) {
        for (QWidget* w : std::initializer_list<QWidget*>{dcdAir_, dcd232_, dcdInactive_, dcdGroup_}) {
            w->setEnabled(false);
        }
        for (QWidget* w : std::initializer_list<QWidget*>{terminator_, turnActive_, turnGroup_})
            w->setEnabled(true);
        // Under RS485 the turnaround time and its units follow the turnaround checkbox, while the
        // checkbox itself stays enabled.
        const bool active = turnActive_->isChecked();
        for (QWidget* w : std::initializer_list<QWidget*>{turnTime_, turn100us_, turn1ms_})
            w->setEnabled(active);
    }

    const std::initializer_list<QWidget*> timeoutSide{portTimeout_, byLast_, byFirst_, onePacket_,
                                                      bufferFull_};
    const std::initializer_list<QWidget*> charSide{endChar_, endCharShown_, charNotSent_, charSent_};
    // To-modem index 1 disables both rules and everything under them.
    if (toModem_->currentIndex() == 1) {
        timeoutRule_->setEnabled(false);
        charRule_->setEnabled(false);
        for (QWidget* w : timeoutSide)
            w->setEnabled(false);
        for (QWidget* w : charSide)
            w->setEnabled(false);
    } else {
        timeoutRule_->setEnabled(true);
        charRule_->setEnabled(true);
        // Only the checked rule's side is enabled; if neither rule is checked, both sides keep
        // their previous state.
        if (timeoutRule_->isChecked()) {
            for (QWidget* w : timeoutSide)
                w->setEnabled(true);
            for (QWidget* w : charSide)
                w->setEnabled(false);
        } else if (charRule_->isChecked()) {
            for (QWidget* w : timeoutSide)
                w->setEnabled(false);
            for (QWidget* w : charSide)
                w->setEnabled(true);
        }
    }
}

void CTab2_Com::LoadProfile(const Profile& profile) {
    const uint32_t cfg = profile.PortCfg;
    const uint32_t timing = profile.PortTiming;

    (Rs485.Get(cfg) == 1 ? rs485_ : rs232_)->setChecked(true);
    terminator_->setChecked(Rs485Term.Get(cfg) != 0);
    rtsCheck_->setChecked(NoRtsCheck.Get(cfg) == 0);

    // Codes above 5 are shown as entry 5.
    txBuf_->setCurrentIndex(int(std::min<uint32_t>(TxBufCode.Get(cfg), 5)));
    endChar_->setText(QString::fromStdString(EndCharToText(uint8_t(EndChar.Get(timing)))));
    // The record's timeout code is turned into display text here; StoreProfile converts the number
    // back to a code.
    portTimeout_->setText(QString::fromStdString(CountCodeToText(profile.PortTimeout)));
    fromModem_->setCurrentIndex(int(DtePacket.Get(cfg)));

    // Clear all eight rule buttons first: a code selects only some of them.
    for (QButtonGroup* group : {ruleGroup_, firstLastGroup_, fillGroup_, sendCharGroup_}) {
        // An exclusive group does not let its checked button be unchecked, so exclusivity is
        // lifted for the clearing and then restored.
        group->setExclusive(false);
        for (QAbstractButton* b : group->buttons())
            b->setChecked(false);
        group->setExclusive(true);
    }
    const uint32_t mode = DceMode.Get(cfg);
    // Every mode of 6 or more shows as list index 1, and StoreProfile writes 6 back for that
    // index, so a stored 7 comes back as 6.
    toModem_->setCurrentIndex(mode >= 6 ? 1 : 0);
    switch (mode) {
        case 0:
        case 1:
        case 2:
        case 3:
            // For modes 0 to 3, mode<2 picks by-last and an even mode picks one-packet: mode 3
            // gives by-first with buffer-full. The char-rule buttons get a default so StoreProfile
            // finds a full combination if the operator switches rules.
            timeoutRule_->setChecked(true);
            (mode < 2 ? byLast_ : byFirst_)->setChecked(true);
            (mode % 2 == 0 ? onePacket_ : bufferFull_)->setChecked(true);
            charNotSent_->setChecked(true);
            break;
        case 4:
        case 5:
            // Mode 4 leaves the character unsent and mode 5 sends it; the timeout-side pair gets
            // its defaults.
            charRule_->setChecked(true);
            (mode == 4 ? charNotSent_ : charSent_)->setChecked(true);
            byLast_->setChecked(true);
            onePacket_->setChecked(true);
            break;
        default:
            // For modes 6 and above every group gets a default, so a valid combination is checked
            // if the list is switched back to index 0.
            timeoutRule_->setChecked(true);
            byLast_->setChecked(true);
            onePacket_->setChecked(true);
            charNotSent_->setChecked(true);
            break;
    }

    baud_->setCurrentIndex(int(BaudCode.Get(cfg)));
    stopBits_->setCurrentIndex(int(StopBits2.Get(cfg)));
    dataBits_->setCurrentIndex(int(DataBits.Get(cfg)));
    // Index 0 means parity off; otherwise the index is the type plus one, so ParityOn 1 with
    // ParityType 2 shows index 3.
    parity_->setCurrentIndex(ParityOn.Get(cfg) == 1 ? int(ParityType.Get(cfg)) + 1 : 0);

    // A stored delay of 0 is shown as 1, the lowest value the edits accept and the value SixBits
    // writes for zero.
    const auto delayText = [](uint32_t value) { return QString::number(value == 0 ? 1 : int(value)); };
    txOnDelay_->setText(delayText(TxOnDelay.Get(timing)));
    txOffDelay_->setText(delayText(TxOffDelay.Get(timing)));
    turnTime_->setText(delayText(TurnTime.Get(timing)));
    // A unit bit of 1 checks the 1 ms button and 0 checks the 100 µs button.
    SetUnit(txOn1ms_, txOn100us_, TxOnDelayMs.Get(timing) == 1);
    SetUnit(txOff1ms_, txOff100us_, TxOffDelayMs.Get(timing) == 1);
    SetUnit(turn1ms_, turn100us_, TurnTimeMs.Get(timing) == 1);
    turnActive_->setChecked(TurnActive.Get(timing) == 1);

    // DCD codes 0 and 1 have their own buttons; every other code shows as inactive.
    switch (DcdMode.Get(cfg)) {
        case 0:
            dcdAir_->setChecked(true);
            break;
        case 1:
            dcd232_->setChecked(true);
            break;
        default:
            dcdInactive_->setChecked(true);
            break;
    }
    // Runs last, once all states are set, because the click connections do not fire for states set
    // in code.
    ApplyEnableRules();
}

bool CTab2_Com::StoreProfile(Profile& profile) {
    uint32_t cfg = profile.PortCfg;
    uint32_t timing = profile.PortTiming;

    cfg = Rs485.Set(cfg, rs485_->isChecked() ? 1 : 0);
    cfg = Rs485Term.Set(cfg, terminator_->isChecked() ? 1 : 0);
    // Inverted like LoadProfile: a checked box stores NoRtsCheck as 0.
    cfg = NoRtsCheck.Set(cfg, rtsCheck_->isChecked() ? 0 : 1);

    // max with 0 turns the -1 of a list with no current item into code 0.
    cfg = TxBufCode.Set(cfg, uint32_t(std::max(txBuf_->currentIndex(), 0)));
    // Text that does not parse as hex yields 0; the mask keeps a single byte.
    timing = EndChar.Set(timing, endChar_->text().toUInt(nullptr, 16) & 0xFF);
    profile.PortTimeout = CountNumberToCode(WholeDecimal(portTimeout_));
    cfg = DtePacket.Set(cfg, uint32_t(std::max(fromModem_->currentIndex(), 0)));

    // Index 1 always stores mode 6, whatever mode was stored before.
    if (toModem_->currentIndex() == 1) {
        cfg = DceMode.Set(cfg, 6);
    } else {
        // mode stays -1 when no full combination is checked, and DceMode then keeps the record's
        // earlier value; the pairs map back as in LoadProfile, so by-first with buffer-full gives
        // 3.
        int mode = -1;
        if (timeoutRule_->isChecked()) {
            const bool last = byLast_->isChecked(), first = byFirst_->isChecked();
            const bool one = onePacket_->isChecked(), full = bufferFull_->isChecked();
            if (last && one)
                mode = 0;
            else if (last && full)
                mode = 1;
            else if (first && one)
                mode = 2;
            else if (first && full)
                mode = 3;
        } else if (charRule_->isChecked()) {
            if (charNotSent_->isChecked())
                mode = 4;
            else if (charSent_->isChecked())
                mode = 5;
        }
        if (mode >= 0)
            cfg = DceMode.Set(cfg, uint32_t(mode));
    }

    cfg = BaudCode.Set(cfg, uint32_t(std::max(baud_->currentIndex(), 0)));
    cfg = StopBits2.Set(cfg, uint32_t(std::max(stopBits_->currentIndex(), 0)));
    cfg = DataBits.Set(cfg, uint32_t(std::max(dataBits_->currentIndex(), 0)));
    // Index 3 stores ParityOn 1 and ParityType 2; index 0 stores both as 0.
    const int parity = parity_->currentIndex();
    cfg = ParityOn.Set(cfg, parity > 0 ? 1 : 0);
    cfg = ParityType.Set(cfg, parity > 0 ? uint32_t(parity - 1) : 0);

    // Each delay passes through SixBits, so a value too large for six bits wraps and a zero
    // becomes 1.
    timing = TxOnDelay.Set(timing, SixBits(WholeDecimal(txOnDelay_)));
    timing = TxOffDelay.Set(timing, SixBits(WholeDecimal(txOffDelay_)));
    timing = TurnTime.Set(timing, SixBits(WholeDecimal(turnTime_)));
    timing = TxOnDelayMs.Set(timing, txOn1ms_->isChecked() ? 1 : 0);
    timing = TxOffDelayMs.Set(timing, txOff1ms_->isChecked() ? 1 : 0);
    timing = TurnTimeMs.Set(timing, turn1ms_->isChecked() ? 1 : 0);
    timing = TurnActive.Set(timing, turnActive_->isChecked() ? 1 : 0);

    // With no DCD button checked, the record's DCD code is kept.
    if (dcdAir_->isChecked())
        cfg = DcdMode.Set(cfg, 0);
    else if (dcd232_->isChecked())
        cfg = DcdMode.Set(cfg, 1);
    else if (dcdInactive_->isChecked())
        cfg = DcdMode.Set(cfg, 2);

    // Both words are written back only after every field has been set in them.
    profile.PortCfg = cfg;
    profile.PortTiming = timing;
    return true;
}

}  // namespace tavik::gui
