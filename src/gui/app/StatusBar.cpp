#include "gui/app/StatusBar.h"

#include <QSizePolicy>

#include "gui/controls/ControlTag.h"

namespace tavik::gui {

namespace {
// Shares of the width, in per cent.
constexpr std::array<int, StatusBar::kParts> kShare = {38, 8, 12, 20, 22};
constexpr int kMinimumHeight = 18;
// Where the state word of "<port>: <state>" begins.
const QString kStateSeparator = QStringLiteral(": ");
}  // namespace

StatusPart::StatusPart(bool keepsState, bool whole, QWidget* parent)
    : QLabel(parent), keepsState_(keepsState), whole_(whole) {
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setTextFormat(Qt::PlainText);
    // The parts share whatever width the bar has; their texts never widen the window.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setMinimumWidth(0);
    // Tall enough for a line of text before the first text arrives: the bar takes its height from the
    // parts when it is laid out, and an empty part would leave it too low for the texts that follow.
    setMinimumHeight(fontMetrics().height() + 2 * frameWidth() + 2 * margin() + 2);
}

void StatusPart::SetFullText(const QString& text) {
    full_ = text;
    setToolTip(text);
    if (whole_) {
        const QFontMetrics metrics = fontMetrics();
        const int indentWidth = indent() >= 0 ? indent() : metrics.horizontalAdvance(QLatin1Char('x')) / 2;
        setMinimumWidth(metrics.horizontalAdvance(text) + 2 * (frameWidth() + margin()) + indentWidth + 2);
    }
    ShowFitting();
}

void StatusPart::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    ShowFitting();
}

void StatusPart::ShowFitting() {
    const QFontMetrics metrics = fontMetrics();
    // A framed label indents its text by half an "x" unless told otherwise.
    const int indentWidth =
        indent() >= 0 ? indent() : (frameWidth() > 0 ? metrics.horizontalAdvance(QLatin1Char('x')) / 2 : 0);
    const int room = std::max(0, contentsRect().width() - 2 * margin() - indentWidth);
    if (metrics.horizontalAdvance(full_) <= room) {
        setText(full_);
        return;
    }
    const int separator = keepsState_ ? full_.lastIndexOf(kStateSeparator) : -1;
    if (separator < 0) {
        setText(metrics.elidedText(full_, Qt::ElideRight, room));
        return;
    }
    // "COM3 (device): state": the port's name and the state stay; the device loses its folder first
    // ("/dev/serial/by-id/" tells nothing), then its front: the end of a device name is what tells
    // adapters apart.
    const int open = full_.indexOf(QStringLiteral(" ("));
    const bool device = open > 0 && open < separator && full_.at(separator - 1) == QLatin1Char(')');
    const QString name = device ? full_.left(open + 2) : QString();
    const QString state = full_.mid(device ? separator - 1 : separator);
    QString middle = device ? full_.mid(open + 2, separator - 1 - (open + 2)) : full_.left(separator);
    const int headRoom = room - metrics.horizontalAdvance(name) - metrics.horizontalAdvance(state);
    if (device && metrics.horizontalAdvance(middle) > headRoom && middle.lastIndexOf(QLatin1Char('/')) >= 0)
        middle = middle.mid(middle.lastIndexOf(QLatin1Char('/')) + 1);
    setText(name + metrics.elidedText(middle, Qt::ElideLeft, std::max(0, headRoom)) + state);
}

StatusBar::StatusBar(QWidget* parent) : QStatusBar(parent) {
    Tag(this, "statusBar", 999);
    setSizeGripEnabled(false);
    for (int i = 0; i < kParts; ++i) {
        // The program's version and the frequency range are short and mean nothing cut.
        const Part named = Part(i);
        auto* part =
            new StatusPart(named == Part::Port, named == Part::Version || named == Part::Range, this);
        part->setObjectName(QStringLiteral("statusPart%1").arg(i));
        parts_[std::size_t(i)] = part;
        addPermanentWidget(part, kShare[std::size_t(i)]);
        part->setVisible(kShare[std::size_t(i)] > 0);
    }
}

void StatusBar::Reserve(Part part, const QString& sample) {
    reserved_.at(std::size_t(part)) = sample;
    updateGeometry();
}

QSize StatusBar::sizeHint() const {
    QSize hint = QStatusBar::sizeHint();
    int total = 0;
    int spacing = 0;
    for (int i = 0; i < kParts; ++i) {
        const QString& sample = reserved_[std::size_t(i)];
        const StatusPart* part = parts_[std::size_t(i)];
        spacing += 2 * part->frameWidth() + 2 * part->margin() +
                   part->fontMetrics().horizontalAdvance(QLatin1Char('x'));
        if (sample.isEmpty() || kShare[std::size_t(i)] == 0)
            continue;
        // The part gets its share of what the bar has; a few pixels spare for the way a screen's fonts
        // round their widths.
        const int needed = part->fontMetrics().horizontalAdvance(sample) + 2 * part->frameWidth() +
                           2 * part->margin() + part->fontMetrics().horizontalAdvance(QLatin1Char('x')) + 8;
        total = std::max(total, needed * 100 / kShare[std::size_t(i)]);
    }
    if (total > 0)
        hint.setWidth(std::max(hint.width(), total + spacing));
    return hint;
}

QSize StatusBar::minimumSizeHint() const {
    return QStatusBar::minimumSizeHint().expandedTo(QSize(0, std::max(kMinimumHeight, sizeHint().height())));
}

void StatusBar::SetPart(Part part, const QString& text) {
    parts_.at(std::size_t(part))->SetFullText(text);
}

QString StatusBar::PartText(Part part) const {
    return parts_.at(std::size_t(part))->FullText();
}

}  // namespace tavik::gui
