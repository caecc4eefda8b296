#include "gui/app/CTavik_SetupDlg.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QShortcut>
#include <QUrl>
#include <QVBoxLayout>

#include "core/data/FileSystem.h"
#include "core/data/ProgramFolder.h"
#include "gui/app/AppTexts.h"
#include "gui/app/BackupCommands.h"
#include "gui/app/CAboutDlg.h"
#include "gui/app/CStartDialog.h"
#include "gui/app/LinkCommands.h"
#include "gui/app/OperatorGuide.h"
#include "gui/app/StatusBar.h"
#include "gui/controls/ControlTag.h"
#include "gui/controls/UiText.h"
#include "gui/link/GuiOperator.h"
#include "gui/link/LinkWorker.h"
#include "gui/network/NetworkCommands.h"
#include "gui/pages/CTab1_Main.h"
#include "gui/pages/CTab2_Com.h"
#include "gui/pages/CTab3_Air.h"
#include "gui/pages/CalibrationLink.h"
#include "gui/pages/HardwareInfoView.h"
#include "gui/remote/CRemoteInfoDlg.h"
#include "gui/remote/ControllerCommands.h"
#include "gui/remote/RemoteCommands.h"
#include "gui/service/CalibrationCommands.h"
#include "gui/service/ServiceCommands.h"

namespace tavik::gui {

namespace t = app_text;

namespace {

// The frequency codes of the profile a fresh window shows when no profile file could be loaded.
constexpr int16_t kDefaultFreqCode = int16_t(0x9C30);

// The file dialogs of the service room's windows: the environment's, or the standard ones.
ServiceCommands::Options ServiceOptions(const SetupEnvironment& environment) {
    ServiceCommands::Options options;
    options.update.chooseFile = environment.chooseImageFile;
    options.journal.chooseCsvFile = environment.chooseCsvFile;
    return options;
}

}  // namespace

CTavik_SetupDlg::CTavik_SetupDlg(SetupEnvironment environment, QWidget* parent)
    : QDialog(parent), env_(std::move(environment)) {
    if (env_.person) {
        person_ = env_.person;
    } else {
        guiOperator_ = new GuiOperator(this);
        person_ = guiOperator_;
    }
    // Every change to a modem is preceded by a backup of its profile in the program folder.
    if (!env_.programFolder.empty())
        backups_ = std::make_unique<ProfileBackups>(env_.programFolder);
    LinkWorker::Environment link;
    link.device = env_.device;
    link.clock = env_.clock;
    link.person = person_;
    link.trace = env_.trace;
    link.pause = env_.monitorWait;
    worker_ = std::make_unique<LinkWorker>(link);
    if (backups_)
        worker_->Post([backups = backups_.get()](ModemSession& session) { session.SetBackups(backups); },
                      [] {});
    connect(worker_.get(), &LinkWorker::busyChanged, this, &CTavik_SetupDlg::OnBusyChanged);
    connect(worker_.get(), &LinkWorker::hardwareInfo, this, &CTavik_SetupDlg::ShowHardwareInfo);
    controllers_ = std::make_unique<ControllerList>(env_.programFolder + "/" + kControllerListFileName);

    BuildWindow();
    BuildRooms();
    SetServiceMode(env_.serviceMode);
}

CTavik_SetupDlg::~CTavik_SetupDlg() {
    Shutdown();
}

void CTavik_SetupDlg::BuildWindow() {
    Tag(this, "mainWindow", 102);
    setWindowTitle(T(t::kMainCaption));
    setWindowIcon(CAboutDlg::ProgramIcon());
    setWindowFlags(windowFlags() | Qt::WindowMinimizeButtonHint);

    tabs_ = Tag(new QTabWidget(this), "tabs", kTabsId);
    // The Statistics and Identification pages are the service room's: until it puts them in, their
    // tabs hold empty pages in their places.
    const auto placeholder = [this](const char* name, int id) { return Tag(new QWidget(tabs_), name, id); };
    modemPage_ = new CTab1_Main(tabs_);
    airPage_ = new CTab3_Air(tabs_);
    portPage_ = new CTab2_Com(tabs_);
    tabPages_ = {modemPage_, airPage_, portPage_, placeholder("statisticsPage", 162),
                 placeholder("identificationPage", 166)};
    const char* captions[] = {t::kTabModem, t::kTabAir, t::kTabPort, t::kTabStatistics,
                              t::kTabIdentification};
    for (std::size_t i = 0; i < tabPages_.size(); ++i)
        tabs_->addTab(tabPages_[i], T(captions[i]));
    connect(tabs_, &QTabWidget::currentChanged, this, &CTavik_SetupDlg::OnTabChanged);

    statusBar_ = new StatusBar(this);
    statusBar_->SetPart(Status::Version, T(t::kVersionShort));
    statusBar_->Reserve(Status::Link, T(t::kVersionFormat)
                                          .arg(QStringLiteral("00"), QStringLiteral("00"),
                                               QStringLiteral("00"), QStringLiteral("00")));
    // The technician's switch, wherever the focus is in the program.
    auto* toggle = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F11), this);
    toggle->setObjectName(QStringLiteral("serviceModeShortcut"));
    toggle->setContext(Qt::ApplicationShortcut);
    connect(toggle, &QShortcut::activated, this, [this] { SetServiceMode(!serviceMode_); });

    buttonRow_ = new QHBoxLayout;
    buttonRow_->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 0);
    BuildMenu();
    layout->addWidget(tabs_, 1);
    layout->addLayout(buttonRow_);
    layout->addWidget(statusBar_);
}

