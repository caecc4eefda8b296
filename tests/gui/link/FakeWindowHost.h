#pragma once
// A window host without the main window: a room is built on it and driven alone. It keeps what the room
// gives it (menu items, buttons, pages, status texts) where a test can look, runs the room's jobs on a
// real link worker over the in-process simulated modem (LinkRig), and runs remote jobs without a
// progress window.

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QWidget>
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
    void AddButton(QPushButton* button, Side, bool) override { button->setParent(&window); }
    void AddModemControl(QObject*) override {}
    void SetAvailable(QObject* control, bool available) override { available_[control] = available; }
    void AddPage(Tab tab, QWidget* page) override {
        page->setParent(&window);
        pages[tab] = page;
    }
    void AddPage(QWidget* page, const QString&, bool) override { page->setParent(&window); }
    void ClearIdentification() override { ++identificationCleared; }
    bool RemoteMode() const override { return remote; }
    void WatchRemoteMode(QObject*, std::function<void(bool)>) override {}
    void ShowHardwareInfo(const AnswerSet&) override {}
    bool ServiceMode() const override { return false; }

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
    int saves = 0;
    int identificationCleared = 0;

  private:
    std::map<QObject*, bool> available_;
};

}  // namespace tavik::gui::test
