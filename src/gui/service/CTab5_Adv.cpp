/*
 * Builds the technician's calibration page in one pass and wires its controls to the owner's
 * Hooks, each of which may be empty. LoadProfile writes profile bytes into the edits as hex or
 * decimal text, and StoreProfile reads them back, keeping the low byte of each. Changes to the
 * pattern, power level, power codes or offset restart one single-shot timer measured on the hooks'
 * clock. When it expires with the transmitter box checked, RunTransmitter sends the fields read
 * from the controls at that moment. Keys are caught by an event filter on the page's non-typing
 * widgets, and on the whole application while the page is shown, so the arrows and numeric keypad
 * act on the power rows and transmitter.
 */
#include "gui/service/CTab5_Adv.h"

#include <algorithm>
#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "core/profile/ProfileFields.h"
#include "core/profile/ProfileUnits.h"
#include "core/service/TestTransmit.h"
#include "gui/controls/ControlTag.h"
#include "gui/controls/NumberText.h"
#include "gui/controls/UiText.h"
#include "gui/service/CalibrationTexts.h"

namespace tavik::gui {

namespace t = calibration_text;

namespace {

// Index i is ranges_[i] and band i + 1.
constexpr int kRangeIds[] = {CTab5_Adv::kRange1Id, CTab5_Adv::kRange2Id, CTab5_Adv::kRange3Id,
                             CTab5_Adv::kRange4Id};
// Same order as patterns_[0..2] and kPatternWords.
constexpr int kPatternIds[] = {CTab5_Adv::kZerosId, CTab5_Adv::kOnesId, CTab5_Adv::kAlternatingId};
// The patterns of the three radios, as the test transmission knows them.
constexpr uint32_t kPatternWords[] = {kPatternZeros, kPatternOnes, kPatternAlternating};
// The offset is one signed byte.
constexpr int kOffsetMin = -128;
// StepOffset wraps the offset between these two ends.
constexpr int kOffsetMax = 127;

// Returned by value, so a caller can change its copy without touching the others: the degree label
// takes one at 20 pixels.
QFont BigFont() {
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(40);
    f.setBold(true);
    f.setStyleHint(QFont::SansSerif, QFont::PreferQuality);
    return f;
}

// The width fits chars + 1 digit zeros plus 10 pixels; for two hex digits that is three zeros.
// Only the serial, tuner code and working frequency edits pass readOnly false.
QLineEdit* SmallEdit(const char* name, int id, int chars, QWidget* parent, bool readOnly = true) {
    auto* edit = Tag(new QLineEdit(parent), name, id);
    edit->setReadOnly(readOnly);
    edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QLatin1Char('0')) * (chars + 1) + 10);
    return edit;
}

// The temperature colours: fill and text by degrees.
void ColourTemperature(CColorEdit* box, int t) {
    // Text stays black except in the coldest band.
    QColor fill, text = Qt::black;
    // Each bound is inclusive: -10 is dark blue, 10 is cyan, 11 and 50 are yellow, 65 is orange,
    // 66 is red.
    if (t <= -10) {
        fill = QColor(0x2E, 0x30, 0x92);
        text = Qt::white;
    } else if (t <= 10) {
        fill = QColor(0x88, 0xFF, 0xFF);
    } else if (t <= 50) {
        fill = QColor(0xFF, 0xFF, 0x00);
    } else if (t <= 65) {
        fill = QColor(0xFF, 0x7F, 0x00);
    } else {
        fill = QColor(0xFF, 0x00, 0x00);
    }
    box->SetBackColour(fill);
    box->SetTextColour(text);
}

}  // namespace

// Every change to the text, whether typed, pasted or set by code, passes through Enforce.
LimitedTextEdit::LimitedTextEdit(int limit, QWidget* parent) : QPlainTextEdit(parent), limit_(limit) {
    connect(this, &QPlainTextEdit::textChanged, this, &LimitedTextEdit::Enforce);
}

void LimitedTextEdit::Enforce() {
    // Removing text below emits textChanged again; the flag makes that nested call return at once.
    if (enforcing_)
        return;
    const QString text = toPlainText();
    if (text.size() <= limit_)
        return;
    // What came in beyond the limit is taken back where it came in.
    enforcing_ = true;
    QTextCursor cursor = textCursor();
    // The surplus is taken as the characters just before the cursor: with a limit of 499, 503
    // characters and the cursor at 120, positions 116 to 120 are removed.
    const int over = int(text.size()) - limit_;
    const int end = cursor.position();
    const int start = std::max(0, end - over);
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    // With the cursor too near the start to remove the whole surplus, the text is cut from its end
    // instead.
    if (toPlainText().size() > limit_)
        setPlainText(toPlainText().left(limit_));
    setTextCursor(cursor);
    enforcing_ = false;
    // The beep sounds on every change that had to be cut back.
    QApplication::beep();
}

