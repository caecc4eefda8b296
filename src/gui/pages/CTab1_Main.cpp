/*
 * Builds the modem page of a profile and moves its values between the controls and a Profile
 * record. LoadProfile fills the address, count and seconds fields and the bit fields of RadioCfg
 * and ProtoCfg. StoreProfile writes them back over the record's existing words, so bits with no
 * control keep their values. ApplyEnableRules switches whole groups on and off from the
 * destination address, the connection mode and the repeater and concatenation boxes, and it runs
 * again whenever one of those changes. The filter rows travel separately: record_ keeps a copy of
 * the loaded profile, CFilterDlg edits that copy, and StoreProfile copies its rows into the
 * profile being stored. The password is only shown here; a change is handed on as a
 * passwordChangeRequested signal.
 */
#include "gui/pages/CTab1_Main.h"

#include <QApplication>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "core/profile/ProfileUnits.h"
#include "gui/access/CPassChangeDlg.h"
#include "gui/controls/ControlTag.h"
#include "gui/controls/UiText.h"
#include "gui/pages/CFilterDlg.h"
#include "gui/pages/FieldTexts.h"
#include "gui/pages/ModemTexts.h"

namespace tavik::gui {

namespace t = modem_text;

namespace {

// Labels carry an object name and a numeric control id through Tag, like the other controls; the
// char* overload translates its text with T first.
QLabel* Label(const QString& text, const char* name, int id, QWidget* parent) {
    return Tag(new QLabel(text, parent), name, id);
}
QLabel* Label(const char* text, const char* name, int id, QWidget* parent) {
    return Label(T(text), name, id, parent);
}

// Count fields take 1 to 256, hence at most three characters; the width fits five zeros plus an 8
// px margin.
CRangeEdit* CountEdit(const char* name, int id, QWidget* parent) {
    auto* edit = Tag(new CRangeEdit(parent), name, id);
    edit->SetRange(1, 256);
    edit->setMaxLength(3);
    edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 8);
    return edit;
}

// A 16-bit address: four hex digits at most, lower-case letters are accepted and turned to upper
// case.
CAutoEdit* AddressEdit(const char* name, int id, QWidget* parent) {
    auto* edit = Tag(new CAutoEdit(parent), name, id);
    edit->SetAllowedChars(QStringLiteral("0123456789ABCDEFabcdef"));
    edit->SetUpperCase(true);
    edit->setMaxLength(4);
    edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("WWWWW")) + 8);
    return edit;
}

// Seconds shown with one decimal and moved by the spin arrows in tenths, 0.1 to 25.6 round and round.
QLineEdit* SecondsEdit(const char* name, int id, QWidget* parent) {
    auto* edit = Tag(new QLineEdit(parent), name, id);
    // Read-only, so the text changes only through LoadProfile or the spin arrows (StepTenths) and
    // always holds a value DeciSecondsTextToCode can read, once one has been shown.
    edit->setReadOnly(true);
    edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 8);
    return edit;
}

// The shown text is turned back into a count of tenths through its stored code; one step is added
// or taken away, and the result is wrapped into 1..256 and shown again.
void StepTenths(QLineEdit* edit, int direction) {
    // A field that shows no value counts as 0.0, so either arrow brings it into the range.
    const auto code = DeciSecondsTextToCode(edit->text().toStdString());
    const int tenths = code ? CountCodeToNumber(*code) : 0;
    const int next = WrapAround(tenths + direction, 1, 256);
    edit->setText(U(DeciSecondsCodeToText(CountNumberToCode(next))));
}

// Decimal value of an edit as the page stores it: empty or unreadable text is 0.
int DecimalValue(const QLineEdit* edit) {
    // QString::toInt gives 0 for text it cannot read, so "" and "12a" both give 0.
    return edit->text().toInt();
}

uint16_t HexValue(const QLineEdit* edit) {
    // Text that IdFromText cannot read is stored as address 0.
    return IdFromText(edit->text().toStdString()).value_or(0);
}

