#pragma once
// The main window's status bar: five parts whose right edges sit at 60 %, 70 %, 85 % and 100 % of the
// window's width (the fifth has no width). Part 0 the link, 1 the program version, 3 the port.

#include <QLabel>
#include <QStatusBar>
#include <array>

namespace tavik::gui {

class StatusBar : public QStatusBar {
    Q_OBJECT
  public:
    static constexpr int kParts = 5;
    enum Part { kLink = 0, kVersion = 1, kSpare = 2, kPort = 3, kLast = 4 };

    explicit StatusBar(QWidget* parent = nullptr);
    void SetPart(int part, const QString& text);
    QString PartText(int part) const;

  private:
    std::array<QLabel*, kParts> parts_{};
};

}  // namespace tavik::gui
