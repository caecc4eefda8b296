#pragma once
// An edit with its own text and background colours, for values that must catch the eye (a field that
// is out of step with the modem, a read-only value that is alarming).

#include <QColor>
#include <QLineEdit>

namespace tavik::gui {

class CColorEdit : public QLineEdit {
    Q_OBJECT
  public:
    explicit CColorEdit(QWidget* parent = nullptr);

    // An invalid colour (QColor()) goes back to the system colour: button text and button face.
    void SetTextColour(const QColor& colour);
    void SetBackColour(const QColor& colour);
    QColor TextColour() const { return text_; }
    QColor BackColour() const { return back_; }

  protected:
    void changeEvent(QEvent* event) override;

  private:
    void Apply();

    QColor text_;
    QColor back_;
    bool textIsSystem_ = true;
    bool backIsSystem_ = true;
    bool applying_ = false;
};

}  // namespace tavik::gui
