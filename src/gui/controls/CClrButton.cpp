/*
 * Paints a push button by hand in three layers: the face fill, then a sunken or raised frame, then
 * the caption, plus a dotted focus rectangle when the button has focus. The constructor captures
 * the frame colours from the system palette once. SetColours later replaces only the caption and
 * face colours, and it resets the disabled face to the current system button colour each time.
 * Each ring of the frame is drawn one pixel inside the previous one.
 */
#include "gui/controls/CClrButton.h"

#include <QApplication>
#include <QPainter>

namespace tavik::gui {

namespace {

// Edges of r in inclusive pixel coordinates: top and left in one colour, bottom and right in another.
void DrawEdges(QPainter& p, const QRect& r, const QColor& topLeft, const QColor& bottomRight) {
    // QRect right() and bottom() are inclusive (left + width - 1), so each line lands on the last
    // pixel inside the rectangle.
    p.setPen(topLeft);
    p.drawLine(r.left(), r.top(), r.right(), r.top());
    p.drawLine(r.left(), r.top(), r.left(), r.bottom());
    p.setPen(bottomRight);
    p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    p.drawLine(r.right(), r.top(), r.right(), r.bottom());
}

void DrawOutline(QPainter& p, const QRect& r, const QColor& colour) {
    DrawEdges(p, r, colour, colour);
}

}  // namespace

CClrButton::CClrButton(const QString& caption, QWidget* parent) : QPushButton(caption, parent) {
    // The colours of the system scheme at construction, as the frame of a classic button uses them.
    const QPalette system = QApplication::palette(this);
    text_ = system.color(QPalette::ButtonText);
    face_ = system.color(QPalette::Button);
    disabledFace_ = face_;
    light3d_ = system.color(QPalette::Midlight);
    highlight_ = system.color(QPalette::Light);
    shadow_ = system.color(QPalette::Dark);
    darkShadow_ = system.color(QPalette::Shadow);
}

void CClrButton::SetColours(const QColor& text, const QColor& face) {
    text_ = text;
    face_ = face;
    disabledFace_ = QApplication::palette(this).color(QPalette::Button);
    repaint();
}

void CClrButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect full = rect();
    QRect r = full;
    const bool selected = isDown();
    const bool disabled = !isEnabled();
    const bool focused = hasFocus();

    // A disabled button ignores the face colour it was given and shows the system face stored by
    // SetColours.
    p.fillRect(r, disabled ? disabledFace_ : face_);

    // Pressed: two single-colour rings, dark shadow outside and shadow inside, give a flat sunken
    // look.
    if (selected) {
        DrawOutline(p, r, darkShadow_);
        r.adjust(1, 1, -1, -1);
        DrawOutline(p, r, shadow_);
    } else {
        // The black ring for focus or default pushes the 3D frame in by a pixel; for example, on a
        // 75x23 button the highlight edge then starts at (1,1).
        if (focused || isDefault()) {
            DrawOutline(p, r, Qt::black);
            r.adjust(1, 1, -1, -1);
        }
        DrawEdges(p, r, highlight_, darkShadow_);
        r.adjust(1, 1, -1, -1);
        DrawEdges(p, r, light3d_, shadow_);
        r.adjust(1, 1, -1, -1);
    }

    // The caption is capped at 511 characters.
    const QString caption = text().left(511);
    const int flags = Qt::AlignCenter | Qt::TextSingleLine;
    p.setFont(font());
    p.setBackgroundMode(Qt::TransparentMode);
    // An unpressed caption is drawn one pixel up and left, so pressing seems to move it down and
    // right by one pixel.
    const QRect raised = full.translated(-1, -1);
    if (disabled) {
        // A white copy at the full position under a grey copy at the raised position gives the
        // engraved look, whatever text_ is.
        p.setPen(Qt::white);
        p.drawText(full, flags, caption);
        p.setPen(kEngravedGrey);
        p.drawText(raised, flags, caption);
    } else if (selected) {
        p.setPen(text_);
        p.drawText(full, flags, caption);
    } else {
        p.setPen(text_);
        p.drawText(raised, flags, caption);
    }

    if (focused) {
        QPen dots(Qt::black);
        dots.setStyle(Qt::DotLine);
        p.setPen(dots);
        p.setBrush(Qt::NoBrush);
        // On a 75x23 button the inset rect spans x 4..69, and a one-pixel pen outlines it through
        // x 70, leaving a 4-pixel margin on both sides.
        p.drawRect(full.adjusted(4, 4, -5, -5));
    }
}

}  // namespace tavik::gui
