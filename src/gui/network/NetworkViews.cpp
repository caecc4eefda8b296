/*
 * Draws the network window's two pictures. CNetworkMap places the local modem in the middle and
 * every other station named in the heard links on a circle round it. It then draws each link in
 * the colour ClassOf gives its level against the two thresholds, with the level written beside it.
 * CLevelChart draws one station's levels over time as a line with coloured dots between dashed
 * threshold lines. Show on either widget only stores the data and calls update(), and paintEvent
 * works out every position again from the current size.
 */
#include "gui/network/NetworkViews.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <set>

#include "gui/controls/UiText.h"
#include "gui/network/NetworkTexts.h"

namespace tavik::gui {
namespace t = network_text;
namespace {

// Four upper-case hex digits, zero-padded: id 0x1a2 gives "01A2".
QString IdText(uint16_t id) {
    return QStringLiteral("%1").arg(id, 4, 16, QLatin1Char('0')).toUpper();
}

}  // namespace

// The Low test runs first, so if lowBelow is above goodFrom a level below lowBelow is Low even
// when it reaches goodFrom. With the defaults -95 and -80, -96 is Low, -90 is Fair and -80 is
// Good.
LevelClass ClassOf(int level, int lowBelow, int goodFrom) {
    if (level < lowBelow)
        return LevelClass::Low;
    return level >= goodFrom ? LevelClass::Good : LevelClass::Fair;
}

QColor LineColour(LevelClass c) {
    switch (c) {
        case LevelClass::Good:
            return QColor(0x2E, 0x7D, 0x32);
        case LevelClass::Fair:
            return QColor(0xE0, 0x9B, 0x00);
        case LevelClass::Low:
            return QColor(0xC6, 0x28, 0x28);
    }
    // Reached only for a value outside the three enumerators.
    return Qt::black;
}

QColor RowColour(LevelClass c) {
    switch (c) {
        case LevelClass::Good:
            return QColor(0xDC, 0xF2, 0xDC);
        case LevelClass::Fair:
            return QColor(0xFF, 0xF1, 0xC4);
        case LevelClass::Low:
            return QColor(0xFA, 0xD4, 0xD4);
    }
    return Qt::white;
}

CNetworkMap::CNetworkMap(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("networkMap"));
    setMinimumSize(320, 240);
}

// Stores the new picture and queues a repaint; node positions are not kept but worked out again in
// each paintEvent.
void CNetworkMap::Show(uint16_t localId, std::vector<HeardLink> links,
                       std::function<QString(uint16_t)> nameOf, int lowBelow, int goodFrom) {
    local_ = localId;
    links_ = std::move(links);
    nameOf_ = std::move(nameOf);
    lowBelow_ = lowBelow;
    goodFrom_ = goodFrom;
    update();
}

// The set drops duplicates and sorts the ids ascending, which fixes the order of stations round
// the circle. The local id is removed because Nodes places it in the centre, even when no link
// mentions it.
std::vector<uint16_t> CNetworkMap::Stations() const {
    std::set<uint16_t> ids;
    for (const HeardLink& l : links_) {
        ids.insert(l.observer);
        ids.insert(l.station);
    }
    ids.erase(local_);
    return {ids.begin(), ids.end()};
}

std::vector<CNetworkMap::Node> CNetworkMap::Nodes() const {
    std::vector<Node> nodes;
    const QPointF centre(width() / 2.0, height() / 2.0);
    nodes.push_back({local_, centre});
    const std::vector<uint16_t> others = Stations();
    // Half the shorter side less 48 px, but at least 40 px. At the 520 x 380 size hint the radius
    // is 190 - 48 = 142.
    const double radius = std::max(40.0, std::min(width(), height()) / 2.0 - 48);
    for (std::size_t i = 0; i < others.size(); ++i) {
        // The angle starts at -π/2, and widget y grows downwards, so the first station stands
        // straight above the centre. With four stations they fall at top, right, bottom and left,
        // in ascending id order.
        const double a = -M_PI / 2 + 2 * M_PI * double(i) / double(others.size());
        nodes.push_back({others[i], centre + QPointF(radius * std::cos(a), radius * std::sin(a))});
    }
    return nodes;
}

