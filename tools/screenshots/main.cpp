// tavik-screenshots: draws the configurator's main window, its dialogs and its pages into PNG files
// for the README, without a display (QT_QPA_PLATFORM=offscreen) and without a modem: every window that
// talks to a modem is built over the simulator in this process, on a virtual clock.
//
//   tavik-screenshots [DIR]        (default: docs/screenshots)

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "core/access/ControllerList.h"
#include "core/data/ProfileBackups.h"
#include "core/protocol/Cp1251.h"
#include "core/protocol/Crc.h"
#include "core/protocol/Md5.h"
#include "core/session/StringCache.h"
#include "core/transport/Clock.h"
#include "core/transport/ForwardingDevice.h"
#include "core/transport/Operator.h"
#include "core/transport/PortNames.h"
#include "core/transport/SerialTexts.h"
#include "gui/access/CIDListAddDlg.h"
#include "gui/access/CIDListDlg.h"
#include "gui/access/CIDListPassDlg.h"
#include "gui/access/CPassChangeDlg.h"
#include "gui/access/CPassDlg.h"
#include "gui/app/AppTexts.h"
#include "gui/app/CAboutDlg.h"
#include "gui/app/CComDlg.h"
#include "gui/app/CRestoreBackupDlg.h"
#include "gui/app/CStartDialog.h"
#include "gui/app/CTavik_Setup.h"
#include "gui/app/CTavik_SetupDlg.h"
#include "gui/controls/ControlTag.h"
#include "gui/controls/UiText.h"
#include "gui/network/CNetworkDlg.h"
#include "gui/pages/CFilterDlg.h"
#include "gui/pages/CTab1_Main.h"
#include "gui/pages/CTab2_Com.h"
#include "gui/pages/CTab3_Air.h"
#include "gui/pages/ProfilePage.h"
#include "gui/remote/CRemoteConfigNewDlg.h"
#include "gui/remote/CRemoteInfoDlg.h"
#include "gui/remote/RemoteCommands.h"
#include "gui/service/CHistoryDlg.h"
#include "gui/service/CTab5_Adv.h"
#include "gui/service/CTestModeDlg.h"
#include "gui/service/CUpdatePODlg.h"
#include "gui/service/CalibrationCommands.h"
#include "gui/service/ServiceCommands.h"
#include "sim/ModemLine.h"
#include "sim/SimSerialDevice.h"

namespace {

using namespace tavik;
using tavik::gui::CTavik_SetupDlg;

// A room of the window, which keeps its rooms as its children.
template <class R>
R& Room(CTavik_SetupDlg& window) {
    return *window.findChild<R*>(QString(), Qt::FindDirectChildrenOnly);
}

// Nobody sits in front of the pictures: boxes are not shown, nothing is typed.
class NobodyThere final : public Operator {
  public:
    void ShowMessage(std::string_view, std::string_view, MessageIcon, MessageOwner) override {}
    std::optional<std::string> AskPassword(std::string_view) override { return std::nullopt; }
    bool AskYesNo(std::string_view, std::string_view, MessageIcon) override { return false; }
};

// Processes events until done() holds or the time is up.
bool WaitFor(const std::function<bool()>& done, int timeoutMs = 5000) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

void Settle(int ms = 100) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// The line between the window and its simulated modem, which can stop what the window sends until it
// is let go: a transfer is photographed while it runs.
class PausableLine final : public ForwardingDevice {
  public:
    using ForwardingDevice::ForwardingDevice;
    long Write(const char* data, std::size_t count) override {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] { return !paused_; });
        lock.unlock();
        return ForwardingDevice::Write(data, count);
    }
    void Pause(bool paused) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            paused_ = paused;
        }
        changed_.notify_all();
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool paused_ = false;
};

sim::ModemSetup BusyModem() {
    sim::ModemSetup setup;
    setup.journalRate = 20;  // the air around it is busy: its journal is full of frames
    return setup;
}