CTab5_Adv::CTab5_Adv(QWidget* parent) : ProfilePage(parent) {
    setObjectName(QStringLiteral("calibrationPage"));
    setProperty(kControlIdProperty, int(kPageId));
    // Created before BuildControls; OnApplyTimer may restart it for the rest of the delay when the
    // link clock lags.
    applyTimer_ = new QTimer(this);
    applyTimer_->setObjectName(QStringLiteral("applyTimer"));
    applyTimer_->setSingleShot(true);
    applyTimer_->setTimerType(Qt::PreciseTimer);
    applyTimer_->setInterval(kApplyDelayMs);
    connect(applyTimer_, &QTimer::timeout, this, &CTab5_Adv::OnApplyTimer);
    BuildControls();

    // Creation: own patterns 0/1 only, eight characters, their first texts, enabled with their radio;
    // zeros and 3.50 W chosen; calibration off until the modem has been heard.
    for (int i = 0; i < 4; ++i) {
        ownBytes_[std::size_t(i)]->SetAllowedChars(QStringLiteral("01"));
        ownBytes_[std::size_t(i)]->setMaxLength(8);
        ownBytes_[std::size_t(i)]->setText(T(t::kOwnPatternDefaults[i]));
        ownBytes_[std::size_t(i)]->setEnabled(false);
    }
    patterns_[0]->setChecked(true);
    // The last level, radio 8 at index 7.
    powerRadios_[kLevels - 1]->setChecked(true);
    workingFrequency_->setMaxLength(6);
    workingFrequency_->setEnabled(false);
    calibrate_->setEnabled(false);
    temperature_->setText(T(t::kInitialTemperature));
    // Hooks are still empty here, so Avail falls back to disabling the write buttons directly.
    ResetEditing();

    // Connected to clicked, not toggled: setChecked from ShowHardwareInfo or from a refused
    // switch-on does not send again.
    connect(transmitter_, &QCheckBox::clicked, this, [this] { RunTransmitter(); });
    for (QRadioButton* r : patterns_)
        connect(r, &QRadioButton::clicked, this, &CTab5_Adv::OnPatternClicked);
    for (int i = 0; i < kLevels; ++i) {
        connect(powerRadios_[std::size_t(i)], &QRadioButton::clicked, this,
                [this, i] { OnPowerRadioClicked(i); });
        connect(powerSpins_[std::size_t(i)], &SpinButton::stepped, this,
                [this, i](int direction) { StepPowerCode(i, direction); });
    }
    connect(offsetSpin_, &SpinButton::stepped, this, &CTab5_Adv::StepOffset);
    for (int i = 0; i < 4; ++i) {
        // Band numbers given to bandChosen run from 1 to 4, one more than the radio's index.
        connect(ranges_[std::size_t(i)], &QRadioButton::clicked, this, [this, i] {
            if (hooks_.bandChosen)
                hooks_.bandChosen(i + 1);
            if (hooks_.showRange)
                hooks_.showRange(T(t::kRangeStatus[i]));
        });
    }
    connect(calibrate_, &QPushButton::clicked, this, [this] {
        if (hooks_.calibrate)
            hooks_.calibrate();
    });
    connect(identRead_, &QPushButton::clicked, this, [this] {
        if (hooks_.readIdentification)
            hooks_.readIdentification();
    });
    // The text has the shape "serial|tuner|date|", which is the shape ShowIdentification splits.
    connect(identWrite_, &QPushButton::clicked, this, [this] {
        // The fields with their separators, the date as the picker shows it.
        const QString text = serial_->text() + QLatin1Char('|') + tunerCode_->text() + QLatin1Char('|') +
                             date_->date().toString(QStringLiteral("dd.MM.yyyy")) + QLatin1Char('|');
        if (hooks_.writeIdentification)
            hooks_.writeIdentification(text);
    });
    connect(noteRead_, &QPushButton::clicked, this, [this] {
        if (hooks_.readNotes)
            hooks_.readNotes();
    });
    connect(noteWrite_, &QPushButton::clicked, this, [this] {
        // Note groups are numbered from 1: list index 0 is group 1.
        if (hooks_.writeNote)
            hooks_.writeNote(noteList_->currentIndex() + 1, noteText_->toPlainText());
    });
    // Changing the selection replaces the editor text with the stored note. Text typed but not yet
    // written is not kept in notes_.
    connect(noteList_, &QComboBox::currentIndexChanged, this, &CTab5_Adv::ShowSelectedNote);
    // These also fire when ShowIdentification sets the fields, not only on typing.
    connect(serial_, &QLineEdit::textChanged, this, &CTab5_Adv::serialChanged);
    connect(tunerCode_, &QLineEdit::textChanged, this, &CTab5_Adv::tunerCodeChanged);
    connect(date_, &QDateEdit::dateChanged, this, &CTab5_Adv::dateChanged);

    // The page's keys: arrows step the power rows, the numeric keypad keys the transmitter and picks
    // levels. The edits where the technician types keep their keys.
    for (QWidget* w : findChildren<QWidget*>()) {
        // Installed once, on the widgets BuildControls has already created.
        if (!TypingField(w))
            w->installEventFilter(this);
    }
    installEventFilter(this);
}

