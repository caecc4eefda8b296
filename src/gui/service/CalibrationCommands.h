#pragma once
// The service room of the technician's bench: the Calibration page (a tab only in service mode, there
// all the time for the test mode dialog), its exchanges with the modem (test transmitter, phase and
// gain search, identification and repair notes) and the command "Тестовый режим...". Every exchange
// is a job of the link worker. It is built on the service room: the Calibration page and the
// Identification page show one identification, read once into the one string cache.

#include <QObject>
#include <QPointer>

#include "gui/link/WindowHost.h"
#include "gui/service/CTab5_Adv.h"
#include "gui/service/CTestModeDlg.h"

namespace tavik::gui {

class CTab3_Air;
class ServiceCommands;

class CalibrationCommands : public QObject {
    Q_OBJECT
  public:
    enum Command { kTestModeCommand = 32795 };

    // air: the Air page the Calibration page keeps in step with (may be null).
    CalibrationCommands(WindowHost& host, ServiceCommands& service, CTab3_Air* air,
                        QObject* parent = nullptr);

    CTab5_Adv& Page() const { return *page_; }
    // "Тестовый режим...": refused in remote mode; otherwise the dialog over the window, the link
    // monitor paused while it is open.
    void OpenTestMode();
    CTestModeDlg* TestModeDialog() const { return testMode_; }

  signals:
    // A note was written (or not): the text the cache holds for it now.
    void noteStored(int group, const QString& text);

  private:
    // Service mode went off: a transmitter the page keyed is switched off with its tab.
    void OnServiceModeChanged(bool on);
    // The identification and notes as the service room read them, and the Calibration page's typed
    // identification on the Identification page.
    void FollowService();
    void SendTestTx(const CTab5_Adv::TestTxFields& fields, std::function<void(bool)> done);
    void Calibrate();
    void WriteIdentification(const QString& text);
    void WriteNote(int group, const QString& text);
    // The text in the modem's character set, or nothing after telling the operator which character it
    // cannot hold.
    std::optional<std::string> ForModem(const QString& text);

    WindowHost& host_;
    ServiceCommands& service_;
    CTab3_Air* air_;
    CTab5_Adv* page_;
    QPointer<CTestModeDlg> testMode_;
};

}  // namespace tavik::gui