// A main window over its own simulated modem. The link monitor polls once and then rests until the
// window closes, so the picture does not change while it is taken.
struct SimulatedWindow {
    explicit SimulatedWindow(bool silentModem, const sim::ModemSetup& setup = sim::ModemSetup{})
        : line(setup), device(line, clock), pausable(device) {
        if (silentModem) {
            sim::LineFaults faults;
            faults.silentAfter = 0;
            line.SetFaults(faults);
        }
        gui::SetupEnvironment environment;
        environment.device = &pausable;
        environment.clock = &clock;
        environment.person = &nobody;
        environment.programFolder = folder.path().toStdString();
        environment.findAdapters = false;
        environment.monitorWait = [this](WakeEvent& stop, int64_t) {
            ++polls;
            return stop.WaitFor(3600000);
        };
        window = std::make_unique<CTavik_SetupDlg>(environment);
        QObject::connect(window.get(), &CTavik_SetupDlg::startupFinished, [this] { started = true; });
    }
    Profile ModemProfile() {
        return line.Locked([](sim::AirNetwork& air) { return air.Local().profile; });
    }

    QTemporaryDir folder;
    VirtualClock clock;
    sim::ModemLine line;
    sim::SimSerialDevice device;
    PausableLine pausable;
    NobodyThere nobody;
    std::unique_ptr<CTavik_SetupDlg> window;
    bool started = false;
    std::atomic<int> polls{0};
};

// The data this program puts into the modems and the controller list: the operators' own words, which the
// interface's language never changes.
const char* const kOperatorsWords[] = {"Мачта 1", "Насосная", "Диспетчерская", "выходной каскад заменен"};

// Every text a widget and its visible children show: captions, labels, buttons, group titles, tab texts,
// list items, menus, headers, items of trees and tables, and tooltips.
void CollectTexts(QWidget& top, QStringList& out) {
    const auto add = [&out](const QString& text) {
        if (!text.isEmpty())
            out << text;
    };
    const auto addModel = [&add](const QAbstractItemModel* model) {
        if (!model)
            return;
        for (int c = 0; c < model->columnCount(); ++c)
            add(model->headerData(c, Qt::Horizontal).toString());
        for (int r = 0; r < model->rowCount(); ++r)
            for (int c = 0; c < model->columnCount(); ++c)
                add(model->index(r, c).data().toString());
    };
    std::function<void(const QList<QAction*>&)> addActions = [&](const QList<QAction*>& actions) {
        for (QAction* action : actions) {
            add(action->text());
            if (action->menu())
                addActions(action->menu()->actions());
        }
    };
    add(top.windowTitle());
    QList<QWidget*> widgets = top.findChildren<QWidget*>();
    widgets.prepend(&top);
    for (QWidget* w : widgets) {
        if (w != &top && !w->isVisibleTo(&top))
            continue;
        add(w->toolTip());
        if (auto* label = qobject_cast<QLabel*>(w))
            add(label->text());
        else if (auto* button = qobject_cast<QAbstractButton*>(w))
            add(button->text());
        else if (auto* group = qobject_cast<QGroupBox*>(w))
            add(group->title());
        else if (auto* tabs = qobject_cast<QTabBar*>(w))
            for (int i = 0; i < tabs->count(); ++i)
                add(tabs->tabText(i));
        else if (auto* box = qobject_cast<QComboBox*>(w))
            for (int i = 0; i < box->count(); ++i)
                add(box->itemText(i));
        else if (auto* bar = qobject_cast<QMenuBar*>(w))
            addActions(bar->actions());
        else if (auto* view = qobject_cast<QAbstractItemView*>(w))
            addModel(view->model());
        else if (auto* edit = qobject_cast<QLineEdit*>(w))
            add(edit->placeholderText());
    }
}

// The texts of top that are still in Russian, less the operators' own words.
QStringList Untranslated(QWidget& top) {
    static const QRegularExpression cyrillic(QStringLiteral("[\\x{0400}-\\x{04FF}]"));
    QStringList texts, left;
    CollectTexts(top, texts);
    for (const QString& text : texts) {
        bool words = false;
        for (const char* w : kOperatorsWords)
            words = words || text.contains(QString::fromUtf8(w));
        if (!words && text.contains(cyrillic) && !left.contains(text))
            left << text;
    }
    return left;
}

class Shooter {
  public:
    explicit Shooter(QString dir, bool checkTexts = false) : dir_(std::move(dir)), checkTexts_(checkTexts) {}