void CTavik_SetupDlg::BuildMenu() {
    auto* bar = Tag(new QMenuBar(this), "menuBar", 132);
    layout()->setMenuBar(bar);
    for (const char* title : {t::kFileMenu, t::kSettingsMenu, t::kServiceMenu, t::kHelpMenu})
        menus_.push_back(bar->addMenu(T(title)));
    connect(AddCommand(Menu::File, t::kOpen, kOpenCommand, "openAction", false), &QAction::triggered, this,
            &CTavik_SetupDlg::OnOpenCommand);
    connect(AddCommand(Menu::File, t::kSave, kSaveCommand, "saveAction", false), &QAction::triggered, this,
            &CTavik_SetupDlg::OnSaveCommand);
    if (backups_)
        new BackupCommands(*this, *backups_, this);
    menus_[std::size_t(Menu::File)]->addSeparator();
    connect(AddCommand(Menu::File, t::kExit, kExitCommand, "exitAction", false), &QAction::triggered, this,
            &QDialog::accept);
}

void CTavik_SetupDlg::BuildRooms() {
    // Each room adds its own menu items, buttons and pages and wires them; the window knows no more of
    // a room than the line that builds it. The profile's room comes first: the link's room shows what
    // the start-up read brings through it.
    profiles_ = new ProfileCommands(*this, this);
    link_ = new LinkCommands(
        *this, *profiles_, env_.devicePath, [this](const std::string& path) { return DeviceExists(path); },
        this);
    auto* service = new ServiceCommands(*this, this, ServiceOptions(env_));
    auto* remote = new RemoteCommands(*this, *new ControllerCommands(*this, *controllers_, this), this);
    new CalibrationCommands(*this, *service, airPage_, this);
    new NetworkCommands(*this, *controllers_, this);
    // In remote mode the profile's commands and the Modem page's password change go to the remote modem.
    profiles_->SetRemote(remote);
    if (env_.remoteId) {
        // The operator who works on one remote modem all day starts with its connection dialog.
        connect(
            link_, &LinkCommands::startupFinished, this,
            [remote, id = *env_.remoteId] { remote->OpenConnectionWhenFree(id); }, Qt::SingleShotConnection);
    }
    // The guide in the interface's language; F1 opens it from anywhere in the window.
    QAction* guide = AddCommand(Menu::Help, t::kGuideItem, kGuideCommand, "guideAction", false);
    guide->setShortcut(QKeySequence(Qt::Key_F1));
    guide->setShortcutContext(Qt::WindowShortcut);
    addAction(guide);
    connect(guide, &QAction::triggered, this, &CTavik_SetupDlg::OnGuideCommand);
    // This platform has no system menu to put the about box in.
    connect(AddCommand(Menu::Help, t::kAboutItem, kAboutCommand, "aboutAction", false), &QAction::triggered,
            this, &CTavik_SetupDlg::OnAboutCommand);
    WireModemPage();
    connect(link_, &LinkCommands::startupFinished, this, &CTavik_SetupDlg::startupFinished);
    connect(link_, &LinkCommands::startDialogOpened, this, &CTavik_SetupDlg::startDialogOpened);
}

