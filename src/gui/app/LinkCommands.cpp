#include "gui/app/LinkCommands.h"

#include "gui/app/PortFailureText.h"

#include <QAction>

#include "core/data/Settings.h"
#include "core/transport/SerialTexts.h"
#include "gui/app/AppTexts.h"
#include "gui/app/CComDlg.h"
#include "gui/app/CStartDialog.h"
#include "gui/app/ProfileCommands.h"
#include "gui/app/StatusBar.h"
#include "gui/controls/UiText.h"
#include "gui/link/LinkWorker.h"

namespace tavik::gui {

namespace t = app_text;

namespace {

// The number under which a device given by path appears in the port lists: the number the map or the
// default device names already give it, else the first free one. lent tells that the number was given
// for this run only.
int PlaceDevice(PortNames& names, const std::string& path,
                const std::function<bool(const std::string&)>& deviceExists, bool* lent) {
    *lent = false;
    for (const auto& [port, mapped] : names.Map()) {
        if (mapped == path)
            return port;
    }
    // A numbered port's own device ("COM5" on Windows, /dev/ttyS4 on Linux) is that port.
    if (const int own = PortNames::OwnPort(path); own > 0 && names.Map().count(own) == 0)
        return own;
    *lent = true;
    PortMap map = names.Map();
    int chosen = 0;
    // A number whose default device does not exist, as adapters get; failing that, any number without an
    // entry of its own; failing that, the last one.
    for (int port = 1; port <= PortNames::kMaxPort && chosen == 0; ++port) {
        if (map.count(port) == 0 && !deviceExists(PortNames::DefaultLinuxPath(port)))
            chosen = port;
    }
    for (int port = 1; port <= PortNames::kMaxPort && chosen == 0; ++port) {
        if (map.count(port) == 0)
            chosen = port;
    }
    if (chosen == 0)
        chosen = PortNames::kMaxPort;
    map[chosen] = path;
    names.SetMap(std::move(map));
    return chosen;
}

}  // namespace

LinkCommands::LinkCommands(WindowHost& host, ProfileCommands& profiles, std::string devicePath,
                           std::function<bool(const std::string&)> deviceExists, QObject* parent)
    : QObject(parent),
      host_(host),
      profiles_(profiles),
      devicePath_(std::move(devicePath)),
      deviceExists_(std::move(deviceExists)) {
    portAction_ =
        host_.AddCommand(WindowHost::Menu::Settings, t::kPortSettings, kPortCommand, "portAction", true);
    connect(portAction_, &QAction::triggered, this, &LinkCommands::OnPortCommand);

    LinkWorker& worker = host_.Worker();
    // A port that vanished and came back (or not) on a transaction's reopen.
    connect(&worker, &LinkWorker::portState, this, &LinkCommands::OnPortState);
    connect(&worker, &LinkWorker::answerArrived, this,
            [this](quint8 major, quint8 minor, quint8 profileMajor, quint8 profileMinor) {
                // The local modem's answers; in remote mode the status bar shows the remote modem's.
                if (host_.RemoteMode())
                    return;
                const auto two = [](quint8 v) {
                    return QStringLiteral("%1").arg(int(v), 2, 10, QLatin1Char('0'));
                };
                host_.SetStatus(
                    WindowHost::Status::Link,
                    T(t::kVersionFormat).arg(two(major), two(minor), two(profileMajor), two(profileMinor)));
            });
    connect(&worker, &LinkWorker::authorisationFailed, this,
            [this] { host_.SetStatus(WindowHost::Status::Link, T(t::kAuthFailed)); });
    connect(&worker, &LinkWorker::passwordAsked, this, [this] {
        // The local modem's login; in remote mode the link part shows the remote modem.
        if (!host_.RemoteMode())
            host_.SetStatus(WindowHost::Status::Link, T(t::kWaitingForPassword));
    });
}

void LinkCommands::Start(const PortNames& names) {
    names_ = names;
    currentPort_ = host_.WindowSettings().comPort;
    if (!devicePath_.empty()) {
        // The device in use is an entry of every port list and the one they select, so that choosing it
        // again keeps it; its number stays out of the settings unless it had one already.
        currentPort_ = PlaceDevice(names_, devicePath_, deviceExists_, &commandLinePortLent_);
        commandLinePort_ = currentPort_;
    }
    startupRunning_ = true;
    // Until the first poll says otherwise, nothing may start a second conversation beside this one.
    profiles_.SetButtonsAvailable(false);
    host_.SetAvailable(portAction_, false);
    const int port = currentPort_;
    host_.Worker().Post(
        [port, names = names_](ModemSession& session) {
            session.SetPortNames(names);
            return OpenOnWorker(session, port);
        },
        [this](const PortOpen& open) {
            NotePortOpen(open);
            OnPortState(open.opened);
        });
    // The start-up read follows the open in the worker's queue; the monitor is not running yet.
    host_.Worker().ReadProfileAtStart([this](const ProfileRead& read) { OnStartupRead(read); });
}

void LinkCommands::OnStartupRead(const ProfileRead& read) {
    if (read.profile) {
        profiles_.AcceptReadProfile(*read.profile);
        FinishStartup();
        return;
    }
    if (read.result.status != LinkStatus::PortFailed && read.result.status != LinkStatus::NoAnswer) {
        // The modem answered and refused the login: the monitor takes over.
        FinishStartup();
        return;
    }
    auto* dialog = new CStartDialog(host_.Worker(), names_, currentPort_, host_.Person(), host_.Window());
    dialog->ShowPortFailure(portFailure_);
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    startDialog_ = dialog;
    connect(dialog, &CStartDialog::portOpened, this, [this](int port, bool opened) {
        // The port the operator picked is the one to keep, opened or not.
        TakePort(port);
        currentPort_ = port;
        OnPortState(opened);
    });
    connect(dialog, &QDialog::finished, this, &LinkCommands::OnStartDialogDone);
    dialog->Start();
    emit startDialogOpened(dialog);
}

void LinkCommands::OnStartDialogDone(int result) {
    // Found is also a modem that refused the login: it sent no profile, and the pages keep theirs.
    if (startDialog_) {
        if (result == CStartDialog::kFound && startDialog_->FoundProfile()) {
            host_.ShowProfile(*startDialog_->FoundProfile());
            profiles_.NoteRead();
        }
        startDialog_->deleteLater();
    }
    startDialog_.clear();
    FinishStartup();
}

CStartDialog* LinkCommands::StartDialog() const {
    return startDialog_.data();
}

void LinkCommands::GiveUpSearch() {
    if (startDialog_)
        startDialog_->GiveUp();
}

void LinkCommands::FinishStartup() {
    startupRunning_ = false;
    host_.SetAvailable(portAction_, true);
    host_.Worker().StartMonitor();
    emit startupFinished();
}

void LinkCommands::TakePort(int port) {
    if (port == commandLinePort_ && commandLinePortLent_)
        return;
    host_.WindowSettings().comPort = port;
}

QString LinkCommands::PortLabel() const {
    // The port's number and its device, as the port lists show them, without the folder every device
    // shares ("COM3 (pts/7)").
    QString label = QString::fromStdString(names_.DisplayName(currentPort_));
    label.replace(QStringLiteral("(/dev/"), QStringLiteral("("));
    return label;
}

void LinkCommands::OnPortState(bool opened) {
    host_.SetStatus(WindowHost::Status::Port, T(opened ? t::kPortOpenFormat : t::kPortClosedFormat).arg(PortLabel()));
    // Until the modem answers: nothing heard yet, or no port to hear it through.
    host_.SetStatus(WindowHost::Status::Link, T(opened ? t::kNoLink : t::kPortNotOpen));
    host_.SaveSettings();
}

void LinkCommands::OpenPort(int port, std::function<void(bool)> done) {
    host_.Worker().Post([port](ModemSession& session) { return OpenOnWorker(session, port); },
                        [this, done = std::move(done)](const PortOpen& open) {
                            NotePortOpen(open);
                            done(open.opened);
                        });
}

LinkCommands::PortOpen LinkCommands::OpenOnWorker(ModemSession& session, int port) {
    const ModemSession::PortOpening opening = session.OpenNumberedPort(port);
    return PortOpen{opening.opened, opening.why, opening.device};
}

void LinkCommands::NotePortOpen(const PortOpen& open) {
    portFailure_ = open.opened ? QString() : PortFailureText(open.device, open.why);
}

void LinkCommands::OnPortCommand() {
    if (host_.Worker().Busy())
        return;
    CComDlg dialog(names_, QStringLiteral("COM%1").arg(currentPort_), host_.Window());
    if (dialog.exec() != QDialog::Accepted)
        return;
    ChoosePort(dialog.PortNumber());
}

void LinkCommands::ChoosePort(int port) {
    LinkWorker& worker = host_.Worker();
    if (worker.Busy())
        return;
    // The monitor would talk to the old port while it is being replaced: it pauses first.
    worker.StopMonitor();
    // OK on the entry in use reopens the same device and keeps the settings as they are.
    if (port != currentPort_)
        TakePort(port);
    currentPort_ = port;
    OpenPort(port, [this](bool opened) {
        OnPortState(opened);
        if (!opened && !portFailure_.isEmpty()) {
            // The operator chose this port: say why it cannot be used and what would help.
            const QString text = T(serial_text::kPortNotFound) + QStringLiteral("\n\n") + portFailure_;
            host_.Person().ShowMessage(text.toStdString(), "", MessageIcon::Error);
        }
        if (!opened) {
            host_.Worker().StartMonitor();
            host_.SaveSettings();
            return;
        }
        // The operator's read of the modem the window works with: in remote mode the remote one, with
        // its progress window, and the password shown stays the remote modem's.
        // It follows the open at once (the window stays busy); it starts the monitor again when it ends.
        if (!profiles_.Read([this](const ProfileRead&) { host_.SaveSettings(); }, true)) {
            host_.Worker().StartMonitor();
            host_.SaveSettings();
        }
    });
}

}  // namespace tavik::gui