    // Shows a top-level widget at its natural size, lets it lay itself out and saves what it draws. When
    // the texts are checked, any Russian text left in a translated interface is a failure.
    void Shoot(QWidget& widget, const char* name) {
        widget.show();
        widget.adjustSize();
        Settle();
        Grab(widget, name);
    }
    // Saves what a widget on show draws now.
    void Grab(QWidget& widget, const char* name) {
        Save(widget.grab(), name);
        if (!checkTexts_)
            return;
        for (const QString& text : Untranslated(widget)) {
            std::fprintf(stderr, "tavik-screenshots: %s: untranslated text \"%s\"\n", name, qPrintable(text));
            ++failures_;
        }
    }
    void Save(const QPixmap& picture, const char* name) {
        const QString path = dir_ + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png");
        if (picture.isNull() || !picture.save(path)) {
            std::fprintf(stderr, "tavik-screenshots: could not write %s\n", qPrintable(path));
            ++failures_;
            return;
        }
        std::printf("%s (%dx%d)\n", qPrintable(path), picture.width(), picture.height());
    }
    void Fail(const char* what) {
        std::fprintf(stderr, "tavik-screenshots: %s\n", what);
        ++failures_;
    }
    int Failures() const { return failures_; }

  private:
    QString dir_;
    bool checkTexts_;
    int failures_ = 0;
};

void ShootMainWindow(Shooter& shooter) {
    SimulatedWindow sim(false);
    CTavik_SetupDlg& window = *sim.window;
    window.Initialise();
    window.show();
    // The first poll's reports (profile buttons, link text) change the status bar and so the window's
    // size: the picture waits for them.
    if (!WaitFor([&] { return sim.started && sim.polls > 0; })) {
        shooter.Fail("the main window did not finish its start-up read");
        return;
    }
    // The first tab whose page shows profile fields; tabs still waiting for their page stay empty.
    for (int i = 0; i < window.Tabs()->count(); ++i) {
        if (qobject_cast<gui::ProfilePage*>(window.Tabs()->widget(i))) {
            window.Tabs()->setCurrentIndex(i);
            break;
        }
    }
    // A fixed size: the status bar widens the window a little at each of its layouts (its parts take
    // fixed shares of a width that then no longer fits them), so a window left free to grow comes out
    // at a different width in every run.
    window.setFixedSize(window.sizeHint());
    Settle(200);
    shooter.Grab(window, "main-window");
    window.done(QDialog::Accepted);
}

void ShootStartDialog(Shooter& shooter) {
    SimulatedWindow sim(true);
    CTavik_SetupDlg& window = *sim.window;
    gui::CStartDialog* dialog = nullptr;
    QObject::connect(&window, &CTavik_SetupDlg::startDialogOpened,
                     [&](gui::CStartDialog* opened) { dialog = opened; });
    window.Initialise();
    window.show();
    if (!WaitFor([&] { return dialog != nullptr; })) {
        shooter.Fail("the start dialog did not open over a silent modem");
        return;
    }
    dialog->adjustSize();
    Settle(200);
    shooter.Grab(*dialog, "start-dialog");
    dialog->reject();
    WaitFor([&] { return sim.started; });
    window.done(QDialog::Accepted);
}

// The remote modem of the pictures: on the air of the simulated local modem, with a password.
constexpr uint16_t kRemoteId = 0x0203;
constexpr char kRemotePassword[] = "mast-7";

void AddRemote(SimulatedWindow& sim) {
    sim.line.Locked([](sim::AirNetwork& air) {
        sim::ModemSetup remote;
        remote.id = kRemoteId;
        remote.password = kRemotePassword;
        remote.version = {2, 7, 1, 0};
        air.AddRemote(remote);
    });
}

