#pragma once
// "About Tavik_Setup": the program's name, version and icon.

#include <QDialog>
#include <QIcon>

namespace tavik::gui {

class CAboutDlg : public QDialog {
    Q_OBJECT
  public:
    explicit CAboutDlg(QWidget* parent = nullptr);
    // The program's icon, drawn once: a modem with its antenna.
    static QIcon ProgramIcon();
};

}  // namespace tavik::gui
