#pragma once
// The main window: the tabbed pages of the profile, the buttons that read and write it, the status bar,
// the menu of commands, and the link monitor that polls the local modem in the background.
//
// The window owns, for its whole life, the protocol context, the firmware image buffer, the port, the
// profile record, the controller list and the settings. Exactly one thread talks to the modem at a
// time: every command stops the link monitor first (StopMonitor) and starts it again when it is done.
// Only the UI thread touches widgets; the monitor and the start-up thread report through queued calls.

#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/access/ControllerList.h"
#include "core/data/Settings.h"
#include "core/profile/Profile.h"
#include "core/protocol/ProtocolContext.h"
#include "core/transport/CSerialPort.h"
#include "core/transport/WakeEvent.h"
#include "gui/app/CStartDialog.h"

class QAction;

namespace tavik::gui {

class CTab1_Main;
class CTab2_Com;
class CTab3_Air;
class GuiOperator;
class LinkNotifier;
class ProfilePage;
class StatusBar;

// What the window is built over: the real program passes the serial device of the system, tests and
// demos a simulated modem and a virtual clock.
struct SetupEnvironment {
    SerialDevice* device = nullptr;  // required; outlives the window
    Clock* clock = nullptr;          // null: the system clock
    Operator* person = nullptr;      // null: message boxes and the password dialog of the window
    std::string programFolder;       // settings file, controller list, default firmware file
    std::string devicePath;          // a device opened by path instead of the numbered port
    bool findAdapters = true;        // give USB and ACM adapters COM numbers at start
    // Whether a device exists (the default devices of numbered ports). Null: ask the system.
    std::function<bool(const std::string& path)> deviceExists;
    TraceSink* trace = nullptr;  // frame trace, off when null
    // The link monitor's pause between polls: true when stop was signalled. Default: wait on stop.
    std::function<bool(WakeEvent& stop, int64_t ms)> monitorWait;
    // The file dialogs of "Открыть..." and "Сохранить...": a path, or empty when cancelled.
    std::function<QString(QWidget* parent, bool save)> chooseProfileFile;
};

class CTavik_SetupDlg : public QDialog {
    Q_OBJECT
  public:
    enum Id {
        kTabsId = 1000,
        kStatusBarId = 999,
        kWriteId = 1124,
        kReadId = 1164,
        kDisconnectId = 1165,
        kRebootId = 1166,
        kRemoteLabelId = 1206,
    };
    enum Command {
        kAboutCommand = 16,
        kExitCommand = 32771,
        kPortCommand = 32773,
        kUpdateCommand = 32779,
        kSaveCommand = 32782,
        kOpenCommand = 32783,
        kJournalCommand = 32786,
        kRemoteCommand = 32789,
        kControllersCommand = 32793,
        kTestModeCommand = 32795,
    };
    enum Tab { kModemTab = 0, kAirTab, kPortTab, kStatisticsTab, kIdentificationTab, kCalibrationTab };
    static constexpr int64_t kMonitorPauseMs = 750;
    static constexpr int64_t kTransactTimeoutMs = 1000;

    explicit CTavik_SetupDlg(SetupEnvironment environment, QWidget* parent = nullptr);
    ~CTavik_SetupDlg() override;

    // Builds the window's state: settings, last profile, port, and starts the start-up read.
    void Initialise();

    void StopMonitor();
    void StartMonitor();
    void ShowProfile(const Profile& profile);
    // Returns 1 when the profile was read, else the transaction's result.
    int ReadProfile(bool stopMonitor);
    void WriteProfile();
    void SaveSettings();
    // The profile file commands without their dialogs. False (and nothing changed) when the file could
    // not be read or written; error gets the reason.
    bool OpenProfileFile(const QString& path, FileResult* error = nullptr);
    bool SaveProfileFile(const QString& path, FileResult* error = nullptr);
    // "Установки..." after the dialog: open port n and read the modem on it.
    void ChoosePort(int port);
    // The Modem page asks for a new password (empty: none).
    void RequestPasswordChange(const QString& password);

    // Puts a page into its tab in place of what was there (the pages of the other tabs slot in here).
    // Call it with the link monitor stopped: the monitor feeds the Air page.
    void InstallPage(Tab tab, QWidget* page);