// Opens the connection dialog over a started window and waits for its look at the last session.
gui::CRemoteConfigNewDlg* OpenConnectDialog(SimulatedWindow& sim, Shooter& shooter) {
    CTavik_SetupDlg& window = *sim.window;
    if (!WaitFor([&] { return sim.started && sim.polls > 0; })) {
        shooter.Fail("the main window did not finish its start-up read");
        return nullptr;
    }
    Room<gui::RemoteCommands>(window).OpenConnection(kRemoteId);
    gui::CRemoteConfigNewDlg* dialog = Room<gui::RemoteCommands>(window).ConnectDialog();
    int ends = 0;
    if (dialog)
        QObject::connect(dialog, &gui::CRemoteConfigNewDlg::jobEnded, [&] { ++ends; });
    if (!dialog || !WaitFor([&] { return ends > 0 || !Room<gui::RemoteCommands>(window).ConnectDialog(); }) ||
        !Room<gui::RemoteCommands>(window).ConnectDialog()) {
        shooter.Fail("the connection dialog did not open");
        return nullptr;
    }
    auto* none = dialog->findChild<QCheckBox*>(QStringLiteral("noPasswordCheck"));
    none->setChecked(false);
    auto* password = dialog->findChild<QLineEdit*>(QStringLiteral("passwordEdit"));
    password->setEnabled(true);
    password->setText(QString::fromLatin1(kRemotePassword));
    return dialog;
}

void ShootRemote(Shooter& shooter) {
    SimulatedWindow sim(false);
    AddRemote(sim);
    CTavik_SetupDlg& window = *sim.window;
    window.Initialise();
    window.show();
    gui::CRemoteConfigNewDlg* dialog = OpenConnectDialog(sim, shooter);
    if (!dialog)
        return;
    dialog->adjustSize();
    Settle(200);
    shooter.Grab(*dialog, "remote-connect");

    // Connecting: the fields locked and the local modem's report on the session as it comes.
    dialog->findChild<QPushButton*>(QStringLiteral("connectButton"))->click();
    emit window.Worker().remoteProgress(kRemoteId, 1, 1);
    dialog->layout()->activate();
    shooter.Grab(*dialog, "remote-connecting");
    if (!WaitFor([&] { return window.RemoteMode(); })) {
        shooter.Fail("the window did not enter remote mode");
        return;
    }
    window.setFixedSize(window.sizeHint());
    Settle(200);
    shooter.Grab(window, "main-window-remote");

    QPointer<gui::CRemoteInfoDlg> info = gui::CRemoteInfoDlg::Open(window.Worker(), &window, false);
    info->ShowProgress(kRemoteId, 1, 1);
    Settle(100);
    shooter.Grab(*info, "remote-progress");
    gui::CRemoteInfoDlg::Finish(info);
    Settle(50);
    window.done(QDialog::Accepted);
}

void ShootControllerList(Shooter& shooter) {
    QTemporaryDir folder;
    ControllerList list(folder.path().toStdString() + "/idList.ini");
    list.Load();
    list.Add(*Utf8ToCp1251("Мачта 1"), "mast-7", 0x0203);
    list.Add(*Utf8ToCp1251("Насосная"), "", 0x0204);
    list.Add(*Utf8ToCp1251("Диспетчерская"), "d1sp", 0x1A2B);
    NobodyThere nobody;
    {
        gui::CIDListDlg dialog(list, nobody);
        dialog.show();
        dialog.resize(420, 260);
        Settle();
        shooter.Grab(dialog, "controller-list");
    }
    {
        gui::CIDListAddDlg dialog(list, 0, nobody);
        shooter.Shoot(dialog, "controller-edit");
    }
    {
        gui::CIDListPassDlg dialog(false, nobody);
        shooter.Shoot(dialog, "controller-list-password");
    }
}

// A well-formed firmware image of n body blocks (version 1.09) in the window's folder.
QString WriteImage(const SimulatedWindow& sim, uint32_t n) {
    std::vector<uint8_t> img(64 + std::size_t(n) * 64);
    img[0] = uint8_t(n);
    img[1] = uint8_t(n >> 8);
    for (std::size_t i = 64; i < img.size(); ++i)
        img[i] = uint8_t(i * 13 + i / 64);
    Md5Digest(img.data() + 64, std::size_t(n) * 64, img.data() + 4);
    const uint32_t crc = Crc32IsoHdlc(img.data(), 20);
    for (int i = 0; i < 4; ++i)
        img[std::size_t(20 + i)] = uint8_t(crc >> (8 * i));
    img[27] = 1;
    img[26] = 9;
    img[25] = 1;
    img[24] = 0;
    const QString path = sim.folder.path() + QStringLiteral("/tvk.prg");
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(reinterpret_cast<const char*>(img.data()), qint64(img.size()));
    return path;
}