// A padlock: shut when the modem has a password, open when anyone may configure it.
QPixmap PadlockPicture(bool shut) {
    QPixmap picture(32, 32);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(64, 64, 64), 3));
    p.setBrush(Qt::NoBrush);
    // Shut: the shackle arc sits centred with both legs going down into the body. Open: the arc is
    // moved right and lifted, with only its right leg drawn.
    if (shut) {
        p.drawArc(QRect(9, 3, 14, 18), 0, 180 * 16);
        p.drawLine(9, 12, 9, 16);
        p.drawLine(23, 12, 23, 16);
    } else {
        p.drawArc(QRect(15, 1, 14, 16), 0, 180 * 16);
        p.drawLine(29, 9, 29, 14);
    }
    p.setPen(QPen(Qt::black, 1));
    // The body colour also tells the state: one fill for shut, another for open.
    p.setBrush(shut ? QColor(200, 160, 0) : QColor(0, 160, 0));
    p.drawRect(QRect(5, 15, 22, 15));
    p.setBrush(Qt::black);
    p.drawEllipse(QPoint(16, 21), 2, 2);
    return picture;
}

}  // namespace

// Builds all controls first, because the signal connections and event filters below need the
// widgets to exist.
CTab1_Main::CTab1_Main(QWidget* parent) : ProfilePage(parent) {
    setObjectName(QStringLiteral("modemPage"));
    setProperty(kControlIdProperty, int(kPageId));
    BuildControls();

    // Re-runs the rules on each keystroke in the destination field, so broadcast mode turns on as
    // soon as the text looks like a broadcast address.
    connect(txId_, &QLineEdit::textChanged, this, &CTab1_Main::ApplyEnableRules);
    // The page watches both address fields for focus loss, and eventFilter then pads them to four
    // digits.
    myId_->installEventFilter(this);
    txId_->installEventFilter(this);
    connect(withConnection_, &QRadioButton::clicked, this, &CTab1_Main::ApplyEnableRules);
    connect(withoutConnection_, &QRadioButton::clicked, this, &CTab1_Main::ApplyEnableRules);
    connect(relayActive_, &QCheckBox::clicked, this, &CTab1_Main::OnRelayActiveClicked);
    connect(concatEnable_, &QCheckBox::clicked, this, &CTab1_Main::OnConcatEnableClicked);
    // Each arrow press steps the read-only seconds field by one tenth, with wrap-around.
    connect(ackTimeoutSpin_, &SpinButton::stepped, this, [this](int d) { StepTenths(ackTimeout_, d); });
    connect(relayHoldSpin_, &SpinButton::stepped, this, [this](int d) { StepTenths(relayHold_, d); });
    connect(filters_, &QPushButton::clicked, this, &CTab1_Main::OnFiltersClicked);
    connect(passwordButton_, &QPushButton::clicked, this, &CTab1_Main::OnPasswordClicked);

    // Starts as if the modem had no password: the open padlock and the "set password" caption.
    SetPasswordState(QString());
}

