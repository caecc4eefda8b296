#pragma once
// The network window's pictures: who hears whom as a map of stations and links, and a station's received
// level over time. Both are drawn by hand and laid out anew whenever they are given new data.

#include <QColor>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <vector>

#include "core/service/NetworkSurvey.h"

namespace tavik::gui {

// How a level rates against the operator's two thresholds.
enum class LevelClass { Good, Fair, Low };
LevelClass ClassOf(int level, int lowBelow, int goodFrom);
QColor LineColour(LevelClass c);
QColor RowColour(LevelClass c);

class CNetworkMap : public QWidget {
    Q_OBJECT
  public:
    explicit CNetworkMap(QWidget* parent = nullptr);
    // nameOf (may be empty) gives the address book's name of a station.
    void Show(uint16_t localId, std::vector<HeardLink> links, std::function<QString(uint16_t)> nameOf,
              int lowBelow, int goodFrom);
    // Where each station stands (the local modem in the middle, the others round it), for tests.
    struct Node {
        uint16_t id;
        QPointF at;
    };
    std::vector<Node> Nodes() const;
    const std::vector<HeardLink>& Links() const { return links_; }
    QSize sizeHint() const override { return {520, 380}; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    std::vector<uint16_t> Stations() const;

    uint16_t local_ = 0;
    std::vector<HeardLink> links_;
    std::function<QString(uint16_t)> nameOf_;
    int lowBelow_ = -95;
    int goodFrom_ = -80;
};

class CLevelChart : public QWidget {
    Q_OBJECT
  public:
    struct Point {
        int64_t timeMs;  // the observer's clock
        int level;
    };
    explicit CLevelChart(QWidget* parent = nullptr);
    // An empty title and no points: the hint is shown.
    void Show(const QString& title, std::vector<Point> points, int lowBelow, int goodFrom);
    const std::vector<Point>& Points() const { return points_; }
    QSize sizeHint() const override { return {520, 300}; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString title_;
    std::vector<Point> points_;
    int lowBelow_ = -95;
    int goodFrom_ = -80;
};

}  // namespace tavik::gui
