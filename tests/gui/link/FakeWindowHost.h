#pragma once
// A window host without the main window: a room is built on it and driven alone. It keeps what the room
// gives it (menu items, buttons, pages, status texts) where a test can look, runs the room's jobs on a
// real link worker over the in-process simulated modem (LinkRig), runs remote jobs without a progress
// window (noting whose they were), and tells the room's watchers when a test switches remote or
// service mode or shows hardware information.

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "core/data/Settings.h"
#include "gui/link/LinkRig.h"
#include "gui/link/WindowHost.h"

namespace tavik::gui::test {

class FakeWindowHost final : public WindowHost {
  public:
    explicit FakeWindowHost(const sim::ModemSetup& setup = sim::ModemSetup{}) : rig(setup) {}

    QWidget* Window() override { return &window; }
    LinkWorker& Worker() override { return *rig.worker; }
    Operator& Person() override { return rig.person; }
    Settings& WindowSettings() override { return settings; }
    void SaveSettings() override { ++saves; }
    void SetStatus(Status part, const QString& text) override { status[part] = text; }
    void RunRemoteJob(QWidget* owner, RemoteJob job) override {
        remoteOwners.push_back(owner);
        rig.worker->PostTask(std::move(job));
    }
    std::string DataFolder() const override { return folder; }
    void ShowProfile(const Profile& p) override { profile = p; }
    bool CollectProfile(Profile& record) override {
        record = profile;
        return true;
    }
    QAction* AddCommand(Menu, const char* text, int, const char* name, bool) override {
        auto* action = menu.addAction(QString::fromUtf8(text));
        action->setObjectName(QLatin1String(name));
        return action;
    }
    void AddButton(QWidget* button, Side, bool) override { button->setParent(&window); }
    void AddModemControl(QObject*) override {}
    // No job gates the controls here: a room's wish is what they show.
    void SetAvailable(QObject* control, bool available) override {
        available_[control] = available;
        if (auto* widget = qobject_cast<QWidget*>(control))
            widget->setEnabled(available);
        else if (auto* action = qobject_cast<QAction*>(control))
            action->setEnabled(available);
    }
    void AddPage(Tab tab, QWidget* page) override {
        page->setParent(&window);
        pages[tab] = page;
    }
    void AddPage(QWidget* page, const QString&, bool) override { page->setParent(&window); }
    bool RemoteMode() const override { return remote; }
    void SetRemoteMode(bool on) override {
        remote = on;
        Tell(remoteWatchers, on);
    }
    void WatchRemoteMode(QObject* context, std::function<void(bool)> changed) override {
        remoteWatchers.push_back({context, std::move(changed)});
    }
    void ShowHardwareInfo(const AnswerSet& answers) override {
        ++hardwareShown;
        Tell(hardwareWatchers, answers);
    }
    void WatchHardwareInfo(QObject* context, std::function<void(const AnswerSet&)> shown) override {
        hardwareWatchers.push_back({context, std::move(shown)});
    }
    bool ServiceMode() const override { return service; }
    void WatchServiceMode(QObject* context, std::function<void(bool)> changed) override {
        serviceWatchers.push_back({context, std::move(changed)});
    }
    void SetServiceMode(bool on) {
        service = on;
        Tell(serviceWatchers, on);
    }

    bool Available(QObject* control) const {
        const auto it = available_.find(control);
        return it == available_.end() || it->second;
    }

    LinkRig rig;
    QWidget window;
    QMenu menu;
    Settings settings;
    std::string folder;
    Profile profile{};
    std::map<Status, QString> status;
    std::map<Tab, QWidget*> pages;
    std::vector<QWidget*> remoteOwners;
    bool remote = false;
    bool service = false;
    int saves = 0;
    int hardwareShown = 0;

  private:
    template <class Value>
    struct Watcher {
        QPointer<QObject> context;
        std::function<void(Value)> call;
    };
    template <class Value, class Argument>
    static void Tell(const std::vector<Watcher<Value>>& watchers, const Argument& value) {
        for (const auto& w : watchers) {
            if (w.context)
                w.call(value);
        }
    }

    std::vector<Watcher<bool>> remoteWatchers;
    std::vector<Watcher<bool>> serviceWatchers;
    std::vector<Watcher<const AnswerSet&>> hardwareWatchers;
    std::map<QObject*, bool> available_;
};

}  // namespace tavik::gui::test