void CTab1_Main::BuildControls() {
    // Addresses.
    auto* addressGroup = new QGroupBox(T(t::kAddressGroup), this);
    myId_ = AddressEdit("myIdEdit", kMyIdId, addressGroup);
    myId_->EnableIdCheck();
    myId_->setToolTip(DescriptionText(t::kTip1004));
    txId_ = AddressEdit("txIdEdit", kTxIdId, addressGroup);
    txId_->setToolTip(DescriptionText(t::kTip1006));
    auto* addressGrid = new QGridLayout(addressGroup);
    addressGrid->addWidget(new QLabel(T(t::kMyId), addressGroup), 0, 0);
    addressGrid->addWidget(myId_, 0, 1);
    addressGrid->addWidget(new QLabel(T(t::kTxId), addressGroup), 1, 0);
    addressGrid->addWidget(txId_, 1, 1);
    addressGrid->setColumnStretch(2, 1);

    // Link protocol: packet length for both modes, then one group per mode.
    auto* protocolGroup = new QGroupBox(T(t::kProtocolGroup), this);
    pacLen_ = CountEdit("pacLenEdit", kPacLenId, protocolGroup);
    pacLen_->setToolTip(DescriptionText(t::kTip1036));

    pointGroup_ = Tag(new QGroupBox(T(t::kPointGroup), protocolGroup), "pointGroup", kPointGroupId);
    // Captions come from the field table's items 0 and 1 of Connectionless; LoadProfile checks
    // withoutConnection_ when the stored bit is 1.
    withConnection_ = Tag(new QRadioButton(FieldLabelText(FieldId::Connectionless, 0), pointGroup_),
                          "withConnectionRadio", kWithConnectionId);
    withoutConnection_ = Tag(new QRadioButton(FieldLabelText(FieldId::Connectionless, 1), pointGroup_),
                             "withoutConnectionRadio", kWithoutConnectionId);
    // Makes the two modes exclusive; the page owns the button group.
    auto* modeButtons = new QButtonGroup(this);
    modeButtons->addButton(withConnection_);
    modeButtons->addButton(withoutConnection_);
    ackTimeoutLabel_ = Label(t::kAckTimeout, "ackTimeoutLabel", kAckTimeoutLabelId, pointGroup_);
    ackTimeout_ = SecondsEdit("ackTimeoutEdit", kAckTimeoutId, pointGroup_);
    ackTimeout_->setToolTip(DescriptionText(t::kTip1010));
    ackTimeoutSpin_ = Tag(new SpinButton(pointGroup_), "ackTimeoutSpin", kAckTimeoutSpinId);
    ackTimeoutUnit_ = Label(FieldUnit(FieldId::AckTimeout), "ackTimeoutUnit", kAckTimeoutUnitId, pointGroup_);
    ackDelayLabel_ = Label(t::kAckDelay, "ackDelayLabel", kAckDelayLabelId, pointGroup_);
    ackDelay_ = CountEdit("ackDelayEdit", kAckDelayId, pointGroup_);
    ackDelay_->setToolTip(DescriptionText(t::kTip1014));
    ackDelayUnit_ = Label(FieldUnit(FieldId::AckDelay), "ackDelayUnit", kAckDelayUnitId, pointGroup_);
    maxUnackedLabel_ = Label(t::kMaxUnacked, "maxUnackedLabel", kMaxUnackedLabelId, pointGroup_);
    maxUnackedLabel_->setWordWrap(true);
    maxUnacked_ = Tag(MakeFieldList(FieldId::MaxUnacked, pointGroup_), "maxUnackedList", kMaxUnackedId);
    maxUnacked_->setToolTip(DescriptionText(t::kTip1035));
    auto* pointGrid = new QGridLayout(pointGroup_);
    pointGrid->addWidget(withConnection_, 0, 0, 1, 4);
    pointGrid->addWidget(withoutConnection_, 1, 0, 1, 4);
    pointGrid->addWidget(ackTimeoutLabel_, 2, 0);
    auto* ackTimeoutRow = new QHBoxLayout;
    ackTimeoutRow->setSpacing(0);
    ackTimeoutRow->addWidget(ackTimeout_);
    ackTimeoutRow->addWidget(ackTimeoutSpin_);
    pointGrid->addLayout(ackTimeoutRow, 2, 1);
    pointGrid->addWidget(ackTimeoutUnit_, 2, 2);
    pointGrid->addWidget(ackDelayLabel_, 3, 0);
    pointGrid->addWidget(ackDelay_, 3, 1);
    pointGrid->addWidget(ackDelayUnit_, 3, 2);
    pointGrid->addWidget(maxUnackedLabel_, 4, 0);
    pointGrid->addWidget(maxUnacked_, 4, 1);
    pointGrid->setColumnStretch(3, 1);

    broadcastGroup_ =
        Tag(new QGroupBox(T(t::kBroadcastGroup), protocolGroup), "broadcastGroup", kBroadcastGroupId);
    bcastPauseLabel_ = Label(t::kBcastPause, "bcastPauseLabel", kBcastPauseLabelId, broadcastGroup_);
    bcastPause_ = CountEdit("bcastPauseEdit", kBcastPauseId, broadcastGroup_);
    bcastPause_->setToolTip(DescriptionText(t::kTip1016));
    bcastPauseUnit_ =
        Label(FieldUnit(FieldId::BcastPause), "bcastPauseUnit", kBcastPauseUnitId, broadcastGroup_);
    bcastCopiesLabel_ = Label(t::kBcastCopies, "bcastCopiesLabel", kBcastCopiesLabelId, broadcastGroup_);
    bcastCopies_ =
        Tag(MakeFieldList(FieldId::BcastCopies, broadcastGroup_), "bcastCopiesList", kBcastCopiesId);
    bcastCopies_->setToolTip(DescriptionText(t::kTip1025));
    auto* broadcastGrid = new QGridLayout(broadcastGroup_);
    broadcastGrid->addWidget(bcastPauseLabel_, 0, 0);
    broadcastGrid->addWidget(bcastPause_, 0, 1);
    broadcastGrid->addWidget(bcastPauseUnit_, 0, 2);
    broadcastGrid->addWidget(bcastCopiesLabel_, 1, 0);
    broadcastGrid->addWidget(bcastCopies_, 1, 1);
    broadcastGrid->setColumnStretch(3, 1);

    auto* protocolLayout = new QVBoxLayout(protocolGroup);
    auto* pacLenRow = new QHBoxLayout;
    pacLenRow->addWidget(new QLabel(T(t::kPacLen), protocolGroup));
    pacLenRow->addWidget(pacLen_);
    pacLenRow->addWidget(new QLabel(FieldUnit(FieldId::PacLen), protocolGroup));
    pacLenRow->addStretch();
    protocolLayout->addLayout(pacLenRow);
    protocolLayout->addWidget(pointGroup_);
    protocolLayout->addWidget(broadcastGroup_);

    // Repeater: the "Активен" box stays outside the groups it switches.
    auto* relayGroup = new QGroupBox(T(t::kRelayGroup), this);
    // A disabled group box disables its children. If this box were inside relayParamsGroup_,
    // unchecking it would disable the box itself and it could not be checked again.
    relayActive_ = Tag(new QCheckBox(T(t::kRelayActive), relayGroup), "relayActiveBox", kRelayActiveId);
    relayParamsGroup_ =
        Tag(new QGroupBox(T(t::kRelayParamsGroup), relayGroup), "relayParamsGroup", kRelayParamsGroupId);
    relayNumLabel_ = Label(t::kRelayNum, "relayNumLabel", kRelayNumLabelId, relayParamsGroup_);
    relayNum_ = Tag(MakeFieldList(FieldId::RelayNum, relayParamsGroup_), "relayNumList", kRelayNumId);
    relayNum_->setToolTip(DescriptionText(t::kTip1033));
    relayHoldLabel_ = Label(t::kRelayHold, "relayHoldLabel", kRelayHoldLabelId, relayParamsGroup_);
    relayHold_ = SecondsEdit("relayHoldEdit", kRelayHoldId, relayParamsGroup_);
    relayHold_->setToolTip(DescriptionText(t::kTip1018));
    relayHoldSpin_ = Tag(new SpinButton(relayParamsGroup_), "relayHoldSpin", kRelayHoldSpinId);
    relayHoldUnit_ =
        Label(FieldUnit(FieldId::RelayHold), "relayHoldUnit", kRelayHoldUnitId, relayParamsGroup_);
    auto* paramsGrid = new QGridLayout(relayParamsGroup_);
    paramsGrid->addWidget(relayNumLabel_, 0, 0);
    paramsGrid->addWidget(relayNum_, 0, 1);
    paramsGrid->addWidget(relayHoldLabel_, 1, 0);
    auto* relayHoldRow = new QHBoxLayout;
    relayHoldRow->setSpacing(0);
    relayHoldRow->addWidget(relayHold_);
    relayHoldRow->addWidget(relayHoldSpin_);
    paramsGrid->addLayout(relayHoldRow, 1, 1);
    paramsGrid->addWidget(relayHoldUnit_, 1, 2);
    paramsGrid->setColumnStretch(3, 1);

    fecGroup_ = Tag(new QGroupBox(T(t::kFecGroup), relayGroup), "fecGroup", kFecGroupId);
    relayFecChange_ =
        Tag(new QCheckBox(T(t::kRelayFecChange), fecGroup_), "relayFecChangeBox", kRelayFecChangeId);
    relayFecChange_->setToolTip(DescriptionText(t::kTip1048));
    relayFec_ = Tag(MakeFieldList(FieldId::RelayFec, fecGroup_), "relayFecList", kRelayFecId);
    relayFec_->setToolTip(DescriptionText(t::kTip1037));
    relayInterleave_ =
        Tag(new QCheckBox(T(t::kRelayInterleave), fecGroup_), "relayInterleaveBox", kRelayInterleaveId);
    relayInterleave_->setToolTip(DescriptionText(t::kTip1043));
    auto* fecGrid = new QGridLayout(fecGroup_);
    fecGrid->addWidget(relayFecChange_, 0, 0);
    fecGrid->addWidget(relayFec_, 0, 1);
    fecGrid->addWidget(relayInterleave_, 1, 0, 1, 2);
    fecGrid->setColumnStretch(2, 1);

    auto* relayLayout = new QVBoxLayout(relayGroup);
    relayLayout->addWidget(relayActive_);
    relayLayout->addWidget(relayParamsGroup_);
    relayLayout->addWidget(fecGroup_);

    // Concatenation of received data.
    auto* concatGroup = new QGroupBox(T(t::kConcatGroup), this);
    concatEnable_ = Tag(new QCheckBox(T(t::kConcatEnable), concatGroup), "concatEnableBox", kConcatEnableId);
    concatTimeLabel_ = Label(t::kConcatTime, "concatTimeLabel", kConcatTimeLabelId, concatGroup);
    concatTime_ = Tag(new CAutoEdit(concatGroup), "concatTimeEdit", kConcatTimeId);
    concatTime_->SetAllowedChars(QStringLiteral("0123456789"));
    concatTime_->setMaxLength(2);
    concatTime_->setFixedWidth(concatTime_->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 8);
    concatTime_->setToolTip(DescriptionText(t::kTip1038));
    concatTimeUnit_ =
        Label(FieldUnit(FieldId::LinkBufferTOsec), "concatTimeUnit", kConcatTimeUnitId, concatGroup);
    concatAfterLabel_ = Label(t::kConcatAfter, "concatAfterLabel", kConcatAfterLabelId, concatGroup);
    concatDiscard_ = Tag(new QRadioButton(FieldLabelText(FieldId::LinkBufferTOact, 0), concatGroup),
                         "concatDiscardRadio", kConcatDiscardId);
    concatToPort_ = Tag(new QRadioButton(FieldLabelText(FieldId::LinkBufferTOact, 1), concatGroup),
                        "concatToPortRadio", kConcatToPortId);
    concatDiscard_->setToolTip(DescriptionText(t::kTip1126));
    concatToPort_->setToolTip(DescriptionText(t::kTip1126));
    auto* concatButtons = new QButtonGroup(this);
    concatButtons->addButton(concatDiscard_);
    concatButtons->addButton(concatToPort_);
    auto* concatGrid = new QGridLayout(concatGroup);
    concatGrid->addWidget(concatEnable_, 0, 0, 1, 3);
    concatGrid->addWidget(concatTimeLabel_, 1, 0);
    concatGrid->addWidget(concatTime_, 1, 1);
    concatGrid->addWidget(concatTimeUnit_, 1, 2);
    concatGrid->addWidget(concatAfterLabel_, 2, 0, 1, 4);
    concatGrid->addWidget(concatDiscard_, 3, 0, 1, 4);
    concatGrid->addWidget(concatToPort_, 4, 0, 1, 4);
    concatGrid->setColumnStretch(3, 1);

    // CClrButton whose colours UpdateFiltersColour sets from the filter rows in record_.
    filters_ = Tag(new CClrButton(T(t::kFilters), this), "filtersButton", kFiltersId);
    // Not auto-default, so Enter in a field does not open the filter dialog.
    filters_->setAutoDefault(false);
    filters_->setMinimumHeight(28);

    // Password.
    auto* authGroup = new QGroupBox(T(t::kAuthGroup), this);
    passwordIcon_ = Tag(new QLabel(authGroup), "passwordIcon", kPasswordIconId);
    // Fixed at 32 x 32, the size of the picture PadlockPicture draws.
    passwordIcon_->setFixedSize(32, 32);
    // The template keeps the state text hidden: the icon and the button's caption say it.
    passwordText_ = Label(t::kPasswordAbsent, "passwordText", kPasswordTextId, authGroup);
    passwordText_->hide();
    passwordButton_ =
        Tag(new QPushButton(T(t::kSetPassword), authGroup), "passwordButton", kPasswordButtonId);
    passwordButton_->setAutoDefault(false);
    auto* authLayout = new QHBoxLayout(authGroup);
    authLayout->addWidget(passwordIcon_);
    authLayout->addWidget(passwordText_);
    authLayout->addWidget(passwordButton_, 1);

    auto* left = new QVBoxLayout;
    left->addWidget(addressGroup);
    left->addWidget(protocolGroup);
    left->addStretch();
    auto* right = new QVBoxLayout;
    right->addWidget(relayGroup);
    right->addWidget(concatGroup);
    right->addWidget(filters_);
    right->addWidget(authGroup);
    right->addStretch();
    auto* page = new QHBoxLayout(this);
    page->addLayout(left, 1);
    page->addLayout(right, 1);
}

