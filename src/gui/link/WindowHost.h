#pragma once
// What the main window offers the rooms it hosts. A room is a feature's commands object: it adds its
// menu items and buttons here, opens its dialogs over Window() and talks to the modem only through the
// link worker. The window keeps the rule for all of them: while an operator's job is in flight, every
// control that needs the modem is disabled (and the wait cursor shown), whatever state its room gave it.

#include <QString>
#include <functional>
#include <string>

#include "core/profile/Profile.h"
#include "core/protocol/ProtocolContext.h"

namespace tavik {
struct Settings;
class Operator;
class ModemSession;
}  // namespace tavik

class QAction;
class QObject;
class QPushButton;
class QWidget;

namespace tavik::gui {

class LinkWorker;

class WindowHost {
  public:
    enum class Menu { File, Settings, Service, Help };
    enum class Side { Left, Right };
    // The window's tabs, in their order. The Calibration tab ("Регулировка") is there only in service mode.
    enum class Tab { Modem, Air, Port, Statistics, Identification, Calibration };
    // The status bar's parts: the link to the modem, the program's version, the frequency range, the
    // port, and where the profile on the pages came from.
    enum class Status { Link, Version, Range, Port, Profile };
    // A job of one or more remote exchanges, run on the link worker; what it returns runs on the UI
    // thread afterwards.
    using RemoteJob = std::function<std::function<void()>(ModemSession&)>;
    // How a room's window runs such a job: over owner, through the host's runner below.
    using RemoteJobRunner = std::function<void(QWidget* owner, RemoteJob job)>;

    virtual QWidget* Window() = 0;
    virtual LinkWorker& Worker() = 0;
    // Message boxes and questions on the UI thread.
    virtual Operator& Person() = 0;
    virtual Settings& WindowSettings() = 0;
    virtual void SaveSettings() = 0;
    virtual void SetStatus(Status part, const QString& text) = 0;
    // Runs a remote job with the progress window "Передача" over owner until the job has ended (it does
    // not close itself at an "OK" in between).
    virtual void RunRemoteJob(QWidget* owner, RemoteJob job) = 0;
    // The runner above as a value, for a dialog that runs remote jobs of its own.
    RemoteJobRunner RemoteJobs() {
        return [this](QWidget* owner, RemoteJob job) { RunRemoteJob(owner, std::move(job)); };
    }

    // The folder of the settings, the controller list and the air journal log.
    virtual std::string DataFolder() const = 0;

    // The profile being edited: shown on every profile page, or collected from them over record (the
    // pages lay their own fields over it; false at the first page with an invalid value).
    virtual void ShowProfile(const Profile& profile) = 0;
    virtual bool CollectProfile(Profile& record) = 0;

    // A menu item with its command identifier and object name, appended to menu.
    virtual QAction* AddCommand(Menu menu, const char* text, int id, const char* name, bool needsModem) = 0;
    // A push button (or a label that goes with the buttons) in the row under the tabs: left side from the
    // left, right side towards the right.
    virtual void AddButton(QWidget* button, Side side, bool needsModem) = 0;
    // A control that needs the modem but belongs to a page (a button that talks to the modem).
    virtual void AddModemControl(QObject* control) = 0;
    // The room's own state of a control it added; the window shows it whenever no job is in flight.
    virtual void SetAvailable(QObject* control, bool available) = 0;
    // A room's page in its tab of the window's tab order (Модем, Эфир, Порт, Статистика, Идентификация,
    // Регулировка), in place of what stood there. A page that shows hardware information
    // (HardwareInfoView) gets every answer the window hears; a calibration link (CalibrationLink) is kept
    // in step with the Air page.
    virtual void AddPage(Tab tab, QWidget* page) = 0;

    // Remote mode: from a connection to a remote modem until "Отключить" (UI thread). While it lasts,
    // every job posted to the link worker goes to the remote modem (the session's target is set before
    // the mode begins and cleared before it ends) and the link monitor does not poll.
    virtual bool RemoteMode() const = 0;
    // The remote room begins and ends remote mode; every watcher hears it.
    virtual void SetRemoteMode(bool remote) = 0;
    // changed(remote) on the UI thread each time remote mode begins or ends; forgotten when context goes.
    virtual void WatchRemoteMode(QObject* context, std::function<void(bool remote)> changed) = 0;
    // Hardware information for the pages that show it: the local modem's polls bring it, and in remote
    // mode the remote room hands over the remote modem's.
    virtual void ShowHardwareInfo(const AnswerSet& answers) = 0;
    // shown(answers) on the UI thread each time hardware information is shown; forgotten when context goes.
    virtual void WatchHardwareInfo(QObject* context, std::function<void(const AnswerSet& answers)> shown) = 0;

    // A page of the room's own after the window's tabs, told what every page is told (profiles shown
    // and collected, hardware information). A service page exists all the time and has its tab only
    // while service mode is on.
    virtual void AddPage(QWidget* page, const QString& caption, bool serviceOnly) = 0;
    // Service mode: the technician's tabs and commands are there.
    virtual bool ServiceMode() const = 0;
    // changed(on) on the UI thread each time service mode goes on or off; forgotten when context goes.
    virtual void WatchServiceMode(QObject* context, std::function<void(bool on)> changed) = 0;

  protected:
    ~WindowHost() = default;
};

}  // namespace tavik::gui
