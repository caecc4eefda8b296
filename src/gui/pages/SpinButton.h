#pragma once
// The up and down arrows beside a field whose value moves in fixed steps. The field decides what a step
// means (tenths of a second, a 25 kHz grid) and how it wraps; the arrows only say which way.

#include <QToolButton>
#include <QWidget>

namespace tavik::gui {

class SpinButton : public QWidget {
    Q_OBJECT
  public:
    explicit SpinButton(QWidget* parent = nullptr);

    QToolButton* UpArrow() const { return up_; }
    QToolButton* DownArrow() const { return down_; }

  signals:
    // +1 for the up arrow, -1 for the down arrow.
    void stepped(int direction);

  private:
    QToolButton* up_;
    QToolButton* down_;
};

// A stepped value that left its range comes round at the other end: below the minimum it becomes the
// maximum, above the maximum the minimum.
inline int WrapAround(int value, int minimum, int maximum) {
    if (value < minimum)
        return maximum;
    if (value > maximum)
        return minimum;
    return value;
}

}  // namespace tavik::gui
