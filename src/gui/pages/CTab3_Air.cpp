#include "gui/pages/CTab3_Air.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <functional>
#include <limits>

#include "core/profile/ProfileUnits.h"
#include "gui/controls/ControlTag.h"
#include "gui/controls/NumberText.h"
#include "gui/controls/UiText.h"
#include "gui/pages/AirTexts.h"
#include "gui/pages/FieldTexts.h"

namespace tavik::gui {

namespace t = air_text;

namespace {

// The frequency grid of the spin arrows.
constexpr int kFrequencyStepKhz = 25;

// The bar is drawn above the page's children: a group box's style may tint the area it frames.
class BarOverlay : public QWidget {
  public:
    BarOverlay(QWidget* page, std::function<void(QPainter&)> draw) : QWidget(page), draw_(std::move(draw)) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setObjectName(QStringLiteral("rssiBar"));
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // The drawing is in the page's coordinates.
        painter.translate(-pos());
        draw_(painter);
    }

  private:
    std::function<void(QPainter&)> draw_;
};

QLineEdit* ReadOnlyEdit(const char* name, int id, int digits, QWidget* parent) {
    auto* edit = Tag(new QLineEdit(parent), name, id);
    edit->setReadOnly(true);
    edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QLatin1Char('0')) * (digits + 1) + 10);
    return edit;
}

QHBoxLayout* Row(std::initializer_list<QWidget*> widgets, int spacing = -1) {
    auto* row = new QHBoxLayout;
    if (spacing >= 0)
        row->setSpacing(spacing);
    for (QWidget* w : widgets)
        row->addWidget(w);
    return row;
}

}  // namespace

CTab3_Air::CTab3_Air(QWidget* parent) : ProfilePage(parent) {
    setObjectName(QStringLiteral("airPage"));
    setProperty(kControlIdProperty, int(kPageId));
    // Until a record is loaded, the signal level is read at the speed of the record a modem starts with.
    Profile defaults;
    SetDefaultProfile(defaults, 0, 0, 0);
    rememberedSpeed_ = AirSpeed.Get(defaults.RadioCfg);
    BuildControls();

    connect(frequency_, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (calibration_)
            calibration_->SetWorkingFrequencyText(text);
    });
    frequency_->installEventFilter(this);
    connect(frequencySpin_, &SpinButton::stepped, this, &CTab3_Air::StepFrequency);
    connect(txDelaySpin_, &SpinButton::stepped, this, &CTab3_Air::StepTxDelay);
    // The lists react to the operator's choice only, as a selection made by the program is not one.
    connect(power_, &QComboBox::activated, this, &CTab3_Air::OnPowerChosen);
    connect(fec_, &QComboBox::activated, this, &CTab3_Air::UpdateInterleaveEnable);
    connect(thresholdSlider_, &QSlider::valueChanged, this, &CTab3_Air::ShowThresholdFromSlider);
    connect(thresholdSlider_, &QSlider::sliderReleased, this, &CTab3_Air::ShowThresholdFromSlider);

    bar_ = new BarOverlay(this, [this](QPainter& painter) { DrawBar(painter); });
    // The bar follows the level field wherever the layout puts it.
    level_->installEventFilter(this);
    level_->parentWidget()->installEventFilter(this);
    PlaceBar();
}

void CTab3_Air::PlaceBar() {
    // One row more than the box: the frame's bottom line lies just below it.
    bar_->setGeometry(BarBox().adjusted(0, 0, 0, 1));
    bar_->raise();
}

