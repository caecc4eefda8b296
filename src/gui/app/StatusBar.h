#pragma once
// The main window's status bar: five parts, each one thing: the link to the modem (its version, or why
// there is none), the program's version, the modem's frequency range, the port ("COM3 (pts/7): открыт"),
// and where the profile on the pages came from and when ("Профиль считан 14:03:12"). Their shares of the
// width let each say it whole at the window's default size, in both languages.
//
// A text longer than its part is shortened, never cut: the port part keeps its port name and its state
// word and shortens the device name from its front (its end tells adapters apart); the others lose their
// ends. The whole text is the part's tooltip.

#include <QLabel>
#include <QStatusBar>
#include <array>

#include "gui/link/WindowHost.h"

namespace tavik::gui {

// One part: holds its whole text and shows as much of it as the width allows.
class StatusPart : public QLabel {
    Q_OBJECT
  public:
    // keepsState: "<port>: <state>", shortened in the middle; whole: a short text never shortened (the
    // part is at least as wide as it).
    explicit StatusPart(bool keepsState, bool whole = false, QWidget* parent = nullptr);
    void SetFullText(const QString& text);
    const QString& FullText() const { return full_; }

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void ShowFitting();

    bool keepsState_;
    bool whole_;
    QString full_;
};

class StatusBar : public QStatusBar {
    Q_OBJECT
  public:
    // The parts are the host's, in its order.
    using Part = WindowHost::Status;
    static constexpr int kParts = int(Part::Profile) + 1;

    explicit StatusBar(QWidget* parent = nullptr);
    void SetPart(Part part, const QString& text);
    // The whole text, however much of it the part shows.
    QString PartText(Part part) const;
    // Never lower than 18 pixels, nor than its parts need: a window too small for everything squeezes
    // the tabs, not the status bar.
    QSize minimumSizeHint() const override;
    // A text the part will show later (the modem's version line): the window opens wide enough for it
    // in its language, so that it is not cut at the default size.
    void Reserve(Part part, const QString& sample);
    QSize sizeHint() const override;

  private:
    std::array<StatusPart*, kParts> parts_{};
    std::array<QString, kParts> reserved_{};
};

}  // namespace tavik::gui