bool StartWindow(Shooter& shooter, SimulatedWindow& sim) {
    sim.window->Initialise();
    sim.window->show();
    if (!WaitFor([&] { return sim.started && sim.polls > 0; })) {
        shooter.Fail("the main window did not finish its start-up read");
        return false;
    }
    sim.window->setFixedSize(sim.window->sizeHint());
    return true;
}

// The window's Statistics and Identification tabs with what the simulated modem told them.
void ShootServicePages(Shooter& shooter) {
    SimulatedWindow sim(false);
    sim.line.Locked([](sim::AirNetwork& air) {
        sim::Modem& m = air.Local();
        const auto store = [&m](int group, const std::string& text) {
            const std::string container = *FormatContainer(*Utf8ToCp1251(text));
            for (int b = 0; b < 4; ++b)
                m.SetString(uint8_t(group << 4 | b),
                            reinterpret_cast<const uint8_t*>(container.data()) + b * 128);
        };
        store(0, "TL2-0417|12|14.05.2024|");
        store(1, "14.05.2024: выходной каскад заменен, мощность проверена на всех уровнях.");
        for (int g = 2; g <= 7; ++g)
            store(g, "");
        m.powerOnCount = 57;
        m.resetCount = 3;
        return 0;
    });
    if (!StartWindow(shooter, sim))
        return;
    CTavik_SetupDlg& window = *sim.window;
    // The modem has run for a while; a second reading brings that and the counters set above.
    sim.clock.Advance((5 * 60 + 17) * 60 * 1000);
    window.Worker().ReadHardwareInfo();
    bool ident = false, notes = false;
    QObject::connect(&Room<gui::ServiceCommands>(window), &gui::ServiceCommands::identificationShown,
                     [&] { ident = true; });
    QObject::connect(&Room<gui::ServiceCommands>(window), &gui::ServiceCommands::notesShown,
                     [&] { notes = true; });
    WaitFor([&] { return !window.Busy(); });
    Room<gui::ServiceCommands>(window).ReadIdentification();
    WaitFor([&] { return ident && !window.Busy(); });
    Room<gui::ServiceCommands>(window).ReadNotes();
    if (!WaitFor([&] { return notes && !window.Busy(); })) {
        shooter.Fail("the identification and notes were not read");
        return;
    }
    window.Tabs()->setCurrentIndex(int(gui::WindowHost::Tab::Statistics));
    Settle(200);
    shooter.Grab(window, "page-statistics");
    window.Tabs()->setCurrentIndex(int(gui::WindowHost::Tab::Identification));
    Settle(200);
    shooter.Grab(window, "page-identification");
    window.done(QDialog::Accepted);
}

// The local update dialog idle, then while it sends the image.
void ShootUpdateDialog(Shooter& shooter) {
    SimulatedWindow sim(false);
    if (!StartWindow(shooter, sim))
        return;
    CTavik_SetupDlg& window = *sim.window;
    window.WindowSettings().updateFile = WriteImage(sim, 1500).toStdString();
    Room<gui::ServiceCommands>(window).OpenUpdate();
    gui::CUpdatePODlg* dialog = Room<gui::ServiceCommands>(window).UpdateDialog();
    auto* update = dialog ? gui::FindControlAs<QPushButton>(dialog, gui::CUpdatePODlg::kUpdateId) : nullptr;
    if (!update ||
        !WaitFor([&] { return dialog->Polls() > 0 && !dialog->JobInFlight() && update->isEnabled(); })) {
        shooter.Fail("the update dialog did not load its image");
        return;
    }
    dialog->adjustSize();
    Settle(200);
    shooter.Grab(*dialog, "update-dialog");
    auto* bar = gui::FindControlAs<QProgressBar>(dialog, gui::CUpdatePODlg::kProgressId);
    // Paused once, mid-way; let go after the picture.
    const QMetaObject::Connection pause = QObject::connect(bar, &QProgressBar::valueChanged, [&](int v) {
        if (v >= 40 && v < 100)
            sim.pausable.Pause(true);
    });
    update->click();
    if (!WaitFor([&] { return bar->value() >= 40; }, 20000)) {
        shooter.Fail("the update did not get under way");
        QObject::disconnect(pause);
        sim.pausable.Pause(false);
        return;
    }
    Settle(200);
    shooter.Grab(*dialog, "update-dialog-transferring");
    QObject::disconnect(pause);
    sim.pausable.Pause(false);
    dialog->reject();
    WaitFor([&] { return Room<gui::ServiceCommands>(window).UpdateDialog() == nullptr; }, 20000);
    window.done(QDialog::Accepted);
}

