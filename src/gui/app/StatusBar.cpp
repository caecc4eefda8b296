#include "gui/app/StatusBar.h"

#include <QSizePolicy>

#include "gui/controls/ControlTag.h"

namespace tavik::gui {

namespace {
// Shares of the width: right edges at 60 %, 70 %, 85 % and 100 %; the fifth part has no width.
constexpr std::array<int, StatusBar::kParts> kShare = {60, 10, 15, 15, 0};
}  // namespace

StatusBar::StatusBar(QWidget* parent) : QStatusBar(parent) {
    Tag(this, "statusBar", 999);
    setSizeGripEnabled(false);
    setMinimumHeight(18);
    for (int i = 0; i < kParts; ++i) {
        auto* label = new QLabel(this);
        label->setObjectName(QStringLiteral("statusPart%1").arg(i));
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setTextFormat(Qt::PlainText);
        // The parts share whatever width the bar has; their texts never widen the window.
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        label->setMinimumWidth(0);
        parts_[std::size_t(i)] = label;
        addPermanentWidget(label, kShare[std::size_t(i)]);
        label->setVisible(kShare[std::size_t(i)] > 0);
    }
}

void StatusBar::SetPart(int part, const QString& text) {
    parts_.at(std::size_t(part))->setText(text);
}

QString StatusBar::PartText(int part) const {
    return parts_.at(std::size_t(part))->text();
}

}  // namespace tavik::gui
