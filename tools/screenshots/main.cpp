// tavik-screenshots: draws the configurator's main window, its dialogs and its pages into PNG files
// for the README, without a display (QT_QPA_PLATFORM=offscreen) and without a modem: every window that
// talks to a modem is built over the simulator in this process, on a virtual clock.
//
//   tavik-screenshots [DIR]        (default: docs/screenshots)

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPixmap>
#include <QTemporaryDir>
#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/data/ProfileBackups.h"
#include "core/transport/Clock.h"
#include "core/transport/Operator.h"
#include "core/transport/PortNames.h"
#include "core/transport/SerialTexts.h"
#include "gui/access/CPassChangeDlg.h"
#include "gui/access/CPassDlg.h"
#include "gui/app/AppTexts.h"
#include "gui/app/CAboutDlg.h"
#include "gui/app/CComDlg.h"
#include "gui/app/CRestoreBackupDlg.h"
#include "gui/app/CStartDialog.h"
#include "gui/app/CTavik_Setup.h"
#include "gui/app/CTavik_SetupDlg.h"
#include "gui/pages/CFilterDlg.h"
#include "gui/pages/CTab1_Main.h"
#include "gui/pages/CTab2_Com.h"
#include "gui/pages/CTab3_Air.h"
#include "gui/pages/ProfilePage.h"
#include "sim/ModemLine.h"
#include "sim/SimSerialDevice.h"

namespace {

using namespace tavik;
using tavik::gui::CTavik_SetupDlg;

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

// A main window over its own simulated modem. The link monitor polls once and then rests until the
// window closes, so the picture does not change while it is taken.
struct SimulatedWindow {
    explicit SimulatedWindow(bool silentModem) : line(sim::ModemSetup{}), device(line, clock) {
        if (silentModem) {
            sim::LineFaults faults;
            faults.silentAfter = 0;
            line.SetFaults(faults);
        }
        gui::SetupEnvironment environment;
        environment.device = &device;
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
    NobodyThere nobody;
    std::unique_ptr<CTavik_SetupDlg> window;
    bool started = false;
    std::atomic<int> polls{0};
};

class Shooter {
  public:
    explicit Shooter(QString dir) : dir_(std::move(dir)) {}

    // Shows a top-level widget at its natural size, lets it lay itself out and saves what it draws.
    void Shoot(QWidget& widget, const char* name) {
        widget.show();
        widget.adjustSize();
        Settle();
        Save(widget.grab(), name);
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
    shooter.Save(window.grab(), "main-window");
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
    shooter.Save(dialog->grab(), "start-dialog");
    dialog->reject();
    WaitFor([&] { return sim.started; });
    window.done(QDialog::Accepted);
}

int Run(const QString& dir) {
    if (!QDir().mkpath(dir)) {
        std::fprintf(stderr, "tavik-screenshots: cannot create %s\n", qPrintable(dir));
        return 1;
    }
    Shooter shooter(dir);
    ShootMainWindow(shooter);
    ShootStartDialog(shooter);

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
        dialog.SetCaption(QString::fromUtf8(serial_text::kAuthCaption));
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
        gui::CFilterDlg dialog(profile);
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
    tavik::gui::CTavik_Setup::InstallToolkitTranslations();
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("docs/screenshots");
    return Run(dir);
}