// The remote update dialog sending an image to a remote modem, with the local modem's reports.
void ShootRemoteUpdateDialog(Shooter& shooter) {
    SimulatedWindow sim(false);
    sim::ModemSetup far;
    far.id = 0x0456;
    far.password = "far";
    far.version = {1, 5, 1, 0};
    sim.line.Locked([&](sim::AirNetwork& air) {
        air.AddRemote(far);
        return 0;
    });
    if (!StartWindow(shooter, sim))
        return;
    CTavik_SetupDlg& window = *sim.window;
    gui::LinkWorker& worker = window.Worker();
    worker.StopMonitor();
    bool connected = false;
    // What the remote connection does first: the target set and the remote modem's version read.
    worker.Post(
        [](ModemSession& session) {
            session.SetTarget(RemoteTarget{0x0456, "far", 3, 10});
            return session.ReadHardwareInfo().ok();
        },
        [&](bool ok) { connected = ok; });
    if (!WaitFor([&] { return connected; })) {
        shooter.Fail("the remote modem was not reached");
        return;
    }
    gui::CUpdatePODlg dialog(gui::CUpdatePODlg::Way::Remote, worker, sim.nobody, WriteImage(sim, 300),
                             &window);
    bool shown = false;
    QObject::connect(&dialog, &gui::CUpdatePODlg::imageShown, [&] { shown = true; });
    dialog.show();
    dialog.Start();
    WaitFor([&] { return shown; });
    auto* bar = gui::FindControlAs<QProgressBar>(&dialog, gui::CUpdatePODlg::kProgressId);
    const QMetaObject::Connection pause = QObject::connect(bar, &QProgressBar::valueChanged, [&](int v) {
        if (v >= 30 && v < 100)
            sim.pausable.Pause(true);
    });
    gui::FindControlAs<QPushButton>(&dialog, gui::CUpdatePODlg::kUpdateId)->click();
    if (!WaitFor([&] { return bar->value() >= 30; }, 20000)) {
        shooter.Fail("the remote update did not get under way");
        QObject::disconnect(pause);
        sim.pausable.Pause(false);
        return;
    }
    dialog.adjustSize();
    Settle(200);
    shooter.Grab(dialog, "update-remote-dialog");
    QObject::disconnect(pause);
    sim.pausable.Pause(false);
    dialog.reject();
    WaitFor([&] { return dialog.CurrentState() == gui::CUpdatePODlg::State::Closed; }, 20000);
    window.done(QDialog::Accepted);
}

// The air journal window after "Считать все" on a modem whose air is busy.
void ShootJournal(Shooter& shooter) {
    SimulatedWindow sim(false, BusyModem());
    if (!StartWindow(shooter, sim))
        return;
    CTavik_SetupDlg& window = *sim.window;
    // Some air time passes before the journal is read.
    sim.clock.Advance(60000);
    Room<gui::ServiceCommands>(window).OpenJournal();
    gui::CHistoryDlg* dialog = Room<gui::ServiceCommands>(window).JournalDialog();
    if (!dialog) {
        shooter.Fail("the journal window did not open");
        return;
    }
    bool read = false;
    QObject::connect(dialog, &gui::CHistoryDlg::readingEnded, [&] { read = true; });
    dialog->ReadAll();
    if (!WaitFor([&] { return read; })) {
        shooter.Fail("the journal was not read");
        return;
    }
    Settle(200);
    shooter.Grab(*dialog, "journal-window");
    dialog->reject();
    window.done(QDialog::Accepted);
}