// The ancestor test also covers the inner widgets of these fields, such as the date edit's own
// line edit.
bool CTab5_Adv::TypingField(const QWidget* w) const {
    for (const QWidget* o : std::initializer_list<const QWidget*>{
             ownBytes_[0], ownBytes_[1], ownBytes_[2], ownBytes_[3], noteText_, serial_, tunerCode_, date_}) {
        if (w == o || o->isAncestorOf(w))
            return true;
    }
    return false;
}

void CTab5_Adv::showEvent(QShowEvent* event) {
    // While the tab is selected the numeric keypad belongs to the page wherever the focus is in the
    // window (the tab bar after a click on the tab, a button under the tabs).
    qApp->installEventFilter(this);
    ProfilePage::showEvent(event);
}

void CTab5_Adv::hideEvent(QHideEvent* event) {
    // Paired with showEvent, so outside the page's shown time only the per-widget filters remain.
    qApp->removeEventFilter(this);
    ProfilePage::hideEvent(event);
}

bool CTab5_Adv::KeypadKey(QObject* watched, QEvent* event) {
    // Only releases act. Presses fall through, and isAutoRepeat drops the releases of a held key.
    if (event->type() != QEvent::KeyRelease)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // Keypad 0 to 8 only: 0 is the transmitter, 1 to 8 are the eight levels.
    if (!(key->modifiers() & Qt::KeypadModifier) || key->key() < Qt::Key_0 || key->key() > Qt::Key_8 ||
        key->isAutoRepeat())
        return false;
    auto* target = qobject_cast<QWidget*>(watched);
    // Keys on other windows, in typing fields, or while the page is hidden are left alone.
    if (!target || target->window() != window() || TypingField(target) || !isVisible())
        return false;
    const int digit = key->key() - Qt::Key_0;
    if (digit == 0) {
        ToggleTransmitter();
    } else {
        // Keypad 3 gives index 2. setChecked emits no clicked signal, so the click handler is
        // called directly to report the level and restart the timer.
        QRadioButton* radio = powerRadios_[std::size_t(digit - 1)];
        radio->setChecked(true);
        radio->setFocus();
        OnPowerRadioClicked(digit - 1);
    }
    // The key is consumed so it reaches no other widget.
    return true;
}

