#pragma once
// The main window, a host: the tabs with their pages, the menu, the row of buttons under the tabs, the
// status bar and the profile file commands. Everything that talks to the modem is a room's (a commands
// object: the link, the profile, backups, the controller list, remote mode, service, calibration), and
// every exchange is a job of the link worker, which owns the port on its own thread. The window starts
// no thread and runs no transaction; while an operator's job is in flight it shows the wait cursor and
// refuses the commands that need the modem.
//
// The window owns, for its whole life, the link worker (hence the session, the port and the context),
// the profile record, the controller list and the settings. It is destroyed only after its worker has
// stopped.

#include <QDialog>
#include <QPointer>
#include <QStringList>
#include <QTabWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/access/ControllerList.h"
#include "core/data/AtomicFile.h"
#include "core/data/Settings.h"
#include "core/profile/Profile.h"
#include "core/protocol/Trace.h"
#include "core/transport/Clock.h"
#include "core/transport/Operator.h"
#include "core/transport/SerialDevice.h"
#include "core/transport/WakeEvent.h"
#include "gui/app/ProfileCommands.h"
#include "gui/link/WindowHost.h"

class QAction;
class QUrl;
class QHBoxLayout;
class QMenu;

namespace tavik::gui {

class CStartDialog;
class CTab1_Main;
class CTab2_Com;
class CTab3_Air;
class GuiOperator;
class HardwareInfoView;
class LinkCommands;
class LinkWorker;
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
    // The link monitor's pause between polls: true when woken. Default: wait on the event.
    std::function<bool(WakeEvent& wake, int64_t ms)> monitorWait;
    // The file dialogs of "Открыть..." and "Сохранить...": a path, or empty when cancelled.
    std::function<QString(QWidget* parent, bool save)> chooseProfileFile;
    // A remote modem to connect to once the start-up read is over (the connection dialog opens with it).
    std::optional<uint16_t> remoteId;
    // The file dialogs of the firmware update and of the journal's CSV table (tests, demos).
    std::function<QString(QWidget* parent, const QString& current)> chooseImageFile;
    std::function<QString(QWidget* parent)> chooseCsvFile;
    // Service mode from the start (--service); Shift+F11 toggles it.
    bool serviceMode = false;
    // "Руководство оператора" (F1): shows the guide's file, true when it could. Null: the desktop's viewer.
    std::function<bool(const QUrl& guide)> openGuide;
    // The folders the guide is looked for in. Empty: GuideFolders().
    QStringList guideFolders;
};

class CTavik_SetupDlg : public QDialog, public WindowHost {
    Q_OBJECT
  public:
    enum Id { kTabsId = 1000, kStatusBarId = 999 };
    // The window's own commands; each room declares its own.
    enum Command {
        kAboutCommand = 16,
        kGuideCommand = 17,
        kExitCommand = 32771,
        kSaveCommand = 32782,
        kOpenCommand = 32783,
    };

    explicit CTavik_SetupDlg(SetupEnvironment environment, QWidget* parent = nullptr);
    ~CTavik_SetupDlg() override;

    // Builds the window's state: settings, last profile, then the port and the start-up read (jobs).
    void Initialise();

    // The profile file commands without their dialogs. False (and nothing changed) when the file could
    // not be read or written; error gets the reason.
    bool OpenProfileFile(const QString& path, FileResult* error = nullptr);
    // "Открыть..." on the text that tavikctl's profile export writes: asks, then shows its values over
    // the pages' own.
    void ImportProfileText(const QString& path);
    bool SaveProfileFile(const QString& path, FileResult* error = nullptr);