// The network window after a survey of the local modem and two remote ones that hear each other: the
// station table, the map of who hears whom and one station's level over time.
void ShootNetwork(Shooter& shooter) {
    sim::ModemSetup local;
    local.journalFill = 200;
    local.hears = {{0x0321, -72, 4, -1}, {0x0555, -93, 3, -1}, {0x0777, -101, 0, -1}};
    SimulatedWindow sim(false, local);
    sim.line.Locked([](sim::AirNetwork& air) {
        sim::ModemSetup mast;
        mast.id = 0x0321;
        mast.journalFill = 200;
        mast.hears = {{0x0555, -80, 5, -1}, {0x0001, -70, 2, -1}};
        sim::ModemSetup store;
        store.id = 0x0555;
        store.journalFill = 200;
        store.hears = {{0x0321, -82, 2, 120}, {0x0001, -92, 2, -1}};
        air.AddRemote(mast);
        air.AddRemote(store);
    });
    if (!StartWindow(shooter, sim))
        return;
    CTavik_SetupDlg& window = *sim.window;
    const std::vector<gui::CNetworkDlg::Station> book = {{0x0321, QString::fromUtf8(kOperatorsWords[0]), ""},
                                                         {0x0555, QString::fromUtf8(kOperatorsWords[1]), ""}};
    auto* dialog = new gui::CNetworkDlg(window, book, &window);
    dialog->show();
    dialog->ChooseStations({0x0321, 0x0555});
    bool done = false;
    QObject::connect(dialog, &gui::CNetworkDlg::surveyDone, [&] { done = true; });
    if (!dialog->Survey() || !WaitFor([&] { return done; })) {
        shooter.Fail("the network survey did not end");
        return;
    }
    auto* tabs = dialog->findChild<QTabWidget*>();
    QTableWidget* table = dialog->Table();
    for (int r = 0; r < table->rowCount(); ++r)
        if (table->item(r, 0)->data(Qt::UserRole).toInt() == 0x0321)
            table->selectRow(r);
    Settle(200);
    shooter.Grab(*dialog, "network-stations");
    for (const auto& [index, name] : {std::pair{1, "network-map"}, std::pair{2, "network-level"}}) {
        tabs->setCurrentIndex(index);
        Settle(200);
        shooter.Grab(*dialog, name);
    }
    dialog->close();
    window.done(QDialog::Accepted);
}

// Service mode: the Calibration page in the main window after the first poll, and the test mode dialog
// idle and counting down.
void ShootServiceMode(Shooter& shooter) {
    SimulatedWindow sim(false);
    CTavik_SetupDlg& window = *sim.window;
    window.SetServiceMode(true);
    window.Initialise();
    window.show();
    if (!WaitFor([&] { return sim.started && sim.polls > 0; })) {
        shooter.Fail("the main window did not finish its start-up read");
        return;
    }
    gui::CTab5_Adv& page = Room<gui::CalibrationCommands>(window).Page();
    window.Tabs()->setCurrentWidget(&page);
    window.setFixedSize(window.sizeHint());
    Settle(200);
    shooter.Grab(window, "page-calibration");

    Room<gui::CalibrationCommands>(window).OpenTestMode();
    gui::CTestModeDlg* dialog = Room<gui::CalibrationCommands>(window).TestModeDialog();
    if (!dialog || !WaitFor([&] { return !dialog->Checking(); })) {
        shooter.Fail("the test mode dialog did not finish its presence check");
        return;
    }
    dialog->adjustSize();
    Settle(200);
    shooter.Grab(*dialog, "test-mode-dialog");
    dialog->Toggle();
    sim.clock.Advance(3000);
    dialog->CountdownTick();
    Settle(200);
    shooter.Grab(*dialog, "test-mode-countdown");
    dialog->Toggle();
    Settle(100);
    dialog->reject();
    window.done(QDialog::Accepted);
}