void CTab3_Air::BuildControls() {
    // Radio channel.
    auto* airGroup = new QGroupBox(T(t::kAirGroup), this);
    frequency_ = Tag(new CAutoEdit(airGroup), "frequencyEdit", kFrequencyId);
    frequency_->SetAllowedChars(QStringLiteral("0123456789"));
    frequency_->setMaxLength(6);
    frequency_->setFixedWidth(frequency_->fontMetrics().horizontalAdvance(QStringLiteral("00000000")) + 8);
    frequency_->setToolTip(DescriptionText(t::kTip1002));
    frequencySpin_ = Tag(new SpinButton(airGroup), "frequencySpin", kFrequencySpinId);
    bandLabel_ = Tag(new QLabel(airGroup), "bandLabel", kBandLabelId);
    power_ = Tag(MakeFieldList(FieldId::TxPower, airGroup), "powerList", kPowerId);
    power_->setToolTip(DescriptionText(t::kTip1008));
    speed_ = Tag(MakeFieldList(FieldId::AirSpeed, airGroup), "speedList", kSpeedId);
    speed_->setToolTip(DescriptionText(t::kTip1027));
    txDelay_ = ReadOnlyEdit("txDelayEdit", kTxDelayId, 5, airGroup);
    txDelaySpin_ = Tag(new SpinButton(airGroup), "txDelaySpin", kTxDelaySpinId);
    gauss_ = Tag(new QCheckBox(T(t::kGauss), airGroup), "gaussBox", kGaussId);

    auto* airGrid = new QGridLayout(airGroup);
    airGrid->addWidget(new QLabel(T(t::kFrequency), airGroup), 0, 0);
    airGrid->addLayout(Row({frequency_, frequencySpin_}, 0), 0, 1);
    airGrid->addWidget(new QLabel(FieldUnit(FieldId::WorkFreq), airGroup), 0, 2);
    airGrid->addWidget(bandLabel_, 1, 1, 1, 3);
    airGrid->addWidget(new QLabel(T(t::kPower), airGroup), 2, 0);
    airGrid->addWidget(power_, 2, 1);
    airGrid->addWidget(new QLabel(FieldUnit(FieldId::TxPower), airGroup), 2, 2);
    airGrid->addWidget(new QLabel(T(t::kSpeed), airGroup), 3, 0);
    airGrid->addWidget(speed_, 3, 1);
    airGrid->addWidget(new QLabel(FieldUnit(FieldId::AirSpeed), airGroup), 3, 2);
    airGrid->addWidget(new QLabel(T(t::kTxDelay), airGroup), 4, 0);
    airGrid->addLayout(Row({txDelay_, txDelaySpin_}, 0), 4, 1);
    airGrid->addWidget(new QLabel(FieldUnit(FieldId::TxDelay), airGroup), 4, 2);
    airGrid->addWidget(gauss_, 5, 0, 1, 3);
    airGrid->setColumnStretch(3, 1);

    // Coding.
    auto* codingGroup = new QGroupBox(T(t::kCodingGroup), this);
    m2Code_ = Tag(new CRangeEdit(codingGroup), "m2CodeEdit", kM2CodeId);
    m2Code_->SetRange(0, 15);
    m2Code_->setMaxLength(2);
    m2Code_->setFixedWidth(m2Code_->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 8);
    m2Code_->setToolTip(DescriptionText(t::kTip1029));
    randomize_ = Tag(MakeFieldList(FieldId::Randomize, codingGroup), "randomizeList", kRandomizeId);
    fec_ = Tag(MakeFieldList(FieldId::Fec, codingGroup), "fecList", kFecId);
    fec_->setToolTip(DescriptionText(t::kTip1034));
    interleave_ = Tag(new QCheckBox(T(t::kInterleave), codingGroup), "interleaveBox", kInterleaveId);
    interleave_->setToolTip(DescriptionText(t::kTip1040));

    auto* codingGrid = new QGridLayout(codingGroup);
    codingGrid->addWidget(new QLabel(T(t::kM2Code), codingGroup), 0, 0);
    codingGrid->addWidget(m2Code_, 0, 1);
    codingGrid->addWidget(new QLabel(T(t::kRandomize), codingGroup), 1, 0);
    codingGrid->addWidget(randomize_, 1, 1);
    codingGrid->addWidget(new QLabel(T(t::kFec), codingGroup), 2, 0);
    codingGrid->addWidget(fec_, 2, 1);
    codingGrid->addWidget(interleave_, 3, 0, 1, 2);
    codingGrid->setColumnStretch(2, 1);
    codingGrid->setRowStretch(4, 1);

    // Received signal: the bar is drawn by the page itself, in the space left of the level it shows.
    auto* rssiGroup = new QGroupBox(T(t::kRssiGroup), this);
    rssiEnable_ = Tag(new QCheckBox(T(t::kRssiEnable), rssiGroup), "rssiEnableBox", kRssiEnableId);
    rssiEnable_->hide();  // a control of the template without a function
    barArea_ = new QWidget(rssiGroup);
    barArea_->setObjectName(QStringLiteral("barArea"));
    barArea_->setFixedSize(300, 20);
    level_ = ReadOnlyEdit("levelEdit", kLevelId, 5, rssiGroup);
    thresholdSlider_ = Tag(new QSlider(Qt::Horizontal, rssiGroup), "thresholdSlider", kThresholdSliderId);
    thresholdSlider_->setRange(0, kHighestLevel - kLowestLevel);
    thresholdSlider_->setValue(0);
    thresholdSlider_->setFixedWidth(300);
    threshold_ = ReadOnlyEdit("thresholdEdit", kThresholdId, 5, rssiGroup);
    threshold_->setText(QString::number(kLowestLevel));

    auto* rssiGrid = new QGridLayout(rssiGroup);
    rssiGrid->addWidget(barArea_, 0, 0);
    rssiGrid->addWidget(level_, 0, 1);
    rssiGrid->addWidget(new QLabel(FieldUnit(FieldId::RssiThr), rssiGroup), 0, 2);
    rssiGrid->addWidget(thresholdSlider_, 1, 0);
    rssiGrid->addWidget(threshold_, 1, 1);
    rssiGrid->addWidget(new QLabel(FieldUnit(FieldId::RssiThr), rssiGroup), 1, 2);
    rssiGrid->setColumnStretch(3, 1);

    auto* top = new QHBoxLayout;
    top->addWidget(airGroup, 1);
    top->addWidget(codingGroup, 1);
    auto* page = new QVBoxLayout(this);
    // The bar's box starts 9 pixels in from the page's edge: the group around it starts before that.
    page->setContentsMargins(4, 4, 4, 4);
    page->addLayout(top);
    page->addWidget(rssiGroup);
    page->addStretch();
}