// Sets every control pointer the constructor and the other methods use, so it must run before
// anything touches them.
void CTab5_Adv::BuildControls() {
    // Identification.
    auto* identGroup = new QGroupBox(T(t::kIdentGroup), this);
    serial_ = SmallEdit("serialEdit", kSerialId, 10, identGroup, false);
    tunerCode_ = SmallEdit("tunerCodeEdit", kTunerCodeId, 10, identGroup, false);
    // The whole text, separators and date included, fits the modem's 499 characters.
    serial_->setMaxLength(kIdentFieldLimit);
    tunerCode_->setMaxLength(kIdentFieldLimit);
    date_ = Tag(new QDateEdit(identGroup), "dateEdit", kDateId);
    date_->setCalendarPopup(true);
    date_->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    // Today's date stays until a reading sets another.
    date_->setDate(QDate::currentDate());
    identRead_ = Tag(new QPushButton(T(t::kRead), identGroup), "identReadButton", kIdentReadId);
    identWrite_ = Tag(new QPushButton(T(t::kWrite), identGroup), "identWriteButton", kIdentWriteId);
    auto* identGrid = new QGridLayout(identGroup);
    identGrid->addWidget(new QLabel(T(t::kSerial), identGroup), 0, 0);
    identGrid->addWidget(serial_, 0, 1);
    identGrid->addWidget(new QLabel(T(t::kTunerCode), identGroup), 1, 0);
    identGrid->addWidget(tunerCode_, 1, 1);
    identGrid->addWidget(new QLabel(T(t::kDate), identGroup), 2, 0);
    identGrid->addWidget(date_, 2, 1);
    auto* identButtons = new QHBoxLayout;
    identButtons->addStretch();
    identButtons->addWidget(identRead_);
    identButtons->addWidget(identWrite_);
    identGrid->addLayout(identButtons, 3, 0, 1, 2);

    // Frequency range and temperature.
    auto* rangeBox = new QGroupBox(T(t::kRangeGroup), this);
    auto* rangeLayout = new QVBoxLayout(rangeBox);
    // Button ids equal the radio indices 0 to 3.
    rangeGroup_ = new QButtonGroup(this);
    static const char* const kRangeNames[] = {"range1Radio", "range2Radio", "range3Radio", "range4Radio"};
    for (int i = 0; i < 4; ++i) {
        ranges_[std::size_t(i)] =
            Tag(new QRadioButton(T(t::kRanges[i]), rangeBox), kRangeNames[i], kRangeIds[i]);
        rangeGroup_->addButton(ranges_[std::size_t(i)], i);
        rangeLayout->addWidget(ranges_[std::size_t(i)]);
    }
    auto* tempBox = new QGroupBox(T(t::kTemperatureGroup), this);
    temperature_ = Tag(new CColorEdit(tempBox), "temperatureBox", kTemperatureId);
    temperature_->setReadOnly(true);
    temperature_->setAlignment(Qt::AlignCenter);
    temperature_->setFont(BigFont());
    // Wide enough for "-500" in the big font, plus 8 pixels.
    temperature_->setFixedWidth(QFontMetrics(BigFont()).horizontalAdvance(QStringLiteral("-500")) + 8);
    auto* degree = Tag(new QLabel(T(t::kDegree), tempBox), "degreeLabel", kDegreeId);
    auto* celsius = Tag(new QLabel(T(t::kCelsius), tempBox), "celsiusLabel", kCelsiusId);
    // The degree sign is the big font's face at half its height, raised: a 40-pixel "o" would stand as
    // tall as the digits.
    QFont smallBig = BigFont();
    smallBig.setPixelSize(20);
    degree->setFont(smallBig);
    degree->setAlignment(Qt::AlignTop);
    celsius->setFont(BigFont());
    auto* tempLayout = new QHBoxLayout(tempBox);
    tempLayout->addStretch();
    tempLayout->addWidget(temperature_);
    tempLayout->addWidget(degree);
    tempLayout->addWidget(celsius);
    tempLayout->addStretch();
    auto* rangeTemp = new QHBoxLayout;
    rangeTemp->addWidget(rangeBox);
    rangeTemp->addWidget(tempBox, 1);

    // Calibration: transmitter, pattern, power rows, frequency, phase and gain.
    auto* calibGroup = new QGroupBox(T(t::kCalibrationGroup), this);
    transmitter_ = Tag(new QCheckBox(T(t::kTransmitterOn), calibGroup), "transmitterBox", kTransmitterId);
    auto* patternBox = new QGroupBox(T(t::kPatternGroup), calibGroup);
    auto* patternGrid = new QGridLayout(patternBox);
    auto* patternGroup = new QButtonGroup(this);
    static const char* const kPatternNames[] = {"zerosRadio", "onesRadio", "alternatingRadio"};
    for (int i = 0; i < 3; ++i) {
        patterns_[std::size_t(i)] =
            Tag(new QRadioButton(T(t::kPatterns[i]), patternBox), kPatternNames[i], kPatternIds[i]);
        patternGrid->addWidget(patterns_[std::size_t(i)], i, 0, 1, 2);
    }
    // The own-pattern radio has no text; its four edits stand beside and below it.
    patterns_[3] = Tag(new QRadioButton(patternBox), "ownPatternRadio", kOwnPatternId);
    patternGrid->addWidget(patterns_[3], 3, 0);
    static const char* const kByteNames[] = {"ownByte1Edit", "ownByte2Edit", "ownByte3Edit", "ownByte4Edit"};
    for (int i = 0; i < 4; ++i) {
        // Ids go up in steps of two: 1098, 1100, 1102, 1104.
        ownBytes_[std::size_t(i)] = Tag(new CAutoEdit(patternBox), kByteNames[i], kOwnByte1Id + 2 * i);
        ownBytes_[std::size_t(i)]->setFixedWidth(
            ownBytes_[std::size_t(i)]->fontMetrics().horizontalAdvance(QStringLiteral("000000000")) + 10);
        // Rows 3 to 6 of column 1, so the first edit shares the own-pattern radio's row.
        patternGrid->addWidget(ownBytes_[std::size_t(i)], 3 + i, 1);
    }
    // One exclusive group for all four radios; it is kept alive by its parent, not by a member.
    for (QRadioButton* r : patterns_)
        patternGroup->addButton(r);

    auto* powerBox = new QGroupBox(T(t::kPowerGroup), calibGroup);
    auto* powerGrid = new QGridLayout(powerBox);
    powerGrid->setVerticalSpacing(2);
    // Ids 0 to 7 equal the level index, which CurrentTestTx reads back through checkedId.
    powerGroup_ = new QButtonGroup(this);
    for (int i = 0; i < kLevels; ++i) {
        const std::size_t k = std::size_t(i);
        const QByteArray edit = "powerCodeEdit" + QByteArray::number(i + 1);
        const QByteArray spin = "powerCodeSpin" + QByteArray::number(i + 1);
        const QByteArray radio = "powerRadio" + QByteArray::number(i + 1);
        // Read-only: a code changes only through its spin, the arrow keys or LoadProfile.
        powerEdits_[k] = SmallEdit(edit.constData(), kFirstPowerEditId + i, 2, powerBox);
        powerSpins_[k] = Tag(new SpinButton(powerBox), spin.constData(), kFirstPowerSpinId + i);
        powerRadios_[k] = Tag(new QRadioButton(powerBox), radio.constData(), kFirstPowerRadioId + i);
        powerGroup_->addButton(powerRadios_[k], i);
        powerGrid->addWidget(new QLabel(T(t::kPowerLabels[i]), powerBox), i, 0);
        powerGrid->addWidget(powerEdits_[k], i, 1);
        powerGrid->addWidget(powerSpins_[k], i, 2);
        powerGrid->addWidget(powerRadios_[k], i, 3);
    }

    auto* freqBox = new QGroupBox(T(t::kFrequencyGroup), calibGroup);
    workingFrequency_ = SmallEdit("workingFrequencyEdit", kWorkingFrequencyId, 6, freqBox, false);
    // Read-only and four characters wide, enough for "-128".
    offset_ = SmallEdit("offsetEdit", kOffsetId, 4, freqBox);
    offsetSpin_ = Tag(new SpinButton(freqBox), "offsetSpin", kOffsetSpinId);
    auto* freqRow = new QHBoxLayout(freqBox);
    freqRow->addWidget(new QLabel(T(t::kWorking), freqBox));
    freqRow->addWidget(workingFrequency_);
    freqRow->addWidget(new QLabel(T(t::kKhz), freqBox));
    freqRow->addStretch();
    freqRow->addWidget(new QLabel(T(t::kOffset), freqBox));
    freqRow->addWidget(offset_);
    freqRow->addWidget(offsetSpin_);

    auto* calibGrid = new QGridLayout(calibGroup);
    calibGrid->addWidget(transmitter_, 0, 0, 1, 2);
    calibGrid->addWidget(patternBox, 1, 0);
    calibGrid->addWidget(powerBox, 0, 1, 2, 1);
    calibGrid->addWidget(freqBox, 2, 0, 1, 2);

    calibrate_ = Tag(new QPushButton(T(t::kCalibrate), this), "calibrateButton", kCalibrateId);
    // Phase and gain are shown only, as two hex digits, and come from the profile or
    // ShowCalibration.
    phase_ = SmallEdit("phaseEdit", kPhaseId, 2, this);
    gain_ = SmallEdit("gainEdit", kGainId, 2, this);
    auto* calibRow = new QHBoxLayout;
    calibRow->addWidget(calibrate_);
    calibRow->addStretch();
    calibRow->addWidget(new QLabel(T(t::kPhase), this));
    calibRow->addWidget(phase_);
    calibRow->addWidget(new QLabel(T(t::kGain), this));
    calibRow->addWidget(gain_);

    // Repair notes.
    auto* notesGroup = new QGroupBox(T(t::kNotesGroup), this);
    noteList_ = Tag(new QComboBox(notesGroup), "noteList", kNoteListId);
    // Items "1" to "7": item index is group - 1.
    for (int i = 1; i <= 7; ++i)
        noteList_->addItem(QString::number(i));
    noteRead_ = Tag(new QPushButton(T(t::kRead), notesGroup), "noteReadButton", kNoteReadId);
    noteWrite_ = Tag(new QPushButton(T(t::kWrite), notesGroup), "noteWriteButton", kNoteWriteId);
    noteText_ = Tag(new LimitedTextEdit(kNoteLimit, notesGroup), "noteText", kNoteTextId);
    // Four text lines plus 12 pixels for the frame.
    noteText_->setFixedHeight(noteText_->fontMetrics().lineSpacing() * 4 + 12);
    auto* noteColumn = new QVBoxLayout;
    noteColumn->addWidget(noteList_);
    noteColumn->addWidget(noteRead_);
    noteColumn->addWidget(noteWrite_);
    noteColumn->addStretch();
    auto* notesLayout = new QHBoxLayout(notesGroup);
    notesLayout->addLayout(noteColumn);
    notesLayout->addWidget(noteText_, 1);

    auto* left = new QVBoxLayout;
    left->addWidget(identGroup);
    left->addLayout(rangeTemp);
    left->addLayout(calibRow);
    left->addStretch();
    auto* top = new QHBoxLayout;
    top->addLayout(left);
    top->addWidget(calibGroup, 1);
    // Identification, range and temperature, and the calibrate row form the left column; the
    // calibration group sits to the right; the notes stretch across the bottom.
    auto* page = new QVBoxLayout(this);
    page->addLayout(top);
    page->addWidget(notesGroup, 1);
}