// The address is padded to four digits first, then counts as broadcast when its first or last two
// digits are FF, in either case. "FF01" and "12ff" are broadcast; "FF" pads to "00FF" and is
// broadcast; "F" pads to "000F" and "0FF0" stays as it is, so neither is.
bool CTab1_Main::IsBroadcastText(const QString& text) {
    const QString padded = PadAddress(text);
    const QString ff = QStringLiteral("FF");
    return padded.left(2).compare(ff, Qt::CaseInsensitive) == 0 ||
           padded.right(2).compare(ff, Qt::CaseInsensitive) == 0;
}

// Left-pads with zeros to four characters; longer text comes back unchanged. "1A" gives "001A" and
// an empty field gives "0000".
QString CTab1_Main::PadAddress(const QString& text) {
    if (text.size() >= 4)
        return text;
    return QString(4 - text.size(), QLatin1Char('0')) + text;
}

// A broadcast destination turns the point-to-point and acknowledgement controls off and the
// broadcast ones on. Any other destination does the reverse, and the acknowledgement fields are on
// only while "with connection" is checked. The repeater and concatenation controls follow their
// own check boxes, whatever the address.
void CTab1_Main::ApplyEnableRules() {
    const std::initializer_list<QWidget*> pointMode{withConnection_, withoutConnection_, ackTimeout_,
                                                    ackTimeoutSpin_, ackTimeoutLabel_,   ackTimeoutUnit_,
                                                    pointGroup_};
    const std::initializer_list<QWidget*> acknowledgement{ackDelay_, ackDelayLabel_, ackDelayUnit_,
                                                          maxUnacked_, maxUnackedLabel_};
    const std::initializer_list<QWidget*> broadcast{bcastPause_,  bcastPauseLabel_,  bcastPauseUnit_,
                                                    bcastCopies_, bcastCopiesLabel_, broadcastGroup_};
    if (IsBroadcastText(txId_->text())) {
        for (QWidget* w : pointMode)
            w->setEnabled(false);
        for (QWidget* w : acknowledgement)
            w->setEnabled(false);
        for (QWidget* w : broadcast)
            w->setEnabled(true);
    } else {
        for (QWidget* w : pointMode)
            w->setEnabled(true);
        for (QWidget* w : broadcast)
            w->setEnabled(false);
        const bool acknowledged = withConnection_->isChecked();
        for (QWidget* w : acknowledgement)
            w->setEnabled(acknowledged);
    }

    const bool relay = relayActive_->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{
             relayNum_, relayHold_, relayHoldSpin_, relayFecChange_, relayFec_, relayInterleave_,
             relayParamsGroup_, relayNumLabel_, relayHoldLabel_, relayHoldUnit_, fecGroup_}) {
        w->setEnabled(relay);
    }

    const bool concat = concatEnable_->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{concatTime_, concatDiscard_, concatToPort_,
                                                      concatTimeLabel_, concatTimeUnit_, concatAfterLabel_}) {
        w->setEnabled(concat);
    }
}