void CTab3_Air::ApplyBandLimits(int minimum, int maximum) {
    bandMinimum_ = minimum;
    bandMaximum_ = maximum;
    bandLabel_->setText(TFormat(t::kBandFormat, minimum / 1000, maximum / 1000));
}

void CTab3_Air::SetBand(int band) {
    if (band < 1 || band > 4)
        return;
    const FrequencyBand& b = kFrequencyBands[std::size_t(band - 1)];
    ApplyBandLimits(b.minimumKhz, b.maximumKhz);
    // A band the operator chose moves the frequency into it; the field shows where it went.
    const int value = WholeDecimal(frequency_);
    if (value < b.minimumKhz)
        frequency_->setText(QString::number(b.minimumKhz));
    if (value > b.maximumKhz)
        frequency_->setText(QString::number(b.maximumKhz));
}

int CTab3_Air::SelectBandFor(int khz) {
    // The frequency stays as it is, even in no band: the write refuses it, naming it, instead of a band
    // edge going to the modem in its place.
    const int band = FrequencyBandOf(khz);
    const FrequencyBand& b = kFrequencyBands[std::size_t((band == 0 ? 1 : band) - 1)];
    if (band != 0 || !bandMinimum_)
        ApplyBandLimits(b.minimumKhz, b.maximumKhz);
    return band;
}

void CTab3_Air::ShowBandOfTypedFrequency() {
    // The label follows a typed frequency into its band, so another band is seen before the write asks.
    SelectBandFor(WholeDecimal(frequency_));
}

void CTab3_Air::StepFrequency(int direction) {
    // Onto the 25 kHz grid: the division truncates.
    int next =
        (WholeDecimal(frequency_) + direction * kFrequencyStepKhz) / kFrequencyStepKhz * kFrequencyStepKhz;
    if (bandMinimum_ && bandMaximum_)
        next = WrapAround(next, *bandMinimum_, *bandMaximum_);
    frequency_->setText(QString::number(next));
}

void CTab3_Air::StepTxDelay(int direction) {
    // Half milliseconds 1 to 256 (0.5 to 128.0 ms) round and round; a field without a value counts as 0.
    const auto code = HalfMsTextToCode(txDelay_->text().toStdString());
    const int halves = code ? CountCodeToNumber(*code) : 0;
    const int next = WrapAround(halves + direction, 1, 256);
    txDelay_->setText(U(HalfMsCodeToText(CountNumberToCode(next))));
}

void CTab3_Air::SelectPowerPosition(int position) {
    power_->setCurrentIndex(position);
}

void CTab3_Air::OnPowerChosen() {
    if (calibration_)
        calibration_->SelectPowerLevel(power_->currentIndex());
}

void CTab3_Air::UpdateInterleaveEnable() {
    interleave_->setEnabled(fec_->currentIndex() < 6);
}

void CTab3_Air::ShowThresholdFromSlider() {
    threshold_->setText(QString::number(thresholdSlider_->value() + kLowestLevel));
}