void CTavik_SetupDlg::WireModemPage() {
    // The Modem page asks for a password change through the profile's room, which tells it which
    // password is in force; its button talks to the modem.
    connect(modemPage_, &CTab1_Main::passwordChangeRequested, profiles_,
            &ProfileCommands::RequestPasswordChange);
    connect(profiles_, &ProfileCommands::passwordStateChanged, modemPage_, &CTab1_Main::SetPasswordState);
    connect(profiles_, &ProfileCommands::passwordStateChanged, this, &CTavik_SetupDlg::passwordStateChanged);
    if (auto* passwordButton = modemPage_->findChild<QPushButton*>(QStringLiteral("passwordButton"))) {
        AddModemControl(passwordButton);
        // Only with a modem that answers, and never for a password nobody here knows (the modem refuses
        // the change).
        SetAvailable(passwordButton, false);
        connect(profiles_, &ProfileCommands::passwordLocked, this, [this](bool locked) {
            if (locked)
                modemPage_->ShowPasswordLocked();
        });
        connect(profiles_, &ProfileCommands::passwordChangeAvailable, this,
                [this, passwordButton](bool available) { SetAvailable(passwordButton, available); });
    }
}

QAction* CTavik_SetupDlg::AddCommand(Menu menu, const char* text, int id, const char* name, bool needsModem) {
    QAction* action = menus_[std::size_t(menu)]->addAction(T(text));
    action->setObjectName(QLatin1String(name));
    action->setProperty(kControlIdProperty, id);
    actions_.push_back(action);
    if (needsModem)
        AddModemControl(action);
    return action;
}

void CTavik_SetupDlg::AddButton(QWidget* button, Side side, bool needsModem) {
    button->setParent(this);
    if (side == Side::Left)
        buttonRow_->insertWidget(leftButtons_++, button);
    else
        buttonRow_->addWidget(button);
    if (needsModem)
        AddModemControl(button);
}

void CTavik_SetupDlg::AddModemControl(QObject* control) {
    gates_.push_back({control, true});
    ApplyGate(gates_.back());
}

void CTavik_SetupDlg::SetAvailable(QObject* control, bool available) {
    for (Gate& gate : gates_) {
        if (gate.control == control) {
            gate.available = available;
            ApplyGate(gate);
            return;
        }
    }
}

void CTavik_SetupDlg::ApplyGate(const Gate& gate) {
    const bool enabled = gate.available && !worker_->Busy();
    if (auto* widget = qobject_cast<QWidget*>(gate.control.data()))
        widget->setEnabled(enabled);
    else if (auto* action = qobject_cast<QAction*>(gate.control.data()))
        action->setEnabled(enabled);
}

void CTavik_SetupDlg::OnBusyChanged(bool busy) {
    for (const Gate& gate : gates_)
        ApplyGate(gate);
    if (busy != waitCursor_) {
        waitCursor_ = busy;
        if (busy)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    }
}

void CTavik_SetupDlg::AddPage(Tab tab, QWidget* page) {
    // The technician's tab stands after the window's tabs, and only in service mode.
    if (tab == Tab::Calibration) {
        AddPage(page, T(t::kTabCalibration), true);
        return;
    }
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
    // The Air page follows the Calibration page's working frequency and power level.
    if (airPage_) {
        if (auto* link = dynamic_cast<CalibrationLink*>(page))
            airPage_->SetCalibrationLink(link);
        else if (dynamic_cast<CalibrationLink*>(old))
            airPage_->SetCalibrationLink(nullptr);
    }
    old->deleteLater();
}

void CTavik_SetupDlg::ShowHardwareInfo(const AnswerSet& answers) {
    for (QWidget* page : AllPages()) {
        if (auto* view = dynamic_cast<HardwareInfoView*>(page))
            view->ShowHardwareInfo(answers);
    }
    emit hardwareInfoShown(answers);
}

void CTavik_SetupDlg::WatchHardwareInfo(QObject* context,
                                        std::function<void(const AnswerSet& answers)> shown) {
    connect(this, &CTavik_SetupDlg::hardwareInfoShown, context,
            [shown = std::move(shown)](const AnswerSet& answers) { shown(answers); });
}