// The own address may not look like a broadcast one. Such text is replaced by lastMyId_, the text
// last loaded or stored. Typing "FF", for example, pads to "00FF" and falls back to the previous
// address.
void CTab1_Main::NormaliseMyId() {
    const QString padded = PadAddress(myId_->text());
    myId_->setText(IsBroadcastText(padded) ? lastMyId_ : padded);
}

// Only padded: the destination is allowed to be a broadcast address.
void CTab1_Main::NormaliseTxId() {
    txId_->setText(PadAddress(txId_->text()));
}

// Normalises on focus loss, then hands every event to the base class and returns its answer, so
// the focus change itself still goes through.
bool CTab1_Main::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        if (watched == myId_)
            NormaliseMyId();
        if (watched == txId_)
            NormaliseTxId();
    }
    return ProfilePage::eventFilter(watched, event);
}

// Returning after accept keeps these keys from reaching the base class, and from there an
// enclosing dialog.
void CTab1_Main::keyPressEvent(QKeyEvent* event) {
    // Enter and Escape close nothing here: the page is a part of the window, not a dialog.
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
            event->accept();
            return;
        default:
            ProfilePage::keyPressEvent(event);
    }
}

// Turning the repeater on selects the first repeater number, and turning it off clears the
// selection, which StoreProfile writes as 15.
void CTab1_Main::OnRelayActiveClicked() {
    ApplyEnableRules();
    relayNum_->setCurrentIndex(relayActive_->isChecked() ? 0 : -1);
}