void CTab5_Adv::SetHooks(Hooks hooks) {
    // The whole set is replaced; hooks not given become empty.
    hooks_ = std::move(hooks);
}

std::vector<QWidget*> CTab5_Adv::ModemControls() const {
    return {identRead_, identWrite_, calibrate_, noteRead_, noteWrite_};
}

// The window's rule decides when it supplies one; without it the control is enabled or disabled
// directly.
void CTab5_Adv::Avail(QWidget* control, bool available) {
    if (hooks_.setAvailable)
        hooks_.setAvailable(control, available);
    else
        control->setEnabled(available);
}

void CTab5_Adv::LoadProfile(const Profile& p) {
    for (int i = 0; i < kLevels; ++i)
        powerEdits_[std::size_t(i)]->setText(QString::number(p.PowerCal[std::size_t(i)], 16).toUpper());
    offset_->setText(QString::number(int(p.TxFreqCorr)));
    phase_->setText(QString::number(p.Phase, 16).toUpper());
    gain_->setText(QString::number(p.Gain, 16).toUpper());
    // The working frequency is shown in kHz, then ChooseRangeFor checks it against its band.
    const int khz = FreqCodeToKhz(p.TxFreq);
    workingFrequency_->setText(QString::number(khz));
    ChooseRangeFor(khz);
}

