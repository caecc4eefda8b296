// Start-up of the configurator against a modem on a serial line: from process start to the main window
// drawn on the screen, and to the modem's profile drawn in its pages.
//
//   bench_gui_startup PTY PASSWORD [RUNS]
//
// Each run is a fresh process (fork and exec of this program), so loading the libraries and creating
// the application count, as they do for the operator. The child builds the window exactly as
// tavik-setup does (settings folder, POSIX serial device opened by path, Initialise, exec) with one
// difference: the login's password prompt is answered at once by a stand-in for the operator, so that
// the operator's typing is not measured. When the prompt came is reported too.
//
// Times are CLOCK_MONOTONIC, taken by the parent just before fork and by the child at the first paint
// of the window and at the first paint after the modem's profile went into the pages.

#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/CountingDevice.h"
#include "core/data/ProgramFolder.h"
#include "core/transport/Operator.h"
#include "core/transport/PosixSerialDevice.h"
#include "gui/app/CTavik_SetupDlg.h"

namespace {

using namespace tavik;
using bench::CountingDevice;

int64_t MonotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
}

long ResidentKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return -1;
}

// Types the password the moment it is asked for; any message box would mean the start-up went wrong.
class QuickOperator final : public Operator {
  public:
    explicit QuickOperator(std::string password) : password_(std::move(password)) {}
    std::atomic<int64_t> askedNs{0};
    std::atomic<int> messages{0};

    void ShowMessage(std::string_view text, std::string_view, MessageIcon, MessageOwner) override {
        ++messages;
        std::fprintf(stderr, "bench_gui_startup: message: %.*s\n", int(text.size()), text.data());
    }
    std::optional<std::string> AskPassword(std::string_view) override {
        int64_t expected = 0;
        askedNs.compare_exchange_strong(expected, MonotonicNs());
        return password_;
    }
    bool AskYesNo(std::string_view, std::string_view, MessageIcon) override { return false; }

  private:
    std::string password_;
};

// Notes the first paint of the window and the first paint of it or its pages after the profile read
// from the modem was shown.
class PaintWatch final : public QObject {
  public:
    explicit PaintWatch(QWidget& window) : window_(window) {}
    int64_t windowNs = 0;
    int64_t profileNs = 0;
    bool profileLoaded = false;
    std::function<void()> bothSeen;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->window() == &window_) {
            if (windowNs == 0)
                windowNs = MonotonicNs();
            if (profileLoaded && profileNs == 0) {
                profileNs = MonotonicNs();
                if (bothSeen)
                    QTimer::singleShot(0, bothSeen);
            }
        }
        return false;
    }

  private:
    QWidget& window_;
};

int Child(int argc, char** argv, const std::string& pty, const std::string& password, int64_t startNs) {
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const std::optional<ProgramFolder> folder = ProgramFolder::OpenAt(dir.path().toStdString());
    if (!folder) {
        std::fprintf(stderr, "bench_gui_startup: no settings folder\n");
        return 1;
    }
    PosixSerialDevice serial;
    CountingDevice device(serial);
    QuickOperator person(password);
    gui::SetupEnvironment environment;
    environment.device = &device;
    environment.person = &person;
    environment.programFolder = folder->Path();
    environment.devicePath = pty;

    gui::CTavik_SetupDlg window(environment);
    PaintWatch watch(window);
    app.installEventFilter(&watch);
    bool initialised = false;
    long writtenAtProfile = 0, readAtProfile = 0;
    // The profile shown during Initialise is the fallback one; the modem's comes later.
    QObject::connect(&window, &gui::CTavik_SetupDlg::profileShown, [&] {
        if (!initialised || watch.profileLoaded)
            return;
        watch.profileLoaded = true;
        writtenAtProfile = device.written;
        readAtProfile = device.read;
        window.update();
    });
    long rss = -1;
    watch.bothSeen = [&] {
        rss = ResidentKb();
        window.done(QDialog::Accepted);
    };
    // A modem that never answers must not hang the benchmark.
    QTimer::singleShot(10000, &window, [&] { window.done(QDialog::Rejected); });
    window.Initialise();
    initialised = true;
    window.exec();

    if (watch.windowNs == 0 || watch.profileNs == 0) {
        std::fprintf(stderr, "bench_gui_startup: the %s was never shown\n",
                     watch.windowNs == 0 ? "window" : "modem's profile");
        return 1;
    }
    const int64_t asked = person.askedNs.load();
    std::printf("%.3f %.3f %.3f %ld %ld %ld %d\n", double(watch.windowNs - startNs) / 1e6,
                double(watch.profileNs - startNs) / 1e6, asked ? double(asked - startNs) / 1e6 : -1.0,
                writtenAtProfile, readAtProfile, rss, person.messages.load());
    return 0;
}

