#pragma once
// "Установки": the COM port of the local modem. The list shows "COM1" to "COM32", with the device each
// number stands for on this system.

#include <QComboBox>
#include <QDialog>

#include "core/transport/PortNames.h"

namespace tavik::gui {

class CComDlg : public QDialog {
    Q_OBJECT
  public:
    enum Id { kPortListId = 1061, kPortLabelId = 1229 };

    CComDlg(const PortNames& names, const QString& current, QWidget* parent = nullptr);
    // The chosen entry's text, e.g. "COM3 (/dev/ttyUSB0)"; its number follows the first three characters.
    QString Port() const;
    int PortNumber() const;

  private:
    QComboBox* list_;
};

}  // namespace tavik::gui