    // State for the pages and for tests.
    const Profile& CurrentProfile() const { return profile_; }
    CSerialPort& Port() { return *port_; }
    ProtocolContext& Context() { return *context_; }
    const Settings& CurrentSettings() const { return settings_; }
    bool MonitorRunning() const { return monitorRunning_.load(); }
    bool StartupRunning() const { return startupRunning_; }
    CStartDialog* StartDialog() const;
    QString PasswordText() const { return passwordText_; }
    QString StatusText(int part) const;
    QAction* Action(Command command) const;
    CTab1_Main* ModemPage() const { return modemPage_; }
    CTab3_Air* AirPage() const { return airPage_; }
    CTab2_Com* PortPage() const { return portPage_; }
    QTabWidget* Tabs() const { return tabs_; }

    void done(int result) override;

  signals:
    // The start-up read and, if it came to that, the start dialog are over.
    void startupFinished();
    void startDialogOpened(CStartDialog* dialog);
    // What the Modem page shows as the modem's password.
    void passwordStateChanged(const QString& password);
    void profileShown();

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void BuildWindow();
    void BuildMenu(QWidget* menuHost);
    void LoadSettings();
    void OpenPortAtStart();
    void StartStartupThread();
    void OnStartupRead(int result, const Profile& profile);
    void OnStartDialogDone(int result);
    void FinishStartup();
    void MonitorLoop();
    int MonitorReadProfile();
    void AcceptReadProfile(const Profile& profile);
    void SetProfileButtons(bool enabled);
    void SetPasswordState(const QString& password);
    QString PasswordFromKey() const;
    void OnPortState(bool opened);
    void OnAnswerArrived(quint8 major, quint8 minor, quint8 profileMajor, quint8 profileMinor);
    void OnPasswordChanged(int source, const QString& password);
    void OnTabChanged(int index);
    void OnOpenCommand();
    void OnSaveCommand();
    void OnPortCommand();
    void OnAboutCommand();
    QString PortLabel() const;
    bool DeviceExists(const std::string& path) const;
    // The port the settings keep from now on: the operator chose it.
    void TakePort(int port);
    std::vector<ProfilePage*> PagesForWrite() const;
    // Waits until done() holds, keeping the UI thread's events (but not the operator's input) flowing.
    void WaitProcessing(const std::function<bool()>& done);
    void Shutdown();

    SetupEnvironment env_;
    Clock& clock_;
    std::unique_ptr<ProtocolContext> context_;
    std::vector<uint8_t> image_;
    Key key_ = kNullKey;
    std::unique_ptr<CSerialPort> port_;
    std::unique_ptr<ControllerList> controllers_;
    Profile profile_{};
    Settings settings_;
    QString passwordText_;
    std::string remotePassword_;
    bool serviceMode_ = false;
    bool remoteMode_ = false;
    bool shutDown_ = false;

    GuiOperator* guiOperator_ = nullptr;
    Operator* person_ = nullptr;
    LinkNotifier* notifier_ = nullptr;

    QTabWidget* tabs_ = nullptr;
    CTab1_Main* modemPage_ = nullptr;
    CTab3_Air* airPage_ = nullptr;
    CTab2_Com* portPage_ = nullptr;
    std::vector<QWidget*> tabPages_;
    StatusBar* statusBar_ = nullptr;
    QPushButton* readButton_ = nullptr;
    QPushButton* writeButton_ = nullptr;
    QPushButton* disconnectButton_ = nullptr;
    QPushButton* rebootButton_ = nullptr;
    QLabel* remoteLabel_ = nullptr;
    std::vector<QAction*> actions_;

    WakeEvent stopEvent_;
    std::atomic<bool> monitorRunning_{false};
    std::mutex monitorMutex_;
    std::condition_variable monitorEnded_;
    std::thread monitor_;
    std::thread startup_;
    bool startupRunning_ = false;
    std::atomic<bool> startupThreadDone_{true};
    QPointer<CStartDialog> startDialog_;
    // The device given by path at start: the number it has in the port lists, and whether that number
    // was lent to it for this run only (then it is never saved).
    int commandLinePort_ = 0;
    bool commandLinePortLent_ = false;
};

}  // namespace tavik::gui