void CTavik_SetupDlg::SetRemoteMode(bool remote) {
    if (remote == remoteMode_)
        return;
    remoteMode_ = remote;
    emit remoteModeChanged(remote);
}

void CTavik_SetupDlg::WatchRemoteMode(QObject* context, std::function<void(bool remote)> changed) {
    connect(this, &CTavik_SetupDlg::remoteModeChanged, context,
            [changed = std::move(changed)](bool remote) { changed(remote); });
}

void CTavik_SetupDlg::AddPage(QWidget* page, const QString& caption, bool serviceOnly) {
    page->setParent(tabs_);
    page->hide();
    roomPages_.push_back({page, caption, serviceOnly});
    // The Air page keeps the page's working frequency and power level in step while both exist.
    if (auto* link = dynamic_cast<CalibrationLink*>(page); link && airPage_) {
        airPage_->SetCalibrationLink(link);
        QPointer<CTab3_Air> air(airPage_);
        connect(page, &QObject::destroyed, air, [air] {
            if (air)
                air->SetCalibrationLink(nullptr);
        });
    }
    if (!serviceOnly || serviceMode_)
        tabs_->addTab(page, caption);
}

void CTavik_SetupDlg::WatchServiceMode(QObject* context, std::function<void(bool on)> changed) {
    connect(this, &CTavik_SetupDlg::serviceModeChanged, context,
            [changed = std::move(changed)](bool on) { changed(on); });
}

void CTavik_SetupDlg::SetServiceMode(bool on) {
    const bool changed = on != serviceMode_;
    serviceMode_ = on;
    // Said in the title: the status bar's parts keep their widths.
    setWindowTitle(on ? T(t::kServiceTitleFormat).arg(T(t::kMainCaption)) : T(t::kMainCaption));
    for (const RoomPage& room : roomPages_) {
        if (!room.page || !room.serviceOnly)
            continue;
        const int index = tabs_->indexOf(room.page);
        if (on && index < 0)
            tabs_->addTab(room.page, room.caption);
        else if (!on && index >= 0)
            tabs_->removeTab(index);
        if (!on)
            room.page->hide();
    }
    OnTabChanged(tabs_->currentIndex());
    if (changed)
        emit serviceModeChanged(on);
}

std::vector<QWidget*> CTavik_SetupDlg::AllPages() const {
    std::vector<QWidget*> pages = tabPages_;
    for (const RoomPage& room : roomPages_) {
        if (room.page)
            pages.push_back(room.page);
    }
    return pages;
}

std::vector<ProfilePage*> CTavik_SetupDlg::ProfilePages() const {
    std::vector<ProfilePage*> pages;
    for (QWidget* w : AllPages()) {
        if (auto* page = qobject_cast<ProfilePage*>(w))
            pages.push_back(page);
    }
    return pages;
}

void CTavik_SetupDlg::ShowProfile(const Profile& profile) {
    profile_ = profile;
    for (ProfilePage* page : ProfilePages())
        page->LoadProfile(profile_);
    emit profileShown();
}

bool CTavik_SetupDlg::CollectProfile(Profile& record) {
    // Modem, Air, Port in tab order, stopping at the first invalid value; a page that stores only while
    // its tab is selected keeps out otherwise, and the record keeps the modem's values there.
    profile_ = record;
    bool valid = true;
    for (ProfilePage* page : ProfilePages()) {
        if (page->StoresOnlyWhileSelected() && tabs_->currentWidget() != page)
            continue;
        if (!page->StoreProfile(profile_)) {
            valid = false;
            break;
        }
    }
    record = profile_;
    return valid;
}

CStartDialog* CTavik_SetupDlg::StartDialog() const {
    return link_->StartDialog();
}

bool CTavik_SetupDlg::StartupRunning() const {
    return link_->StartupRunning();
}

bool CTavik_SetupDlg::MonitorRunning() const {
    return worker_->MonitorRunning();
}

bool CTavik_SetupDlg::Busy() const {
    return worker_->Busy();
}

QAction* CTavik_SetupDlg::Action(int command) const {
    for (QAction* a : actions_) {
        if (a->property(kControlIdProperty).toInt() == command)
            return a;
    }
    return nullptr;
}

