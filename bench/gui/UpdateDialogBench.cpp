// A whole firmware update through the update dialog, as the operator runs it: the dialog over the link
// worker, the POSIX serial device on the simulator's pseudo-terminal, "Обновить ПО" pressed and the
// time taken until the modem holds every block (the progress bar at 100). The characters that cross the
// line meanwhile are counted each way.
//
//   bench_update_dialog PTY IMAGE
//
// Prints "transfer_s written_chars read_chars" on success. A pseudo-terminal has no baud rate: the
// simulator paces what it sends, our requests arrive at once; bench/firmware-update/run adds the
// requests' wire time back for the figure of a real line, as it does for tavikctl.

#include <QApplication>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <string>

#include "common/CountingDevice.h"
#include "core/transport/Operator.h"
#include "core/transport/PosixSerialDevice.h"
#include "gui/controls/ControlTag.h"
#include "gui/link/LinkWorker.h"
#include "gui/service/CUpdatePODlg.h"

namespace {

using namespace tavik;
using Steady = std::chrono::steady_clock;

// Nobody to ask: the simulator needs no password. Messages are noted, the success among them.
class QuietOperator final : public Operator {
  public:
    std::string last;
    void ShowMessage(std::string_view text, std::string_view, MessageIcon, MessageOwner) override {
        last = std::string(text);
    }
    std::optional<std::string> AskPassword(std::string_view) override { return std::nullopt; }
    bool AskYesNo(std::string_view, std::string_view, MessageIcon) override { return false; }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: bench_update_dialog PTY IMAGE\n");
        return 2;
    }
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    PosixSerialDevice serial;
    bench::CountingDevice device(serial);
    QuietOperator person;
    gui::LinkWorker::Environment environment;
    environment.device = &device;
    environment.person = &person;
    gui::LinkWorker worker(environment);
    bool opened = false;
    const std::string pty = argv[1];
    worker.Post([pty](ModemSession& session) { return session.OpenDevice(pty).opened; },
                [&](bool ok) { opened = ok; });

    gui::CUpdatePODlg dialog(gui::CUpdatePODlg::Way::Local, worker, person, QString::fromLocal8Bit(argv[2]));
    auto* bar = gui::FindControlAs<QProgressBar>(&dialog, gui::CUpdatePODlg::kProgressId);
    auto* update = gui::FindControlAs<QPushButton>(&dialog, gui::CUpdatePODlg::kUpdateId);
    Steady::time_point started, transferred;
    long writtenAtStart = 0, readAtStart = 0, written = 0, read = 0;
    bool pressed = false, complete = false;
    QObject::connect(bar, &QProgressBar::valueChanged, [&](int percent) {
        if (percent == 100 && !complete) {
            complete = true;
            transferred = Steady::now();
            written = device.written - writtenAtStart;
            read = device.read - readAtStart;
        }
    });
    // The first poll of the open dialog over, the operator presses the button.
    QTimer press;
    press.setInterval(10);
    QObject::connect(&press, &QTimer::timeout, [&] {
        if (pressed || !opened || dialog.JobInFlight() || !update->isEnabled())
            return;
        pressed = true;
        press.stop();
        writtenAtStart = device.written;
        readAtStart = device.read;
        started = Steady::now();
        update->click();
    });
    QObject::connect(&dialog, &gui::CUpdatePODlg::stateChanged, [&](gui::CUpdatePODlg::State state) {
        // Back to idle after the restart's confirmation: the update is over.
        if (state == gui::CUpdatePODlg::State::Idle && complete)
            app.quit();
    });
    QTimer::singleShot(180000, &app, [&] { app.exit(1); });
    dialog.show();
    dialog.Start();
    press.start();
    const int code = app.exec();
    worker.Stop();
    if (code != 0 || !complete || person.last != "Обновление ПО выполнено успешно.") {
        std::fprintf(stderr, "bench_update_dialog: the update did not complete (%s)\n", person.last.c_str());
        return 1;
    }
    std::printf("%.3f %ld %ld\n", std::chrono::duration<double>(transferred - started).count(), written,
                read);
    return 0;
}