bool CTab5_Adv::StoreProfile(Profile& p) {
    for (int i = 0; i < kLevels; ++i)
        p.PowerCal[std::size_t(i)] = PowerCode(i);
    const int offset = Offset();
    // The same byte goes to both corrections: -1 gives 0xFF, so TxFreqCorr is -1 and RxFreqCorr is
    // 255.
    p.TxFreqCorr = int8_t(uint8_t(offset & 0xFF));
    p.RxFreqCorr = uint8_t(offset & 0xFF);
    // Only the low byte of the parsed value is kept.
    p.Phase = uint8_t(LeadingHex(phase_->text()) & 0xFF);
    p.Gain = uint8_t(LeadingHex(gain_->text()) & 0xFF);
    // Nothing here refuses the page's values.
    return true;
}

void CTab5_Adv::ChooseRangeFor(int khz) {
    // The range radios are the profile's frequency bands; a frequency in none shows the first.
    const int band = FrequencyBandOf(khz);
    // Band 3 gives index 2. A band of 0 or below, meaning no band, shows the first radio.
    const int index = band > 0 ? band - 1 : 0;
    ShowRange(index);
    rangeLow_ = kFrequencyBands[std::size_t(index)].minimumKhz;
    rangeHigh_ = kFrequencyBands[std::size_t(index)].maximumKhz;
    // The shown frequency is clamped into the chosen band's limits, which are kept in rangeLow_
    // and rangeHigh_ for the getters.
    const int shown = LeadingDecimal(workingFrequency_->text());
    if (shown < rangeLow_)
        workingFrequency_->setText(QString::number(rangeLow_));
    else if (shown > rangeHigh_)
        workingFrequency_->setText(QString::number(rangeHigh_));
}

void CTab5_Adv::ShowRange(int index) {
    // setChecked does not emit clicked, so bandChosen is not called here, but the status text is
    // still sent.
    ranges_[std::size_t(index)]->setChecked(true);
    if (hooks_.showRange)
        hooks_.showRange(T(t::kRangeStatus[index]));
}

void CTab5_Adv::ShowHardwareInfo(const AnswerSet& answers) {
    temperature_->setText(QString::number(int(answers.temperature)));
    ColourTemperature(temperature_, answers.temperature);
    // Mirrors the modem's state without sending anything, since only clicked triggers a send.
    transmitter_->setChecked(answers.TransmitterOn());
    // -1 means no answers have come yet, so calibration is enabled on the first one only.
    if (seenLevel_ == -1)
        Avail(calibrate_, true);
    seenLevel_ = answers.hw_level;
}

void CTab5_Adv::SetWorkingFrequencyText(const QString& text) {
    workingFrequency_->setText(text);
}