QString CTavik_SetupDlg::StatusText(Status part) const {
    return statusBar_->PartText(part);
}

void CTavik_SetupDlg::RunRemoteJob(QWidget* owner, RemoteJob job) {
    RunWithProgress(*worker_, owner, std::move(job));
}

void CTavik_SetupDlg::SetStatus(Status part, const QString& text) {
    statusBar_->SetPart(part, text);
}

void CTavik_SetupDlg::Initialise() {
    tabs_->setCurrentIndex(int(Tab::Modem));
    profiles_->ShowPasswordState();
    controllers_->Load();
    const PortNames names = LoadSettings();
    // Read before the worker's first change; the post below hands it over.
    if (backups_)
        backups_->SetKept(BackupsKept(settings_));
    worker_->Post([resends = ResendCount(settings_)](ModemSession& session) { session.SetResends(resends); },
                  [] {});
    if (!OpenProfileFile(QString::fromStdString(settings_.lastProfile))) {
        // No message: a first start or a deleted file simply shows the default profile.
        Profile fresh = profile_;
        SetDefaultProfile(fresh, 0, kDefaultFreqCode, kDefaultFreqCode);
        // No filter is in use until a modem or a file says otherwise.
        ResetFilters(fresh);
        ShowProfile(fresh);
        profiles_->NoteDefault();
    }
    link_->Start(names);
}

PortNames CTavik_SetupDlg::LoadSettings() {
    const std::string folder = env_.programFolder;
    // A settings file that cannot be read is set aside before anything is saved over it, and the operator
    // hears once where it went.
    SettingsLoad load =
        LoadSettingsForUpdate(folder + "/" + kSettingsFileName, folder + "/" + kDefaultFirmwareFileName);
    settings_ = std::move(load.settings);
    settingsReadOnly_ = load.readOnly;
    if (!load.notice.empty())
        person_->ShowMessage(TFill(load.notice.format, load.notice.values).toStdString(), "",
                             MessageIcon::Warning);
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
    return names;
}

bool CTavik_SetupDlg::DeviceExists(const std::string& path) const {
    if (env_.deviceExists)
        return env_.deviceExists(path);
    return PathExists(path);
}

void CTavik_SetupDlg::SaveSettings() {
    // The port number is the one read at start until the operator chooses another: a save before the
    // port is opened, or with a device given by path, keeps the choice of the last session.
    if (settingsReadOnly_)
        return;
    (void)SaveSettingsFile(env_.programFolder + "/" + kSettingsFileName, settings_);
}

void CTavik_SetupDlg::OnTabChanged(int index) {
    profiles_->ShowButtons(index != int(Tab::Identification) || serviceMode_);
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

void CTavik_SetupDlg::OnGuideCommand() {
    const QStringList folders = env_.guideFolders.isEmpty() ? GuideFolders() : env_.guideFolders;
    const QString file = GuideFile(CurrentLanguage(), folders);
    if (file.isEmpty()) {
        const QString text = T(t::kGuideMissingFormat).arg(folders.join(QLatin1Char('\n')));
        person_->ShowMessage(text.toStdString(), "", MessageIcon::Error);
        return;
    }
    const QUrl url = QUrl::fromLocalFile(file);
    const bool opened = env_.openGuide ? env_.openGuide(url) : QDesktopServices::openUrl(url);
    if (!opened) {
        const QString text = T(t::kGuideNotOpenedFormat).arg(file);
        person_->ShowMessage(text.toStdString(), "", MessageIcon::Error);
    }
}

void CTavik_SetupDlg::OnAboutCommand() {
    CAboutDlg about(this);
    about.exec();
}

void CTavik_SetupDlg::Shutdown() {
    if (shutDown_)
        return;
    shutDown_ = true;
    // The start dialog's search ends at its next pause; the worker gives up whatever else it was doing
    // (a question it waits on included) and its thread ends before anything it talks to goes.
    link_->GiveUpSearch();
    worker_->Stop();
    delete link_->StartDialog();
    if (waitCursor_) {
        waitCursor_ = false;
        QApplication::restoreOverrideCursor();
    }
}

void CTavik_SetupDlg::done(int result) {
    Shutdown();
    QDialog::done(result);
}

}  // namespace tavik::gui