// Switching concatenation off sets the time to 0. Zero seconds is what LoadProfile reads as "off".
void CTab1_Main::OnConcatEnableClicked() {
    ApplyEnableRules();
    if (!concatEnable_->isChecked())
        concatTime_->setText(QStringLiteral("0"));
}

// The dialog edits its own copy of record_; only OK replaces record_. The button colour is
// refreshed either way.
void CTab1_Main::OnFiltersClicked() {
    CFilterDlg dialog(record_, this);
    if (dialog.exec() == QDialog::Accepted)
        record_ = dialog.Record();
    UpdateFiltersColour();
}

// The dialog gets the password shown now, which is empty after ShowPasswordLocked. password_ is
// not changed here; the receiver of the signal is left to call SetPasswordState.
void CTab1_Main::OnPasswordClicked() {
    CPassChangeDlg dialog(password_, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Any choice other than kChange is sent as an empty string.
    emit passwordChangeRequested(dialog.Selection() == CPassChangeDlg::kChange ? dialog.NewPassword()
                                                                               : QString());
}

void CTab1_Main::UpdateFiltersColour() {
    const FilterRows rows = RowsFromProfile(record_);
    // One slot whose Kind is non-zero is enough to make the button red.
    const bool any = std::any_of(rows.begin(), rows.end(), [](const FilterRow& r) { return r.Kind != 0; });
    if (any) {
        filters_->SetColours(Qt::black, QColor(255, 0, 0));
    } else {
        // With no active filter the button goes back to the application palette's button colours.
        const QPalette system = QApplication::palette(filters_);
        filters_->SetColours(system.color(QPalette::ButtonText), system.color(QPalette::Button));
    }
}

// Shows the shut padlock while password_ stays empty, so the icon says "set" although the page
// holds no password text.
void CTab1_Main::ShowPasswordLocked() {
    SetPasswordState(QString());
    ShowPadlock(true);
}

void CTab1_Main::SetPasswordState(const QString& password) {
    password_ = password;
    ShowPadlock(!password.isEmpty());
}

void CTab1_Main::ShowPadlock(bool set) {
    passwordText_->setText(T(set ? t::kPasswordSet : t::kPasswordAbsent));
    passwordButton_->setText(T(set ? t::kChangePassword : t::kSetPassword));
    passwordIcon_->setPixmap(PadlockPicture(set));
    // Records which icon is shown as a property, since the pixmap is drawn at run time.
    passwordIcon_->setProperty("iconResource", int(set ? kPasswordSetIcon : kPasswordAbsentIcon));
}

// Fills every control from the profile, then applies the enable rules, normalises the addresses
// and colours the filter button. The rules come after every box and radio button is set, because
// they read their checked states.
void CTab1_Main::LoadProfile(const Profile& profile) {
    const uint32_t radio = profile.RadioCfg;
    const uint32_t proto = profile.ProtoCfg;

    myId_->setText(U(IdToText(profile.MYID)));
    // Remembered before NormaliseMyId runs, so a loaded MYID that looks like a broadcast address
    // is kept: the fallback is that same text.
    lastMyId_ = myId_->text();
    txId_->setText(U(IdToText(profile.TXID)));

    pacLen_->setText(U(CountCodeToText(profile.PacLen)));
    ackDelay_->setText(U(CountCodeToText(profile.AckDelay)));
    bcastPause_->setText(U(CountCodeToText(profile.BcastPause)));
    ackTimeout_->setText(U(DeciSecondsCodeToText(profile.AckTimeout)));
    relayHold_->setText(U(DeciSecondsCodeToText(profile.RelayHold)));

    (Connectionless.Get(radio) == 1 ? withoutConnection_ : withConnection_)->setChecked(true);
    relayInterleave_->setChecked(RelayInterleave.Get(radio) == 1);
    relayFecChange_->setChecked(RelayFecChange.Get(radio) == 1);

    // Code 7 has no item: the list is left without a selection and stores 7 again.
    const int relayFec = int(RelayFec.Get(radio));
    // Any code at or past the list's item count leaves no selection; StoreProfile writes 7 for
    // that.
    relayFec_->setCurrentIndex(relayFec < relayFec_->count() ? relayFec : -1);
    maxUnacked_->setCurrentIndex(int(MaxUnacked.Get(proto)));
    bcastCopies_->setCurrentIndex(int(BcastCopies.Get(proto)));

    const uint32_t seconds = LinkBufferTOsec.Get(proto);
    // Zero seconds means concatenation is off; the time field shows the number either way.
    concatEnable_->setChecked(seconds != 0);
    concatTime_->setText(QString::number(seconds));
    (LinkBufferTOact.Get(proto) == 1 ? concatToPort_ : concatDiscard_)->setChecked(true);

    const uint32_t relayNum = RelayNum.Get(proto);
    // A repeater number below 8 means the repeater is active with that number; 8 or more means
    // inactive, with no selection.
    relayActive_->setChecked(relayNum < 8);
    relayNum_->setCurrentIndex(relayNum < 8 ? int(relayNum) : -1);

    // Keeps the whole profile, so the filter dialog and StoreProfile have its filter rows.
    record_ = profile;
    ApplyEnableRules();
    NormaliseMyId();
    NormaliseTxId();
    UpdateFiltersColour();
}

// Starts from the profile's own RadioCfg and ProtoCfg, so Set changes only the bit fields handled
// here and every other bit keeps its value.
bool CTab1_Main::StoreProfile(Profile& profile) {
    uint32_t radio = profile.RadioCfg;
    uint32_t proto = profile.ProtoCfg;

    profile.MYID = HexValue(myId_);
    // Becomes the fallback that NormaliseMyId restores when a broadcast-looking own address is
    // typed later.
    lastMyId_ = myId_->text();
    profile.TXID = HexValue(txId_);

    // An empty or unreadable field passes 0 to CountNumberToCode.
    profile.PacLen = CountNumberToCode(DecimalValue(pacLen_));
    profile.AckDelay = CountNumberToCode(DecimalValue(ackDelay_));
    profile.BcastPause = CountNumberToCode(DecimalValue(bcastPause_));
    // The spin arrows keep these texts in their range; a field that never showed a value keeps the code.
    if (const auto code = DeciSecondsTextToCode(ackTimeout_->text().toStdString()))
        profile.AckTimeout = *code;
    if (const auto code = DeciSecondsTextToCode(relayHold_->text().toStdString()))
        profile.RelayHold = *code;

    radio = Connectionless.Set(radio, withConnection_->isChecked() ? 0 : 1);
    radio = RelayInterleave.Set(radio, relayInterleave_->isChecked() ? 1 : 0);
    radio = RelayFecChange.Set(radio, relayFecChange_->isChecked() ? 1 : 0);
    const int relayFec = relayFec_->currentIndex();
    // No selection gives code 7, the value LoadProfile leaves unselected, so a loaded 7 is stored
    // again.
    radio = RelayFec.Set(radio, relayFec < 0 ? 7 : uint32_t(relayFec));

    // A list with no selection stores 0.
    proto = MaxUnacked.Set(proto, uint32_t(std::max(maxUnacked_->currentIndex(), 0)));
    proto = BcastCopies.Set(proto, uint32_t(std::max(bcastCopies_->currentIndex(), 0)));
    // Five bits of whatever number the field holds: 40 is stored as 8.
    proto = LinkBufferTOsec.Set(proto, uint32_t(DecimalValue(concatTime_)));
    proto = LinkBufferTOact.Set(proto, concatDiscard_->isChecked() ? 0 : 1);
    const int relayNum = relayNum_->currentIndex();
    // An inactive repeater, or an active one with no number chosen, gives 15, which LoadProfile
    // reads as inactive.
    proto = RelayNum.Set(proto, relayActive_->isChecked() && relayNum >= 0 ? uint32_t(relayNum) : 15);

    profile.RadioCfg = radio;
    profile.ProtoCfg = proto;
    // Only the filter rows come from record_; every other field of profile keeps what was stored
    // above or had before.
    RowsToProfile(RowsFromProfile(record_), profile);
    // Always reports success; no field here can refuse to store.
    return true;
}

}  // namespace tavik::gui