struct Run {
    double windowMs, profileMs, askedMs;
    long written, read, rssKb;
    int messages;
};

std::optional<Run> OneRun(const char* self, const std::string& pty, const std::string& password) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return std::nullopt;
    const std::string start = std::to_string(MonotonicNs());
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(pipeFds[1], STDOUT_FILENO);
        close(pipeFds[0]);
        close(pipeFds[1]);
        execl(self, self, "--child", pty.c_str(), password.c_str(), start.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipeFds[1]);
    std::string out;
    char buffer[256];
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        out.append(buffer, std::size_t(n));
    close(pipeFds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    Run run{};
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
        std::sscanf(out.c_str(), "%lf %lf %lf %ld %ld %ld %d", &run.windowMs, &run.profileMs, &run.askedMs,
                    &run.written, &run.read, &run.rssKb, &run.messages) != 7)
        return std::nullopt;
    return run;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::string(argv[1]) == "--child") {
        // Qt wants its own copy of the arguments; only the program name is passed on.
        int qtArgc = 1;
        return Child(qtArgc, argv, argv[2], argv[3], std::strtoll(argv[4], nullptr, 10));
    }
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_gui_startup PTY PASSWORD [RUNS]\n");
        return 2;
    }
    const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
    constexpr double kCharsPerSecond = 6400;  // 57600 baud, 9 bits a character
    constexpr double kWindowTargetMs = 500;
    constexpr double kProfileOverFloorTargetMs = 300;

    std::vector<double> window, profile, asked, floorMs, rss;
    std::printf("%-4s %10s %10s %10s %8s %8s %10s %10s\n", "run", "window ms", "profile ms", "asked ms",
                "chars>", "chars<", "floor ms", "VmRSS kB");
    for (int i = 0; i < runs; ++i) {
        const std::optional<Run> run = OneRun(argv[0], argv[1], argv[2]);
        if (!run) {
            std::fprintf(stderr, "bench_gui_startup: run %d failed\n", i + 1);
            return 1;
        }
        const double floor = double(run->written + run->read) / kCharsPerSecond * 1000;
        std::printf("%-4d %10.1f %10.1f %10.1f %8ld %8ld %10.1f %10ld%s\n", i + 1, run->windowMs,
                    run->profileMs, run->askedMs, run->written, run->read, floor, run->rssKb,
                    run->messages ? "  (message boxes were asked for)" : "");
        window.push_back(run->windowMs);
        profile.push_back(run->profileMs);
        asked.push_back(run->askedMs);
        floorMs.push_back(floor);
        rss.push_back(double(run->rssKb));
    }
    const double w = Median(window), p = Median(profile), f = Median(floorMs);
    std::printf("median of %d: window shown %.1f ms (target <= %.0f ms, ratio %.2f)\n", runs, w,
                kWindowTargetMs, w / kWindowTargetMs);
    std::printf(
        "median of %d: profile shown %.1f ms, wire-time floor %.1f ms, over the floor %.1f ms "
        "(target <= %.0f ms, ratio %.2f)\n",
        runs, p, f, p - f, kProfileOverFloorTargetMs, (p - f) / kProfileOverFloorTargetMs);
    std::printf(
        "median of %d: password asked at %.1f ms (answered at once; an operator's typing comes on top)\n",
        runs, Median(asked));
    std::printf("median of %d: resident memory after start %.1f MB\n", runs, Median(rss) / 1024);
    return 0;
}
