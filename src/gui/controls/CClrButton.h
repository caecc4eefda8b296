#pragma once
// A push button that draws its own face: its own caption and face colours (a button that turns red
// when the modem needs attention), a classic raised or sunken frame, and an engraved caption when it is
// disabled, whatever colours it was given.

#include <QColor>
#include <QPushButton>

namespace tavik::gui {

class CClrButton : public QPushButton {
    Q_OBJECT
  public:
    explicit CClrButton(const QString& caption = QString(), QWidget* parent = nullptr);

    // Stores both colours, puts the disabled face back to the system face colour and redraws.
    void SetColours(const QColor& text, const QColor& face);
    QColor TextColour() const { return text_; }
    QColor FaceColour() const { return face_; }
    QColor DisabledFaceColour() const { return disabledFace_; }

    static inline const QColor kEngravedGrey{128, 128, 128};

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QColor text_;
    QColor face_;
    QColor disabledFace_;
    QColor light3d_;
    QColor highlight_;
    QColor shadow_;
    QColor darkShadow_;
};

}  // namespace tavik::gui
