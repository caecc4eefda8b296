#include "gui/app/CTavik_SetupDlg.h"

#include <unistd.h>
#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenuBar>
#include <QVBoxLayout>

#include "core/data/ProgramFolder.h"
#include "core/protocol/Auth.h"
#include "core/protocol/Commands.h"
#include "core/protocol/Cp1251.h"
#include "core/transport/SerialTexts.h"
#include "gui/app/AppTexts.h"
#include "gui/app/CAboutDlg.h"
#include "gui/app/CComDlg.h"
#include "gui/app/CStartDialog.h"
#include "gui/app/GuiOperator.h"
#include "gui/app/LinkNotifier.h"
#include "gui/app/StatusBar.h"
#include "gui/controls/ControlTag.h"
#include "gui/controls/UiText.h"
#include "gui/pages/CTab1_Main.h"
#include "gui/pages/CTab2_Com.h"
#include "gui/pages/CTab3_Air.h"

namespace tavik::gui {

namespace t = app_text;

namespace {

// The frequency codes of the profile a fresh window shows when no profile file could be loaded.
constexpr int16_t kDefaultFreqCode = int16_t(0x9C30);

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
    for (int port = 1; port <= PortNames::kMaxPort; ++port) {
        if (names.Map().count(port) == 0 && PortNames::DefaultLinuxPath(port) == path)
            return port;
    }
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

// Shows the wait cursor for as long as a command talks to the modem on the UI thread.
class WaitCursor {
  public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

CTavik_SetupDlg::CTavik_SetupDlg(SetupEnvironment environment, QWidget* parent)
    : QDialog(parent),
      env_(std::move(environment)),
      clock_(env_.clock ? *env_.clock : SystemClock::Instance()),
      context_(std::make_unique<ProtocolContext>()),
      image_(kImageBufferSize) {
    // Order of creation: pages (in BuildWindow), context and image, the null key, the port over them,
    // the context's initialisation, the controller list.
    key_ = kNullKey;
    port_ = std::make_unique<CSerialPort>(*context_, image_.data(), *env_.device, clock_);
    context_->crypto.time_source = &clock_;
    ProtoInit(*context_, key_, image_.data());
    context_->local_answer.resp_flags = 0;
    context_->trace = env_.trace;
    controllers_ = std::make_unique<ControllerList>(env_.programFolder + "/" + kControllerListFileName);

    if (!env_.monitorWait) {
        env_.monitorWait = [](WakeEvent& stop, int64_t ms) { return stop.WaitFor(ms); };
    }
    if (env_.person) {
        person_ = env_.person;
    } else {
        guiOperator_ = new GuiOperator(this);
        person_ = guiOperator_;
    }
    notifier_ = new LinkNotifier(*context_, this);
    port_->SetOperator(person_);
    port_->SetObserver(notifier_);
    connect(notifier_, &LinkNotifier::portState, this, &CTavik_SetupDlg::OnPortState, Qt::QueuedConnection);
    connect(notifier_, &LinkNotifier::answerArrived, this, &CTavik_SetupDlg::OnAnswerArrived,
            Qt::QueuedConnection);
    connect(
        notifier_, &LinkNotifier::authorisationFailed, this,
        [this] { statusBar_->SetPart(StatusBar::kLink, U(t::kAuthFailed)); }, Qt::QueuedConnection);
    connect(notifier_, &LinkNotifier::passwordChanged, this, &CTavik_SetupDlg::OnPasswordChanged,
            Qt::QueuedConnection);

    BuildWindow();
}

CTavik_SetupDlg::~CTavik_SetupDlg() {
    Shutdown();
}

void CTavik_SetupDlg::BuildWindow() {
    Tag(this, "mainWindow", 102);
    setWindowTitle(U(t::kMainCaption));
    setWindowIcon(CAboutDlg::ProgramIcon());
    setWindowFlags(windowFlags() | Qt::WindowMinimizeButtonHint);

    tabs_ = Tag(new QTabWidget(this), "tabs", kTabsId);
    // The Statistics and Identification pages come with their own work; until then their tabs hold
    // empty pages in their places.
    const auto placeholder = [this](const char* name, int id) { return Tag(new QWidget(tabs_), name, id); };
    modemPage_ = new CTab1_Main(tabs_);
    airPage_ = new CTab3_Air(tabs_);
    portPage_ = new CTab2_Com(tabs_);
    tabPages_ = {modemPage_, airPage_, portPage_, placeholder("statisticsPage", 162),
                 placeholder("identificationPage", 166)};
    // The Modem page asks for a password change; the window tells it which password is in force.
    connect(modemPage_, &CTab1_Main::passwordChangeRequested, this, &CTavik_SetupDlg::RequestPasswordChange);
    connect(this, &CTavik_SetupDlg::passwordStateChanged, modemPage_, &CTab1_Main::SetPasswordState);
    modemPage_->SetPasswordState(passwordText_);
    const char* captions[] = {t::kTabModem, t::kTabAir, t::kTabPort, t::kTabStatistics,
                              t::kTabIdentification};
    for (std::size_t i = 0; i < tabPages_.size(); ++i)
        tabs_->addTab(tabPages_[i], U(captions[i]));
    if (serviceMode_)
        tabs_->addTab(placeholder("calibrationPage", 147), U(t::kTabCalibration));
    connect(tabs_, &QTabWidget::currentChanged, this, &CTavik_SetupDlg::OnTabChanged);

    rebootButton_ = Tag(new QPushButton(U(t::kReboot), this), "rebootButton", kRebootId);
    disconnectButton_ = Tag(new QPushButton(U(t::kDisconnect), this), "disconnectButton", kDisconnectId);
    remoteLabel_ = Tag(new QLabel(U(t::kRemoteLabel), this), "remoteLabel", kRemoteLabelId);
    QFont labelFont = remoteLabel_->font();
    labelFont.setBold(true);
    labelFont.setPixelSize(16);
    remoteLabel_->setFont(labelFont);
    readButton_ = Tag(new QPushButton(U(t::kReadProfile), this), "readButton", kReadId);
    writeButton_ = Tag(new QPushButton(U(t::kWriteProfile), this), "writeButton", kWriteId);
    for (QPushButton* b : {rebootButton_, disconnectButton_, readButton_, writeButton_}) {
        // Enter in a field must not press a button of the window behind the operator's back.
        b->setAutoDefault(false);
    }
    // Remote mode comes with its own commands; outside it these stay hidden.
    rebootButton_->hide();
    disconnectButton_->hide();
    remoteLabel_->hide();
    connect(readButton_, &QPushButton::clicked, this, [this] {
        WaitCursor wait;
        ReadProfile(true);
    });
    connect(writeButton_, &QPushButton::clicked, this, [this] {
        WaitCursor wait;
        WriteProfile();
    });

    statusBar_ = new StatusBar(this);
    statusBar_->SetPart(StatusBar::kVersion, U(t::kVersionShort));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(rebootButton_);
    buttons->addWidget(disconnectButton_);
    buttons->addWidget(remoteLabel_);
    buttons->addStretch();
    buttons->addWidget(readButton_);
    buttons->addWidget(writeButton_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 0);
    BuildMenu(this);
    layout->addWidget(tabs_, 1);
    layout->addLayout(buttons);
    layout->addWidget(statusBar_);
}

void CTavik_SetupDlg::BuildMenu(QWidget* menuHost) {
    auto* bar = Tag(new QMenuBar(menuHost), "menuBar", 132);
    layout()->setMenuBar(bar);
    const auto add = [this](QMenu* menu, const char* text, Command id, const char* name) {
        QAction* action = menu->addAction(U(text));
        action->setObjectName(QLatin1String(name));
        action->setProperty(kControlIdProperty, int(id));
        actions_.push_back(action);
        return action;
    };
    QMenu* file = bar->addMenu(U(t::kFileMenu));
    connect(add(file, t::kOpen, kOpenCommand, "openAction"), &QAction::triggered, this,
            &CTavik_SetupDlg::OnOpenCommand);
    connect(add(file, t::kSave, kSaveCommand, "saveAction"), &QAction::triggered, this,
            &CTavik_SetupDlg::OnSaveCommand);
    file->addSeparator();
    connect(add(file, t::kExit, kExitCommand, "exitAction"), &QAction::triggered, this, &QDialog::accept);

    QMenu* settings = bar->addMenu(U(t::kSettingsMenu));
    connect(add(settings, t::kPortSettings, kPortCommand, "portAction"), &QAction::triggered, this,
            &CTavik_SetupDlg::OnPortCommand);
    // The controller list, the remote dialogs and the service windows arrive with their own work.
    add(settings, t::kControllerList, kControllersCommand, "controllersAction")->setEnabled(false);
    add(settings, t::kRemoteConfig, kRemoteCommand, "remoteAction")->setEnabled(false);

    QMenu* service = bar->addMenu(U(t::kServiceMenu));
    add(service, t::kUpdate, kUpdateCommand, "updateAction")->setEnabled(false);
    add(service, t::kAirJournal, kJournalCommand, "journalAction")->setEnabled(false);
    add(service, t::kTestMode, kTestModeCommand, "testModeAction")->setEnabled(false);

    // This platform has no system menu to put the about box in.
    QMenu* help = bar->addMenu(U(t::kHelpMenu));
    connect(add(help, t::kAboutItem, kAboutCommand, "aboutAction"), &QAction::triggered, this,
            &CTavik_SetupDlg::OnAboutCommand);
}

void CTavik_SetupDlg::InstallPage(Tab tab, QWidget* page) {
    const int index = int(tab);
    if (index < 0 || index >= tabs_->count() || std::size_t(index) >= tabPages_.size())
        return;
    QWidget* old = tabPages_[std::size_t(index)];
    const QString caption = tabs_->tabText(index);
    const bool current = tabs_->currentIndex() == index;
    tabs_->removeTab(index);
    tabs_->insertTab(index, page, caption);
    tabPages_[std::size_t(index)] = page;
    if (current)
        tabs_->setCurrentIndex(index);
    if (old == portPage_)
        portPage_ = nullptr;
    if (old == modemPage_)
        modemPage_ = nullptr;
    if (old == airPage_)
        airPage_ = nullptr;
    old->deleteLater();
}

CStartDialog* CTavik_SetupDlg::StartDialog() const {
    return startDialog_.data();
}

QAction* CTavik_SetupDlg::Action(Command command) const {
    for (QAction* a : actions_) {
        if (a->property(kControlIdProperty).toInt() == int(command))
            return a;
    }
    return nullptr;
}

QString CTavik_SetupDlg::StatusText(int part) const {
    return statusBar_->PartText(part);
}

void CTavik_SetupDlg::Initialise() {
    tabs_->setCurrentIndex(kModemTab);
    SetPasswordState(PasswordFromKey());
    controllers_->Load();
    LoadSettings();
    if (!OpenProfileFile(QString::fromStdString(settings_.lastProfile))) {
        // No message: a first start or a deleted file simply shows the default profile.
        Profile fresh = profile_;
        SetDefaultProfile(fresh, 0, kDefaultFreqCode, kDefaultFreqCode);
        ShowProfile(fresh);
    }
    OpenPortAtStart();
    StartStartupThread();
}

void CTavik_SetupDlg::LoadSettings() {
    const std::string folder = env_.programFolder;
    settings_ = LoadSettingsFile(folder + "/" + kSettingsFileName, folder + "/" + kDefaultFirmwareFileName);
    if (settings_.comPort < kFirstComPort)
        settings_.comPort = kFirstComPort;
    PortNames names(settings_.ports);
    if (env_.findAdapters) {
        // Adapters plugged in since the last start get numbers of their own; the map is saved with the
        // settings, so a number keeps meaning the same adapter.
        names.AssignAdapters(PortNames::FindAdapters(),
                             [this](const std::string& path) { return DeviceExists(path); });
        settings_.ports = names.Map();
    }
    port_->SetPortNames(names);
}

bool CTavik_SetupDlg::DeviceExists(const std::string& path) const {
    if (env_.deviceExists)
        return env_.deviceExists(path);
    return ::access(path.c_str(), F_OK) == 0;
}

QString CTavik_SetupDlg::PortLabel() const {
    if (!port_->DevicePath().empty())
        return QString::fromStdString(port_->DevicePath());
    // The device of the command line is known by its path, whatever number the lists give it.
    if (commandLinePort_ != 0 && port_->PortNumber() == commandLinePort_)
        return QString::fromStdString(env_.devicePath);
    return QStringLiteral("COM%1").arg(port_->PortNumber());
}

void CTavik_SetupDlg::OpenPortAtStart() {
    int port = settings_.comPort;
    if (!env_.devicePath.empty()) {
        // The device in use is an entry of every port list and the one they select, so that choosing it
        // again keeps it; its number stays out of the settings unless it had one already.
        PortNames names = port_->Names();
        port = PlaceDevice(
            names, env_.devicePath, [this](const std::string& p) { return DeviceExists(p); },
            &commandLinePortLent_);
        commandLinePort_ = port;
        port_->SetPortNames(names);
    }
    const bool opened = port_->Open(port, CSerialPort::kDefaultBaud, CSerialPort::kDefaultParity,
                                    CSerialPort::kDefaultDataBits, CSerialPort::kDefaultStopBits);
    OnPortState(opened);
}

void CTavik_SetupDlg::TakePort(int port) {
    if (port == commandLinePort_ && commandLinePortLent_)
        return;
    settings_.comPort = port;
}

void CTavik_SetupDlg::OnPortState(bool opened) {
    const QString port = PortLabel();
    if (opened) {
        statusBar_->SetPart(StatusBar::kPort, U(t::kPortOkFormat).replace(QStringLiteral("COM%1"), port));
    } else {
        statusBar_->SetPart(StatusBar::kPort, U(t::kPortErrorFormat).replace(QStringLiteral("COM%1"), port));
    }
    statusBar_->SetPart(StatusBar::kLink, U(t::kNoLink));
    SaveSettings();
}

void CTavik_SetupDlg::OnAnswerArrived(quint8 major, quint8 minor, quint8 profileMajor, quint8 profileMinor) {
    const auto two = [](quint8 v) { return QStringLiteral("%1").arg(int(v), 2, 10, QLatin1Char('0')); };
    statusBar_->SetPart(
        StatusBar::kLink,
        U(t::kVersionFormat).arg(two(major), two(minor), two(profileMajor), two(profileMinor)));
}

void CTavik_SetupDlg::SaveSettings() {
    // The port number is the one read at start until the operator chooses another (TakePort): a save
    // before the port is opened, or with a device given by path, keeps the choice of the last session.
    (void)SaveSettingsFile(env_.programFolder + "/" + kSettingsFileName, settings_);
    remotePassword_.clear();
}

void CTavik_SetupDlg::StartStartupThread() {
    startupRunning_ = true;
    startupThreadDone_ = false;
    // Until the first poll says otherwise, nothing may start a second conversation beside this one.
    SetProfileButtons(false);
    Action(kPortCommand)->setEnabled(false);
    startup_ = std::thread([this] {
        const int result = port_->Transact(kTransactTimeoutMs, flag::GetProfile, true, true);
        const Profile read = context_->local_answer.profile_in;
        QMetaObject::invokeMethod(
            this, [this, result, read] { OnStartupRead(result, read); }, Qt::QueuedConnection);
        startupThreadDone_ = true;
    });
}

void CTavik_SetupDlg::OnStartupRead(int result, const Profile& profile) {
    if (startup_.joinable())
        startup_.join();
    if (shutDown_)
        return;
    if (result > 0) {
        AcceptReadProfile(profile);
        FinishStartup();
        return;
    }
    if (result == transact_result::WriteFailed || result == transact_result::NoAnswer) {
        auto* dialog = new CStartDialog(
            *port_, *person_,
            [this](bool opened) {
                // The search opened the port the operator picked: it is the one to keep. Queued before
                // the port state, whose handling saves the settings.
                const int picked = port_->PortNumber();
                QMetaObject::invokeMethod(
                    this, [this, picked] { TakePort(picked); }, Qt::QueuedConnection);
                notifier_->OnPortState(opened);
            },
            this);
        dialog->setAttribute(Qt::WA_DeleteOnClose, false);
        startDialog_ = dialog;
        connect(dialog, &QDialog::finished, this, &CTavik_SetupDlg::OnStartDialogDone);
        dialog->Start();
        emit startDialogOpened(dialog);
        return;
    }
    FinishStartup();
}

void CTavik_SetupDlg::OnStartDialogDone(int result) {
    // Found is also a modem that refused the login: it sent no profile, and the pages keep theirs.
    if (result == CStartDialog::kFound && startDialog_ && startDialog_->ProfileArrived())
        ShowProfile(context_->local_answer.profile_in);
    if (startDialog_)
        startDialog_->deleteLater();
    startDialog_.clear();
    FinishStartup();
}

void CTavik_SetupDlg::FinishStartup() {
    startupRunning_ = false;
    Action(kPortCommand)->setEnabled(true);
    StartMonitor();
    emit startupFinished();
}

void CTavik_SetupDlg::WaitProcessing(const std::function<bool()>& done) {
    while (!done()) {
        // Workers may be waiting for the UI thread (a message box, a queued report): let them through,
        // but not the operator's clicks, which would start new commands in the middle of this one.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        std::unique_lock<std::mutex> lock(monitorMutex_);
        monitorEnded_.wait_for(lock, std::chrono::milliseconds(2), done);
    }
}

void CTavik_SetupDlg::StopMonitor() {
    stopEvent_.Set();
    WaitProcessing([this] { return !monitorRunning_.load(); });
    if (monitor_.joinable())
        monitor_.join();
}

void CTavik_SetupDlg::StartMonitor() {
    if (monitorRunning_.load() || shutDown_)
        return;
    if (monitor_.joinable())
        monitor_.join();
    stopEvent_.Reset();
    monitorRunning_ = true;
    monitor_ = std::thread([this] { MonitorLoop(); });
}

void CTavik_SetupDlg::MonitorLoop() {
    enum Decision { kUndecided, kNo, kYes };
    Decision buttons = kUndecided;   // recorded state of the profile buttons
    Decision answered = kUndecided;  // whether the previous poll got an answer
    do {
        const int result = remoteMode_ ? transact_result::NoAnswer
                                       : port_->Transact(kTransactTimeoutMs, flag::GetHwInfo, false, false);
        if (result == transact_result::WriteFailed) {
            if (buttons != kNo) {
                QMetaObject::invokeMethod(
                    this, [this] { SetProfileButtons(false); }, Qt::QueuedConnection);
                buttons = kNo;
            }
        } else {
            // A modem that was silent and answers again may have been swapped or reset: read it anew.
            if (result > 0 && answered == kNo)
                MonitorReadProfile();
            answered = result > 0 ? kYes : kNo;
            // The received level for the Air page's bar; the page hands the drawing to the UI thread.
            if (result > 0 && airPage_)
                airPage_->ShowRssi(context_->local_answer);
            if (buttons != kYes) {
                QMetaObject::invokeMethod(
                    this, [this] { SetProfileButtons(true); }, Qt::QueuedConnection);
                buttons = kYes;
            }
        }
    } while (!env_.monitorWait(stopEvent_, kMonitorPauseMs));
    {
        std::lock_guard<std::mutex> lock(monitorMutex_);
        monitorRunning_ = false;
    }
    monitorEnded_.notify_all();
}

int CTavik_SetupDlg::MonitorReadProfile() {
    // The monitor's own read: it keeps running, so it starts nothing; the pages are refreshed on the
    // UI thread.
    const int result = port_->Transact(kTransactTimeoutMs, flag::GetProfile, true, true);
    if (result > 0) {
        const Profile read = context_->local_answer.profile_in;
        QMetaObject::invokeMethod(
            this, [this, read] { AcceptReadProfile(read); }, Qt::QueuedConnection);
    }
    return result;
}

void CTavik_SetupDlg::AcceptReadProfile(const Profile& profile) {
    ShowProfile(profile);
    SetPasswordState(PasswordFromKey());
}

int CTavik_SetupDlg::ReadProfile(bool stopMonitor) {
    if (stopMonitor)
        StopMonitor();
    const int result = port_->Transact(kTransactTimeoutMs, flag::GetProfile, true, true);
    if (result > 0) {
        AcceptReadProfile(context_->local_answer.profile_in);
        StartMonitor();
        return 1;
    }
    if (stopMonitor)
        StartMonitor();
    return result;
}

std::vector<ProfilePage*> CTavik_SetupDlg::PagesForWrite() const {
    // Modem, Air, Port: the profile pages in tab order (the statistics and identification pages edit no
    // profile fields). Tabs whose page has not been installed are skipped.
    std::vector<ProfilePage*> pages;
    for (QWidget* w : tabPages_) {
        if (auto* page = qobject_cast<ProfilePage*>(w))
            pages.push_back(page);
    }
    return pages;
}

void CTavik_SetupDlg::WriteProfile() {
    StopMonitor();
    writeButton_->setEnabled(false);
    // Start from what the modem holds, so that fields no page shows keep the modem's values.
    if (port_->Transact(kTransactTimeoutMs, flag::GetProfile, true, true) <= 0) {
        writeButton_->setEnabled(true);
        StartMonitor();
        return;
    }
    profile_ = context_->local_answer.profile_in;
    bool valid = true;
    for (ProfilePage* page : PagesForWrite()) {
        if (!page->StoreProfile(profile_)) {
            valid = false;
            break;
        }
    }
    if (valid) {
        context_->request.profile_out = &profile_;
        port_->Transact(kTransactTimeoutMs, flag::SetProfile, true, true);
        writeButton_->setEnabled(true);
    } else {
        writeButton_->setEnabled(true);
        person_->ShowMessage(t::kProfileInvalid, "", MessageIcon::Error);
    }
    StartMonitor();
}

void CTavik_SetupDlg::ShowProfile(const Profile& profile) {
    profile_ = profile;
    for (QWidget* w : tabPages_) {
        if (auto* page = qobject_cast<ProfilePage*>(w))
            page->LoadProfile(profile_);
    }
    emit profileShown();
}

void CTavik_SetupDlg::SetProfileButtons(bool enabled) {
    readButton_->setEnabled(enabled);
    writeButton_->setEnabled(enabled);
}

QString CTavik_SetupDlg::PasswordFromKey() const {
    std::string bytes(key_.begin(), key_.end());
    while (!bytes.empty() && uint8_t(bytes.back()) == kKeyPadChar)
        bytes.pop_back();
    return QString::fromStdString(Cp1251ToUtf8(bytes));
}

void CTavik_SetupDlg::SetPasswordState(const QString& password) {
    passwordText_ = password;
    emit passwordStateChanged(password);
}

void CTavik_SetupDlg::OnPasswordChanged(int, const QString& password) {
    // The login found the password that opens the modem: it is the local password from now on.
    const auto cp1251 = Utf8ToCp1251(password.toStdString());
    if (!cp1251)
        return;
    key_ = KeyFromPassword(*cp1251);
    SetPasswordState(password);
}

void CTavik_SetupDlg::RequestPasswordChange(const QString& password) {
    std::string bad;
    const auto cp1251 = Utf8ToCp1251(password.toStdString(), &bad);
    if (!cp1251) {
        person_->ShowMessage(
            QString::asprintf(serial_text::kPasswordCharacterFormat, bad.c_str()).toStdString(), "",
            MessageIcon::Error);
        return;
    }
    StopMonitor();
    {
        WaitCursor wait;
        context_->request.new_key = KeyFromPassword(*cp1251);
        port_->Transact(kTransactTimeoutMs, flag::SetKey, true, true);
    }
    StartMonitor();
    key_ = KeyFromPassword(*cp1251);
    SetPasswordState(password);
}

void CTavik_SetupDlg::OnTabChanged(int index) {
    const bool hide = index == kIdentificationTab && !serviceMode_;
    readButton_->setVisible(!hide);
    writeButton_->setVisible(!hide);
}

void CTavik_SetupDlg::keyPressEvent(QKeyEvent* event) {
    // Escape never closes the main window; a child that wanted the key has had it already.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    // Neither does Enter: it would end the program from any field.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CTavik_SetupDlg::OnPortCommand() {
    CComDlg dialog(port_->Names(), QStringLiteral("COM%1").arg(port_->PortNumber()), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    ChoosePort(dialog.PortNumber());
}

void CTavik_SetupDlg::ChoosePort(int port) {
    // The monitor would talk to the old port while it is being replaced: it stops first.
    StopMonitor();
    // OK on the entry in use reopens the same device and keeps the settings as they are.
    if (port != port_->PortNumber())
        TakePort(port);
    const bool opened = port_->Open(port, CSerialPort::kDefaultBaud, CSerialPort::kDefaultParity,
                                    CSerialPort::kDefaultDataBits, CSerialPort::kDefaultStopBits);
    OnPortState(opened);
    if (opened) {
        WaitCursor wait;
        ReadProfile(false);
    }
    StartMonitor();
    SaveSettings();
}

void CTavik_SetupDlg::OnAboutCommand() {
    CAboutDlg about(this);
    about.exec();
}

void CTavik_SetupDlg::Shutdown() {
    if (shutDown_)
        return;
    shutDown_ = true;
    StopMonitor();
    if (startDialog_) {
        startDialog_->reject();
        WaitProcessing([this] { return startDialog_.isNull() || !startDialog_->isVisible(); });
        delete startDialog_.data();
    }
    WaitProcessing([this] { return startupThreadDone_.load(); });
    if (startup_.joinable())
        startup_.join();
    port_->Close();
}

void CTavik_SetupDlg::done(int result) {
    Shutdown();
    QDialog::done(result);
}

}  // namespace tavik::gui