void CNetworkMap::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), palette().base());
    const std::vector<Node> nodes = Nodes();
    // Every link endpoint is among the nodes (Stations takes both ends, and the local id is the
    // centre node), so the fallback origin is not reached for a link.
    const auto at = [&](uint16_t id) {
        for (const Node& n : nodes)
            if (n.id == id)
                return n.at;
        return QPointF();
    };
    // A link heard both ways is drawn twice, slightly apart, each in the colour of its own level.
    for (const HeardLink& l : links_) {
        const QPointF a = at(l.observer), b = at(l.station);
        // A perpendicular to the observer-to-station direction. Reversing the pair flips its sign,
        // so the two directions of a link land on opposite sides of the centre line.
        QPointF normal(b.y() - a.y(), a.x() - b.x());
        const double length = std::hypot(normal.x(), normal.y());
        // The length is zero when observer and station coincide; the normal is then left at zero
        // to avoid dividing by it.
        if (length > 0)
            normal *= 3.0 / length;
        p.setPen(QPen(LineColour(ClassOf(l.level, lowBelow_, goodFrom_)), 2.5));
        p.drawLine(a + normal, b + normal);
        // The level is written 65% of the way towards the heard station and pushed 9 px off the
        // line, so each direction's number sits near its own end and on its own side.
        const QPointF mid = (a * 0.35 + b * 0.65) + normal * 3;
        p.setPen(palette().text().color());
        p.drawText(mid, QString::number(l.level));
    }
    const QFontMetrics fm(font());
    for (const Node& n : nodes) {
        const bool local = n.id == local_;
        p.setPen(QPen(palette().text().color(), local ? 2.5 : 1.2));
        p.setBrush(local ? QColor(0x1E, 0x63, 0xB4) : palette().button().color());
        p.drawEllipse(n.at, 9, 9);
        QString label = IdText(n.id);
        // nameOf may be an empty std::function, and calling one throws, so it is tested first.
        const QString name = nameOf_ ? nameOf_(n.id) : QString();
        if (!name.isEmpty())
            label += QStringLiteral(" ") + name;
        if (local && name.isEmpty())
            label += QStringLiteral(" (") + T(t::kThisModemMark) + QStringLiteral(")");
        p.setPen(palette().text().color());
        // Centred under the node: half the label's width to the left and 24 px down from the
        // node's centre.
        p.drawText(n.at + QPointF(-fm.horizontalAdvance(label) / 2.0, 24), label);
    }
}

CLevelChart::CLevelChart(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("levelChart"));
    setMinimumSize(320, 200);
}

void CLevelChart::Show(const QString& title, std::vector<Point> points, int lowBelow, int goodFrom) {
    title_ = title;
    points_ = std::move(points);
    // Sorting by time makes the path run left to right, and it makes front() and back() the
    // earliest and latest points used for the time axis.
    std::sort(points_.begin(), points_.end(),
              [](const Point& a, const Point& b) { return a.timeMs < b.timeMs; });
    lowBelow_ = lowBelow;
    goodFrom_ = goodFrom;
    update();
}

void CLevelChart::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), palette().base());
    p.setPen(palette().text().color());
    // With no points there is nothing to scale, so only the title, or the hint when the title is
    // empty, is drawn.
    if (points_.empty()) {
        p.drawText(rect(), Qt::AlignCenter, title_.isEmpty() ? T(t::kChartHint) : title_);
        return;
    }
    // Margins leave 56 px on the left for level labels, 28 px above for the title and room below
    // for the minutes text.
    const QRectF area(56, 28, width() - 72, height() - 60);
    // The level axis always takes in both thresholds with 5 dB to spare and each point with 2 dB,
    // so hi - lo is at least 10 and y never divides by zero. With -95/-80 the range is -100 to
    // -75; a point at -110 moves lo to -112.
    int lo = std::min(lowBelow_, goodFrom_) - 5, hi = std::max(lowBelow_, goodFrom_) + 5;
    for (const Point& pt : points_) {
        lo = std::min(lo, pt.level - 2);
        hi = std::max(hi, pt.level + 2);
    }
    // t1 is held at least 1 ms past t0, so a single point, or points all at one time, do not
    // divide by zero; they are drawn at the left edge.
    const int64_t t0 = points_.front().timeMs, t1 = std::max(points_.back().timeMs, t0 + 1);
    const auto x = [&](int64_t t) { return area.left() + area.width() * double(t - t0) / double(t1 - t0); };
    const auto y = [&](int level) {
        return area.bottom() - area.height() * double(level - lo) / double(hi - lo);
    };
    p.drawText(QPointF(area.left(), 18), title_);
    p.drawRect(area);
    // Labels only the axis ends and the two thresholds, right-aligned in the 50 px margin at their
    // heights.
    for (int level : {lo, lowBelow_, goodFrom_, hi}) {
        p.drawText(QRectF(0, y(level) - 8, 50, 16), Qt::AlignRight | Qt::AlignVCenter,
                   QString::number(level));
    }
    for (auto [level, c] : {std::pair{lowBelow_, LevelClass::Low}, std::pair{goodFrom_, LevelClass::Good}}) {
        p.setPen(QPen(LineColour(c), 1, Qt::DashLine));
        p.drawLine(QPointF(area.left(), y(level)), QPointF(area.right(), y(level)));
    }
    QPainterPath path;
    for (std::size_t i = 0; i < points_.size(); ++i) {
        const QPointF at(x(points_[i].timeMs), y(points_[i].level));
        if (i == 0)
            path.moveTo(at);
        else
            path.lineTo(at);
    }
    p.setPen(QPen(palette().text().color(), 1.2));
    p.drawPath(path);
    for (const Point& pt : points_) {
        p.setBrush(LineColour(ClassOf(pt.level, lowBelow_, goodFrom_)));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(x(pt.timeMs), y(pt.level)), 2.5, 2.5);
    }
    // The span of time shown, in minutes.
    p.setPen(palette().text().color());
    // For example, a span of 90 000 ms is 1.5 minutes and shows with one decimal; from 10 minutes
    // on no decimal is shown.
    const double minutes = double(t1 - t0) / 60000.0;
    p.drawText(QPointF(area.right() - 120, area.bottom() + 20),
               T(t::kMinutesFormat).arg(minutes, 0, 'f', minutes < 10 ? 1 : 0));
}

}  // namespace tavik::gui
