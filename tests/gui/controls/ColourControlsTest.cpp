// The colour controls as they appear on screen: rendered offscreen and read back pixel by pixel.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPalette>

#include "gui/controls/CClrButton.h"
#include "gui/controls/CColorEdit.h"

namespace tavik::gui {
namespace {

// A scheme with six distinct colours, so every edge of the frame can be told apart.
class ColourControlsTest : public ::testing::Test {
  protected:
    // The application palette is saved and replaced with six distinct colours; the destructor puts
    // the saved one back, so later tests see the original palette.
    ColourControlsTest() : saved_(QApplication::palette()) {
        QPalette p = saved_;
        p.setColor(QPalette::Button, QColor(200, 200, 200));
        p.setColor(QPalette::ButtonText, QColor(10, 20, 30));
        p.setColor(QPalette::Light, QColor(250, 250, 240));
        p.setColor(QPalette::Midlight, QColor(225, 225, 215));
        p.setColor(QPalette::Dark, QColor(120, 120, 130));
        p.setColor(QPalette::Shadow, QColor(40, 40, 50));
        QApplication::setPalette(p);
    }
    ~ColourControlsTest() override { QApplication::setPalette(saved_); }

    // grab renders the widget offscreen; converting to RGB32 makes every pixel opaque, so
    // pixelColor compares exactly with plain QColor values.
    static QImage Render(QWidget& w) { return w.grab().toImage().convertToFormat(QImage::Format_RGB32); }
    // Scans every pixel and returns true at the first exact match.
    static bool Contains(const QImage& image, const QColor& colour) {
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixelColor(x, y) == colour)
                    return true;
            }
        }
        return false;
    }

    QPalette saved_;
};

QColor At(const QImage& image, int x, int y) {
    return image.pixelColor(x, y);
}

// One button state and the colours expected at its corner pixel (0,0) and one pixel further in at
// (1,1).
struct FrameCase {
    const char* name;
    bool isDefault;
    bool down;
    QColor outer, second;
};

TEST_F(ColourControlsTest, ButtonFrameFollowsItsState) {
    const QColor black(0, 0, 0);
    // Raised is Light then Midlight; default is a black outline then Light; pressed is Shadow then
    // Dark.
    const FrameCase cases[] = {
        {"raised", false, false, QColor(250, 250, 240), QColor(225, 225, 215)},
        {"default: black outline, then raised", true, false, black, QColor(250, 250, 240)},
        {"pressed: sunken", false, true, QColor(40, 40, 50), QColor(120, 120, 130)},
    };
    for (const FrameCase& c : cases) {
        CClrButton button(QStringLiteral("OK"));
        button.resize(120, 40);
        button.setDefault(c.isDefault);
        button.setDown(c.down);
        const QImage image = Render(button);
        EXPECT_EQ(At(image, 0, 0), c.outer) << c.name;
        EXPECT_EQ(At(image, 1, 1), c.second) << c.name;
        // Pixel (6,20) lies inside the frame on the face, which is the Button colour in every
        // state.
        EXPECT_EQ(At(image, 6, 20), QColor(200, 200, 200)) << c.name;
    }
    CClrButton raised(QStringLiteral("OK"));
    raised.resize(120, 40);
    const QImage image = Render(raised);
    // (119,39) is the last pixel of a 120 by 40 button.
    EXPECT_EQ(At(image, 119, 39), QColor(40, 40, 50));     // dark shadow outside
    EXPECT_EQ(At(image, 118, 38), QColor(120, 120, 130));  // shadow inside
}

// A large bold caption makes sure glyph pixels exist; the face at (6,24) is red, black text
// appears and no engraved grey does.
TEST_F(ColourControlsTest, ColouredButtonDrawsItsFaceAndCaption) {
    CClrButton button(QStringLiteral("ШШШ"));
    QFont big = button.font();
    big.setPixelSize(24);
    big.setBold(true);
    button.setFont(big);
    button.resize(160, 48);
    button.SetColours(Qt::black, QColor(255, 0, 0));
    const QImage image = Render(button);
    EXPECT_EQ(At(image, 6, 24), QColor(255, 0, 0));
    EXPECT_TRUE(Contains(image, Qt::black));
    EXPECT_FALSE(Contains(image, CClrButton::kEngravedGrey));
}

// Disabled, the button draws the system face and the engraved grey and white, and no red pixel
// remains anywhere.
TEST_F(ColourControlsTest, DisabledButtonIsEngravedWhateverItsColours) {
    CClrButton button(QStringLiteral("ШШШ"));
    QFont big = button.font();
    big.setPixelSize(24);
    big.setBold(true);
    button.setFont(big);
    button.resize(160, 48);
    button.SetColours(Qt::black, QColor(255, 0, 0));
    button.setEnabled(false);
    const QImage image = Render(button);
    // The disabled face is the system face, not the red one.
    EXPECT_EQ(At(image, 6, 24), QColor(200, 200, 200));
    EXPECT_TRUE(Contains(image, CClrButton::kEngravedGrey));
    EXPECT_TRUE(Contains(image, QColor(255, 255, 255)));
    EXPECT_FALSE(Contains(image, QColor(255, 0, 0)));
}

// With no colours set, the edit reports the fixture's ButtonText and Button colours; an invalid
// QColor sets the background back to Button.
TEST_F(ColourControlsTest, ColourEditUsesItsColoursAndFallsBackToTheSystemOnes) {
    CColorEdit edit;
    EXPECT_EQ(edit.TextColour(), QColor(10, 20, 30));
    EXPECT_EQ(edit.BackColour(), QColor(200, 200, 200));
    edit.resize(120, 30);
    edit.SetBackColour(QColor(255, 129, 129));
    edit.SetTextColour(QColor(0, 0, 255));
    EXPECT_EQ(edit.palette().color(QPalette::Text), QColor(0, 0, 255));
    // (110,15) is near the right end of the 120 by 30 edit, away from any text, so it shows the
    // background.
    EXPECT_EQ(At(Render(edit), 110, 15), QColor(255, 129, 129));
    edit.SetBackColour(QColor());
    EXPECT_EQ(edit.BackColour(), QColor(200, 200, 200));
    EXPECT_EQ(At(Render(edit), 110, 15), QColor(200, 200, 200));
}

}  // namespace
}  // namespace tavik::gui