void CTab5_Adv::SelectPowerLevel(int level) {
    // Levels outside 0 to 7 are ignored; neither the hook nor the timer is touched.
    if (level >= 0 && level < kLevels)
        powerRadios_[std::size_t(level)]->setChecked(true);
}

uint8_t CTab5_Adv::PowerCode(int level) const {
    if (level < 0 || level >= kLevels)
        return 0;
    // Only the low byte of the edit's parsed value is returned.
    return uint8_t(LeadingHex(powerEdits_[std::size_t(level)]->text()) & 0xFF);
}

int CTab5_Adv::Offset() const {
    return LeadingDecimal(offset_->text());
}

bool CTab5_Adv::TransmitterChecked() const {
    return transmitter_->isChecked();
}

CTab5_Adv::TestTxFields CTab5_Adv::CurrentTestTx() const {
    TestTxFields f;
    // A text of "200" becomes byte 200, sent as -56.
    f.offset = int8_t(uint8_t(Offset() & 0xFF));
    const int level = powerGroup_->checkedId();
    // With no power radio checked, checkedId is -1 and the code sent is 0.
    f.powerCode = level >= 0 ? PowerCode(level) : 0;
    for (int i = 0; i < 3; ++i) {
        // The groups are exclusive, so at most one of these matches; the own pattern below then
        // replaces the value.
        if (patterns_[std::size_t(i)]->isChecked())
            f.pattern = kPatternWords[i];
    }
    if (patterns_[3]->isChecked()) {
        // Binary texts, the first edit the most significant byte.
        f.pattern = 0;
        for (CAutoEdit* e : ownBytes_) {
            bool ok = false;
            const unsigned b = e->text().toUInt(&ok, 2);
            // Each edit adds one byte: "00000001", "00000010", "00000000", "11111111" give
            // 0x010200FF. A text that does not parse as binary adds 0.
            f.pattern = f.pattern << 8 | (ok ? (b & 0xFF) : 0);
        }
    }
    // 0xFFFF while the box is checked, 1 when it is not.
    f.duration = transmitter_->isChecked() ? 0xFFFF : 1;
    return f;
}

void CTab5_Adv::RunTransmitter() {
    const TestTxFields f = CurrentTestTx();
    if (!hooks_.sendTestTx)
        return;
    // The state at send time is captured, so a late failed reply to a switch-off leaves the box
    // alone.
    const bool on = transmitter_->isChecked();
    hooks_.sendTestTx(f, [this, on](bool ok) {
        // A switch-on that was not acknowledged shows the transmitter off.
        if (on && !ok && transmitter_->isChecked())
            transmitter_->setChecked(false);
    });
}

void CTab5_Adv::ToggleTransmitter() {
    // setChecked emits no clicked signal, so the send is made explicitly.
    transmitter_->setChecked(!transmitter_->isChecked());
    RunTransmitter();
}

void CTab5_Adv::RestartApplyTimer() {
    // Each change pushes the deadline back: changes at 0 and 300 ms send once, at 800 ms.
    applyDueMs_ = ApplyClock().NowMs() + kApplyDelayMs;
    applyTimer_->start(kApplyDelayMs);
}

Clock& CTab5_Adv::ApplyClock() const {
    // A null clock falls back to the system clock's single instance.
    return hooks_.clock ? *hooks_.clock : static_cast<Clock&>(SystemClock::Instance());
}

void CTab5_Adv::OnApplyTimer() {
    // The delay counts on the clock the link runs on; a timer that fires early waits for the rest.
    const int64_t left = applyDueMs_ - ApplyClock().NowMs();
    if (left > 0) {
        // Due at 1000 and fired at 950 by the link clock, the timer restarts for 50 ms; the wait
        // is never longer than the full delay.
        applyTimer_->start(int(std::min<int64_t>(left, kApplyDelayMs)));
        return;
    }
    applyTimer_->stop();
    // With the box unchecked a change sends nothing; the switch-off went out when it was
    // unchecked.
    if (transmitter_->isChecked())
        RunTransmitter();
}

void CTab5_Adv::OnPatternClicked() {
    // The four byte edits are usable only while the own-pattern radio is checked.
    const bool own = patterns_[3]->isChecked();
    for (CAutoEdit* e : ownBytes_)
        e->setEnabled(own);
    RestartApplyTimer();
}

void CTab5_Adv::OnPowerRadioClicked(int level) {
    if (hooks_.powerChosen)
        hooks_.powerChosen(level);
    RestartApplyTimer();
}

void CTab5_Adv::StepPowerCode(int level, int direction) {
    QLineEdit* edit = powerEdits_[std::size_t(level)];
    // Steps by one within 0 to FF. Focus moves to the edit so further arrow keys step the same
    // row.
    const int value = WrapAround(int(LeadingHex(edit->text())) + direction, 0, 0xFF);
    edit->setText(QString::number(value, 16).toUpper());
    edit->setFocus();
    RestartApplyTimer();
}