bool CTab3_Air::eventFilter(QObject* watched, QEvent* event) {
    if (watched == frequency_ && event->type() == QEvent::FocusOut)
        ShowBandOfTypedFrequency();
    if ((watched == level_ || watched == level_->parentWidget()) &&
        (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
        PlaceBar();
    }
    return ProfilePage::eventFilter(watched, event);
}

void CTab3_Air::ShowRssi(const AnswerSet& answers) {
    // Read here, on the caller's thread, while the answer set is the caller's to read.
    const int level = RssiRawToDbm(answers.hw_level, rememberedSpeed_.load());
    int bar = level;
    if (bar < kLowestLevel)
        bar = kLowestLevel;
    if (bar > kHighestLevel)
        bar = kHighestLevel;
    barLevel_ = bar;
    QMetaObject::invokeMethod(
        this,
        [this, level] {
            level_->setText(QString::number(level));
            bar_->repaint();
        },
        Qt::AutoConnection);
}

QRect CTab3_Air::BarBox() const {
    const int top = level_->mapTo(this, QPoint(0, 0)).y();
    return QRect(QPoint(9, top), QPoint(309, top + 17));
}

void CTab3_Air::DrawBar(QPainter& painter) const {
    const QRect box = BarBox();
    const int top = box.top();
    // Corners as the bar's geometry names them; a filled rectangle leaves out its right and bottom edges.
    const auto fill = [&painter](int left, int topEdge, int right, int bottom, const QColor& colour) {
        if (right > left && bottom > topEdge)
            painter.fillRect(QRect(left, topEdge, right - left, bottom - topEdge), colour);
    };
    fill(9, top, 310, top + 18, QApplication::palette(this).color(QPalette::Button));
    painter.setPen(QPen(Qt::black, 0));
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QPoint frame[] = {{10, top}, {309, top}, {309, top + 18}, {10, top + 18}, {10, top}};
    painter.drawPolyline(frame, 5);

    const int level = barLevel_.load();
    if (level == kLowestLevel)
        return;
    const int right = 300 * (level - kLowestLevel) / (kHighestLevel - kLowestLevel) + 8;
    const QColor red(255, 0, 0);
    if (level >= -95) {
        fill(12, top + 2, right, top + 17, QColor(0, 255, 0));
        fill(12, top + 2, kWeakZoneRight, top + 17, red);
    } else {
        fill(12, top + 2, right, top + 17, red);
    }
}

void CTab3_Air::resizeEvent(QResizeEvent* event) {
    ProfilePage::resizeEvent(event);
    PlaceBar();
}

void CTab3_Air::LoadProfile(const Profile& profile) {
    const uint32_t radio = profile.RadioCfg;

    frequency_->setText(QString::number(FreqCodeToKhz(profile.WorkFreq)));
    SelectBandFor(FreqCodeToKhz(profile.WorkFreq));

    power_->setCurrentIndex(int(TxPower.Get(radio)));
    OnPowerChosen();

    gauss_->setChecked(Gauss.Get(radio) == 1);
    speed_->setCurrentIndex(int(AirSpeed.Get(radio)));
    rememberedSpeed_ = AirSpeed.Get(radio);
    randomize_->setCurrentIndex(int(Randomize.Get(radio)));

    // Code 7 has no item of its own: it is shown, and stored back, as "Отключено".
    fec_->setCurrentIndex(std::min(int(Fec.Get(radio)), 6));
    interleave_->setChecked(Interleave.Get(radio) == 1);
    m2Code_->setText(QString::number(M2Code.Get(radio)));

    const int threshold = RssiRawToDbm(profile.RssiThr, rememberedSpeed_.load());
    {
        // The slider stops at its ends; the field shows the threshold as it is.
        const QSignalBlocker quiet(thresholdSlider_);
        thresholdSlider_->setValue(threshold - kLowestLevel);
    }
    threshold_->setText(QString::number(threshold));
    loadedThresholdCode_ = profile.RssiThr;
    loadedThresholdText_ = threshold_->text();

    txDelay_->setText(U(HalfMsCodeToText(profile.TxDelay)));
    UpdateInterleaveEnable();
}

bool CTab3_Air::StoreProfile(Profile& profile) {
    uint32_t radio = profile.RadioCfg;

    // A frequency the record cannot hold is no value at all; any other goes to the write's check, which
    // names one in no band.
    const int khz = WholeDecimal(frequency_);
    const int16_t frequency = KhzToFreqCode(khz);
    const long steps = (long(khz) - kFreqBaseKhz) / kFreqStepKhz;
    if (steps < std::numeric_limits<int16_t>::min() || steps > std::numeric_limits<int16_t>::max())
        return false;
    profile.WorkFreq = frequency;
    profile.TxFreq = frequency;

    radio = TxPower.Set(radio, uint32_t(power_->currentIndex()));
    radio = AirSpeed.Set(radio, uint32_t(speed_->currentIndex()));
    radio = Randomize.Set(radio, uint32_t(randomize_->currentIndex()));
    radio = Fec.Set(radio, uint32_t(fec_->currentIndex()));
    radio = Interleave.Set(radio, interleave_->isChecked() ? 1 : 0);
    radio = Gauss.Set(radio, gauss_->isChecked() ? 1 : 0);
    radio = M2Code.Set(radio, uint32_t(WholeDecimal(m2Code_)));

    // Untouched, the code as it was read (converting it back could move it by one). Edited: with the
    // speed of the record last loaded, whatever speed the list shows now.
    if (!loadedThresholdText_.isEmpty() && threshold_->text() == loadedThresholdText_)
        profile.RssiThr = loadedThresholdCode_;
    else
        profile.RssiThr = RssiDbmToRaw(WholeDecimal(threshold_), rememberedSpeed_.load());
    if (const auto code = HalfMsTextToCode(txDelay_->text().toStdString()))
        profile.TxDelay = *code;

    profile.RadioCfg = radio;
    return true;
}

}  // namespace tavik::gui
