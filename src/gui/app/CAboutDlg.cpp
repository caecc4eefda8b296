/*
 * Builds the about dialog: the program icon beside the about text, with a single OK button that
 * accepts. ProgramIcon paints the icon once, at three sizes, into a function-static QIcon, and
 * later calls return that same icon.
 */
#include "gui/app/CAboutDlg.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/app/AppTexts.h"
#include "gui/controls/ControlTag.h"
#include "gui/controls/UiText.h"

namespace tavik::gui {

namespace t = app_text;

QIcon CAboutDlg::ProgramIcon() {
    // Function-static initialisation runs the lambda once, even when called from several threads.
    static const QIcon icon = [] {
        QIcon result;
        for (int size : {16, 32, 48}) {
            QPixmap pixmap(size, size);
            pixmap.fill(Qt::transparent);
            QPainter p(&pixmap);
            p.setRenderHint(QPainter::Antialiasing);
            // Coordinates are drawn on a 32-unit grid and scaled: at size 16, s is 0.5, so the
            // body rectangle becomes (1.5, 8) with size 13 by 6.5.
            const double s = size / 32.0;
            p.setPen(QPen(QColor(40, 40, 40), 1.5 * s));
            p.setBrush(QColor(70, 110, 170));
            p.drawRoundedRect(QRectF(3 * s, 16 * s, 26 * s, 13 * s), 2 * s, 2 * s);
            p.drawLine(QPointF(22 * s, 16 * s), QPointF(26 * s, 2 * s));
            p.setBrush(QColor(120, 230, 120));
            p.drawEllipse(QPointF(8 * s, 22.5 * s), 2 * s, 2 * s);
            p.setPen(QPen(QColor(200, 60, 40), 1.2 * s));
            p.setBrush(Qt::NoBrush);
            // QPainter arc angles are in sixteenths of a degree: the arc starts at 30 degrees and
            // spans 120.
            p.drawArc(QRectF(20 * s, 0, 12 * s, 8 * s), 30 * 16, 120 * 16);
            result.addPixmap(pixmap);
        }
        return result;
    }();
    return icon;
}

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
    Tag(this, "aboutDialog", 100);
    setWindowTitle(T(t::kAboutCaption));
    auto* icon = new QLabel(this);
    // Asks the icon for its 32 by 32 pixmap, the middle one of the three sizes added.
    icon->setPixmap(ProgramIcon().pixmap(32, 32));
    auto* text = Tag(new QLabel(T(t::kAboutText), this), "aboutText", 0);
    auto* buttons = new QDialogButtonBox(this);
    // The default button makes Enter accept the dialog.
    Tag(buttons->addButton(T(t::kOk), QDialogButtonBox::AcceptRole), "okButton", 1)
        ->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* row = new QHBoxLayout;
    row->addWidget(icon);
    row->addWidget(text, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(buttons);
}

}  // namespace tavik::gui
