#pragma once
// A decimal edit that keeps its value inside a range while the operator types: leading zeros and other
// leading characters go, a value outside the range is taken back (with the system beep) to the last
// value that was inside it. An empty field is allowed and remembered as such.

#include <QLineEdit>

namespace tavik::gui {

class CRangeEdit : public QLineEdit {
    Q_OBJECT
  public:
    explicit CRangeEdit(QWidget* parent = nullptr);

    // The last valid value becomes the minimum.
    void SetRange(int minimum, int maximum);
    int Minimum() const { return min_; }
    int Maximum() const { return max_; }
    // -1 when the field was left empty.
    int LastValid() const { return last_; }
    // Refuse (with the beep) anything but the digits 0 to 9 as it is typed.
    void SetDigitsOnly(bool on) { digitsOnly_ = on; }

  signals:
    void beeped();

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void OnTextChanged();
    void Beep();

    int max_ = 100;
    int min_ = 0;
    int last_ = 0;
    bool digitsOnly_ = true;
    bool adjusting_ = false;
};

}  // namespace tavik::gui