void CTab5_Adv::StepOffset(int direction) {
    // Only what one signed byte holds is shown: 127 stepped up is -128, as the modem would take it.
    const int value = WrapAround(Offset() + direction, kOffsetMin, kOffsetMax);
    offset_->setText(QString::number(value));
    RestartApplyTimer();
}

void CTab5_Adv::ShowCalibration(int phase, int gain) {
    // Only the low byte is shown: 300 becomes "2C", -1 becomes "FF".
    phase_->setText(QString::number(unsigned(phase) & 0xFF, 16).toUpper());
    gain_->setText(QString::number(unsigned(gain) & 0xFF, 16).toUpper());
}

void CTab5_Adv::ShowIdentification(const QString& text) {
    // Fields up to each "|"; a field shows only when its "|" is there.
    const QStringList parts = text.split(QLatin1Char('|'));
    if (parts.size() > 1)
        serial_->setText(parts[0]);
    if (parts.size() > 2)
        tunerCode_->setText(parts[1]);
    if (parts.size() > 3) {
        // Parsed with the format identWrite_ writes; a date that does not parse leaves the picker
        // unchanged.
        const QDate d = QDate::fromString(parts[2], QStringLiteral("dd.MM.yyyy"));
        if (d.isValid())
            date_->setDate(d);
    }
}

void CTab5_Adv::SetIdentificationEditing(bool allowed) {
    serial_->setEnabled(allowed);
    tunerCode_->setEnabled(allowed);
    date_->setEnabled(allowed);
    // Only the write button goes through the window's rule; the fields are enabled directly.
    Avail(identWrite_, allowed);
}

void CTab5_Adv::SetNotes(const std::array<QString, 7>& notes, bool editingAllowed) {
    notes_ = notes;
    ShowSelectedNote();
    noteText_->setEnabled(editingAllowed);
    Avail(noteWrite_, editingAllowed);
    // The list is usable once notes have arrived, even when editing is not allowed.
    noteList_->setEnabled(true);
}

void CTab5_Adv::SetNote(int group, const QString& text) {
    // The stored text is shown only at the next selection change or SetNotes. Groups outside 1 to
    // 7 are ignored.
    if (group >= 1 && group <= 7)
        notes_[std::size_t(group - 1)] = text;
}

void CTab5_Adv::ShowSelectedNote() {
    const int index = noteList_->currentIndex();
    // An empty list gives -1 and leaves the editor as it is.
    if (index >= 0 && index < 7)
        noteText_->setPlainText(notes_[std::size_t(index)]);
}

void CTab5_Adv::ClearIdentification() {
    // The date is not reset here; it keeps its last value.
    notes_ = {};
    serial_->clear();
    tunerCode_->clear();
    noteText_->clear();
    ResetEditing();
}

void CTab5_Adv::ResetEditing() {
    noteText_->setEnabled(false);
    noteList_->setEnabled(false);
    Avail(noteWrite_, false);
    Avail(identWrite_, false);
    serial_->setEnabled(false);
    tunerCode_->setEnabled(false);
    date_->setEnabled(false);
    // If the index changes, ShowSelectedNote shows note 1 from the cache.
    noteList_->setCurrentIndex(0);
}

// Only edits and radios count, so the spins give -1.
int CTab5_Adv::PowerRowOf(QObject* control) const {
    for (int i = 0; i < kLevels; ++i) {
        if (control == powerEdits_[std::size_t(i)] || control == powerRadios_[std::size_t(i)])
            return i;
    }
    return -1;
}

bool CTab5_Adv::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return ProfilePage::eventFilter(watched, event);
    // Installed on the application while shown: only the keypad is taken from outside the page.
    auto* widget = qobject_cast<QWidget*>(watched);
    // Typing fields count as off the page, so they keep their arrows and get only the keypad
    // check, which refuses them.
    const bool onPage = widget && (widget == this || isAncestorOf(widget)) && !TypingField(widget);
    if (!onPage)
        return KeypadKey(watched, event);
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
            // Arrows step the power row they are aimed at; elsewhere on the page they do nothing.
            const int row = PowerRowOf(watched);
            if (row >= 0)
                StepPowerCode(row, key->key() == Qt::Key_Up ? 1 : -1);
            // Up and Down are consumed anywhere on the page, so they never move focus through the
            // radio groups.
            return true;
        }
    } else if (KeypadKey(watched, event)) {
        return true;
    }
    return ProfilePage::eventFilter(watched, event);
}

}  // namespace tavik::gui
