#pragma once
// The main window over the simulated modem, started and polled once, with short ways to the service
// room and to what the simulated modem holds.

#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QTest>
#include <string>
#include <vector>

#include "core/session/StringCache.h"
#include "gui/app/WindowHarness.h"
#include "gui/controls/ControlTag.h"
#include "gui/service/ServiceCommands.h"

namespace tavik::gui::test {

inline constexpr int kWaitMs = 10000;

class ServiceWindow : public ::testing::Test {
  protected:
    explicit ServiceWindow(const sim::ModemSetup& setup = sim::ModemSetup{}) : h(setup) {
        h.environment.chooseImageFile = [this](QWidget*, const QString&) { return chosenFile; };
        h.environment.chooseCsvFile = [this](QWidget*) { return chosenFile; };
        h.Create().Initialise();
        EXPECT_TRUE(h.WaitForStartup());
        QCoreApplication::processEvents();
    }

    CTavik_SetupDlg& W() { return *h.window; }
    ServiceCommands& S() { return Room<ServiceCommands>(W()); }
    template <class F>
    auto OnModem(F f) {
        return h.line.Locked([&](sim::AirNetwork& air) { return f(air.Local()); });
    }
    // A service string group stored in the simulated modem as its container (text in Windows-1251).
    void StoreInModem(int group, const std::string& text1251) {
        const std::string container = *FormatContainer(text1251);
        OnModem([&](sim::Modem& m) {
            for (int b = 0; b < 4; ++b)
                m.SetString(uint8_t(group << 4 | b),
                            reinterpret_cast<const uint8_t*>(container.data()) + b * 128);
            return 0;
        });
    }
    // The texts shown; only the operator's own messages count (the transport's say other things).
    std::vector<std::string> Shown() {
        std::vector<std::string> texts;
        for (const auto& m : h.person.shown)
            texts.push_back(m.text);
        return texts;
    }
    bool WasShown(const std::string& text) {
        for (const auto& m : h.person.shown)
            if (m.text == text)
                return true;
        return false;
    }
    std::string WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) {
        const std::string path = h.dir.path().toStdString() + "/" + name;
        QFile f(QString::fromStdString(path));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
        return path;
    }
    // Runs f on the link worker with the window's session and waits for it.
    template <class F>
    auto OnSession(F f) {
        using R = decltype(f(std::declval<ModemSession&>()));
        std::optional<R> result;
        W().Worker().Post([f](ModemSession& s) { return f(s); }, [&](R r) { result = r; },
                          JobKind::Background);
        EXPECT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, kWaitMs));
        return *result;
    }

    WindowHarness h;
    QString chosenFile;
};

}  // namespace tavik::gui::test