int Run(const QString& dir, bool checkTexts) {
    if (!QDir().mkpath(dir)) {
        std::fprintf(stderr, "tavik-screenshots: cannot create %s\n", qPrintable(dir));
        return 1;
    }
    Shooter shooter(dir, checkTexts);
    ShootMainWindow(shooter);
    ShootStartDialog(shooter);
    ShootRemote(shooter);
    ShootControllerList(shooter);
    ShootServicePages(shooter);
    ShootUpdateDialog(shooter);
    ShootRemoteUpdateDialog(shooter);
    ShootJournal(shooter);
    ShootNetwork(shooter);
    ShootServiceMode(shooter);

    {
        gui::CComDlg dialog(PortNames{}, QStringLiteral("COM1"));
        shooter.Shoot(dialog, "port-dialog");
    }
    {
        gui::CAboutDlg dialog;
        shooter.Shoot(dialog, "about");
    }
    {
        gui::CPassDlg dialog;
        dialog.SetCaption(gui::T(serial_text::kAuthCaption));
        shooter.Shoot(dialog, "password-dialog");
    }
    {
        gui::CPassChangeDlg dialog(QStringLiteral("1234"));
        shooter.Shoot(dialog, "password-change-dialog");
    }

    // The pages on their own, filled with the simulated modem's profile as the main window would.
    SimulatedWindow source(false);
    const Profile profile = source.ModemProfile();
    {
        gui::CTab1_Main page;
        page.LoadProfile(profile);
        page.SetPasswordState(QString());
        shooter.Shoot(page, "page-modem");
    }
    {
        gui::CTab3_Air page;
        page.LoadProfile(profile);
        shooter.Shoot(page, "page-air");
    }
    {
        gui::CTab2_Com page;
        page.LoadProfile(profile);
        shooter.Shoot(page, "page-port");
    }
    {
        // Two slots in use, so that the picture shows what the rows of a base station and a repeater hold.
        Profile filtered = profile;
        FilterRows rows = RowsFromProfile(filtered);
        rows[0] = FilterRow{.Id = 0x0203, .Kind = 1, .Logic = 2, .Rx = 1};
        rows[1] = FilterRow{.Id = 0x0204, .Kind = 2, .Logic = 0, .RetrMask0 = 1, .Rx = 1, .Mask = 0x05};
        RowsToProfile(rows, filtered);
        gui::CFilterDlg dialog(filtered);
        shooter.Shoot(dialog, "filters-dialog");
    }
    {
        // Three backups of the modem, each before a change of its own kind, a day apart.
        QTemporaryDir folder;
        ProfileBackups backups(folder.path().toStdString());
        std::time_t when = 1797400000;
        backups.SetWallClock([&when] { return when; });
        Profile older = profile;
        older.PacLen = 64;
        older.TXID = 0x0005;
        bool saved = bool(backups.Save(older, ChangeKind::Write, {"PacLen", "TXID"}));
        when += 86400;
        saved = saved && backups.Save(profile, ChangeKind::Password, {});
        when += 86400;
        saved = saved && backups.Save(profile, ChangeKind::Update, {});
        if (!saved)
            shooter.Fail("the backups for the restore dialog could not be saved");
        gui::CRestoreBackupDlg dialog(profile.MYID, backups.List(profile.MYID), profile);
        shooter.Shoot(dialog, "restore-backup-dialog");
    }
    return shooter.Failures() == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tavik-setup"));
    // tavik-screenshots [--lang ru|en] [--check-texts] [DIR]
    QStringList arguments = QCoreApplication::arguments().mid(1);
    tavik::gui::UiLanguage language = tavik::gui::UiLanguage::Russian;
    if (arguments.size() >= 2 && arguments[0] == QStringLiteral("--lang")) {
        const auto chosen = tavik::gui::ParseUiLanguage(arguments[1]);
        if (!chosen) {
            std::fprintf(stderr, "tavik-screenshots: --lang takes ru or en\n");
            return 2;
        }
        language = *chosen;
        arguments = arguments.mid(2);
    }
    if (!tavik::gui::CTavik_Setup::InstallLanguage(language)) {
        std::fprintf(stderr, "tavik-screenshots: the translation could not be loaded\n");
        return 1;
    }
    // With --check-texts, a text of a window or dialog left in Russian in a translated interface fails.
    const bool checkTexts = arguments.removeAll(QStringLiteral("--check-texts")) > 0;
    const QString dir = arguments.isEmpty() ? QStringLiteral("docs/screenshots") : arguments[0];
    return Run(dir, checkTexts && language != tavik::gui::UiLanguage::Russian);
}