    // WindowHost.
    QWidget* Window() override { return this; }
    LinkWorker& Worker() override { return *worker_; }
    Operator& Person() override { return *person_; }
    Settings& WindowSettings() override { return settings_; }
    void SaveSettings() override;
    void SetStatus(Status part, const QString& text) override;
    void RunRemoteJob(QWidget* owner, RemoteJob job) override;
    void ShowProfile(const Profile& profile) override;
    bool CollectProfile(Profile& record) override;
    QAction* AddCommand(Menu menu, const char* text, int id, const char* name, bool needsModem) override;
    void AddButton(QWidget* button, Side side, bool needsModem) override;
    void AddModemControl(QObject* control) override;
    void SetAvailable(QObject* control, bool available) override;
    bool RemoteMode() const override { return remoteMode_; }
    // Remote mode as the remote room sets it (its session target is set before and cleared after).
    void SetRemoteMode(bool remote) override;
    void WatchRemoteMode(QObject* context, std::function<void(bool remote)> changed) override;
    // Puts a page into its tab in place of what was there (the Calibration tab only in service mode),
    // and registers what it is: a profile page, a hardware-information view, the calibration link of
    // the Air page.
    void AddPage(Tab tab, QWidget* page) override;
    void ShowHardwareInfo(const AnswerSet& answers) override;
    void WatchHardwareInfo(QObject* context, std::function<void(const AnswerSet& answers)> shown) override;
    std::string DataFolder() const override { return env_.programFolder; }
    void AddPage(QWidget* page, const QString& caption, bool serviceOnly) override;
    bool ServiceMode() const override { return serviceMode_; }
    void WatchServiceMode(QObject* context, std::function<void(bool on)> changed) override;

    // Service mode on or off: the service pages' tabs come and go, the status bar says it.
    void SetServiceMode(bool on);

    // State for the pages and for tests. The rooms are the window's children, each its own.
    const Profile& CurrentProfile() const { return profile_; }
    const Settings& CurrentSettings() const { return settings_; }
    bool MonitorRunning() const;
    bool Busy() const;
    bool StartupRunning() const;
    CStartDialog* StartDialog() const;
    QString PasswordText() const { return profiles_->PasswordText(); }
    QString StatusText(Status part) const;
    // The menu item of a command identifier, the window's or a room's.
    QAction* Action(int command) const;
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
    void remoteModeChanged(bool remote);
    void serviceModeChanged(bool on);
    void hardwareInfoShown(const tavik::AnswerSet& answers);

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    struct Gate {
        QPointer<QObject> control;
        bool available = true;
    };

    void BuildWindow();
    void BuildMenu();
    void BuildRooms();
    void WireModemPage();
    PortNames LoadSettings();
    bool DeviceExists(const std::string& path) const;
    void OnBusyChanged(bool busy);
    void ApplyGate(const Gate& gate);
    void OnTabChanged(int index);
    void OnOpenCommand();
    void OnSaveCommand();
    void OnGuideCommand();
    void OnAboutCommand();
    std::vector<ProfilePage*> ProfilePages() const;
    // Every page, with a tab or not.
    std::vector<QWidget*> AllPages() const;
    void Shutdown();

    SetupEnvironment env_;
    // Made before the worker and gone after it: the session saves the backups on the worker's thread.
    std::unique_ptr<ProfileBackups> backups_;
    std::unique_ptr<LinkWorker> worker_;
    std::unique_ptr<ControllerList> controllers_;
    Profile profile_{};
    Settings settings_;
    bool settingsReadOnly_ = false;  // the file could be neither read nor set aside: never write it
    bool serviceMode_ = false;
    bool shutDown_ = false;
    bool waitCursor_ = false;
    bool remoteMode_ = false;

    GuiOperator* guiOperator_ = nullptr;
    Operator* person_ = nullptr;
    ProfileCommands* profiles_ = nullptr;
    LinkCommands* link_ = nullptr;

    QTabWidget* tabs_ = nullptr;
    CTab1_Main* modemPage_ = nullptr;
    CTab3_Air* airPage_ = nullptr;
    CTab2_Com* portPage_ = nullptr;
    std::vector<QWidget*> tabPages_;
    struct RoomPage {
        QPointer<QWidget> page;
        QString caption;
        bool serviceOnly = false;
    };
    std::vector<RoomPage> roomPages_;
    StatusBar* statusBar_ = nullptr;
    QHBoxLayout* buttonRow_ = nullptr;
    int leftButtons_ = 0;
    std::vector<QMenu*> menus_;
    std::vector<QAction*> actions_;
    std::vector<Gate> gates_;
};

}  // namespace tavik::gui
