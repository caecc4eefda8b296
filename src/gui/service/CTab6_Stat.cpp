/*
 * Lays out the statistics page as a grid of rows, each a caption, a value and up to two extra
 * widgets, and fills it from every hardware-information answer. The constructor makes each value
 * label through Value, then places the rows in a fixed order. ShowHardwareInfo rewrites all labels
 * from the answer, then colours the temperature box from the number the temperature label ends up
 * showing.
 */
#include "gui/service/CTab6_Stat.h"

#include <QGridLayout>
#include <algorithm>
#include <QLabel>

#include "core/service/StatisticsTexts.h"
#include "gui/controls/CColorEdit.h"
#include "gui/controls/ControlTag.h"
#include "gui/controls/UiText.h"
#include "gui/service/ServiceTexts.h"

namespace tavik::gui {

namespace t = service_text;

namespace {

QColor Colour(const Rgb& c) {
    return QColor(c.r, c.g, c.b);
}

// A small read-only box that takes no focus, used here as a colour swatch beside a value.
CColorEdit* ColourBox(QWidget* parent) {
    auto* box = new CColorEdit(parent);
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    box->setFixedSize(18, 14);
    return box;
}

}  // namespace

CTab6_Stat::CTab6_Stat(QWidget* parent) : QWidget(parent) {
    Tag(this, "statisticsPage", kDialogId);
    auto* grid = new QGridLayout(this);
    // Column 4 and row 8 lie just past the widgets (columns 0 to 3, rows 0 to 7), so they take all
    // spare space and keep the rows packed at the top left.
    grid->setColumnStretch(4, 1);
    grid->setRowStretch(8, 1);
    grid->setHorizontalSpacing(8);
    int row = 0;
    // Each call fills one grid row and then advances row, so a value's row follows the order of
    // the calls below; beside goes to column 2 and after to column 3.
    const auto line = [&](const char* caption, QLabel* value, QWidget* beside = nullptr,
                          QWidget* after = nullptr) {
        grid->addWidget(new QLabel(T(caption), this), row, 0, Qt::AlignRight);
        grid->addWidget(value, row, 1);
        if (beside)
            grid->addWidget(beside, row, 2);
        if (after)
            grid->addWidget(after, row, 3);
        ++row;
    };
    runTime_ = Value(kRunTimeId, "runTimeValue");
    powerOns_ = Value(kPowerOnsId, "powerOnsValue");
    resets_ = Value(kResetsId, "resetsValue");
    authErrors_ = Value(kAuthErrorsId, "authErrorsValue");
    memory_ = Value(kMemoryId, "memoryValue");
    temperature_ = Value(kTemperatureId, "temperatureValue");
    tempCorrection_ = Value(kTempCorrectionId, "tempCorrectionValue");
    lock_ = Value(kLockId, "lockValue");
    temperatureRaw_ = Value(kTemperatureRawId, "temperatureRawValue");
    // A figure for the service engineer, not for the operator: greyed.
    temperatureRaw_->setEnabled(false);
    QFont small = temperatureRaw_->font();
    // Shrinks to four fifths whichever way the font is sized: 10 pt becomes 8 pt, and a 15 px font
    // becomes 12 px, with pixel sizes never going below 8.
    if (small.pointSizeF() > 0)
        small.setPointSizeF(small.pointSizeF() * 0.8);
    else
        small.setPixelSize(std::max(8, small.pixelSize() * 4 / 5));
    temperatureRaw_->setFont(small);
    memoryBox_ = Tag(ColourBox(this), "memoryBox", kMemoryBoxId);
    memoryBox_->SetTextColour(Qt::black);
    temperatureBox_ = Tag(ColourBox(this), "temperatureBox", kTemperatureBoxId);

    line(t::kRunTime, runTime_);
    line(t::kPowerOns, powerOns_);
    line(t::kResets, resets_);
    line(t::kAuthErrors, authErrors_);
    line(t::kMemory, memory_, memoryBox_);
    line(t::kTemperature, temperature_, temperatureBox_, temperatureRaw_);
    line(t::kTempCorrection, tempCorrection_);
    line(t::kLock, lock_);
}

QLabel* CTab6_Stat::Value(int id, const char* name) {
    auto* label = Tag(new QLabel(this), name, id);
    label->setMinimumWidth(90);
    return label;
}

void CTab6_Stat::ShowHardwareInfo(const AnswerSet& a) {
    const OperatingTime operating = OperatingTimeOf(a.run_time);
    runTime_->setText(TFormat(kOperatingTimeFormat, operating.hours, operating.minutes));
    powerOns_->setText(QString::number(a.power_on_count));
    resets_->setText(QString::number(a.reset_count));
    authErrors_->setText(QString::number(a.auth_error_count));
    memory_->setText(T(a.MemoryFault() ? t::kMemoryError : t::kMemoryOk));
    temperature_->setText(T(t::kTemperatureFormat).arg(int(a.temperature)));
    tempCorrection_->setText(QString::number(int(a.temp_correction)));
    lock_->setText(T(a.SynthesizerUnlocked() ? t::kLockNo : t::kLockYes));
    // The raw reading in upper-case hexadecimal, e.g. 26 shows as 1A.
    temperatureRaw_->setText(QString::number(a.temperature_raw, 16).toUpper());

    // The indicator follows the number the label shows, so the two can never disagree.
    const QString shown = temperature_->text();
    // Takes the text before the first space; with no space, left(-1) keeps the whole text, and
    // text that is not a number gives 0.
    const int t = shown.left(shown.indexOf(QLatin1Char(' '))).toInt();
    const TemperatureColours colours = TemperatureIndicator(t);
    temperatureBox_->SetTextColour(Qt::black);
    temperatureBox_->SetBackColour(Colour(colours.fill));
    temperatureBox_->SetTextColour(Colour(colours.text));
}

}  // namespace tavik::gui
