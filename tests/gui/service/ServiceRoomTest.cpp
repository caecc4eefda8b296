// The service room built alone on a fake host: it puts its pages in the host's tabs, reads the
// identification and the notes onto its page, and runs them in remote mode through the host's remote-job
// runner, owned by the host's window.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPlainTextEdit>

#include "core/protocol/Cp1251.h"
#include "core/session/StringCache.h"
#include "gui/controls/ControlTag.h"
#include "gui/link/FakeWindowHost.h"
#include "gui/service/CTab6_Stat.h"
#include "gui/service/CTab7_Ident.h"
#include "gui/service/ServiceCommands.h"

namespace tavik::gui::test {
namespace {

void Store(sim::Modem& m, int group, const std::string& text) {
    const std::string container = *FormatContainer(*Utf8ToCp1251(text));
    for (int b = 0; b < 4; ++b)
        m.SetString(uint8_t(group << 4 | b), reinterpret_cast<const uint8_t*>(container.data()) + b * 128);
}

class ServiceRoom : public ::testing::Test {
  protected:
    ServiceRoom() {
        EXPECT_TRUE(host.rig.OpenPort());
        host.rig.OnModem([](sim::Modem& m) {
            Store(m, 0, "S-42|7|01.02.2026|");
            Store(m, 3, "антенна заменена");
            return 0;
        });
    }
    QString Text(int id) {
        QWidget* c = FindControl(room.IdentificationPage(), id);
        if (auto* line = qobject_cast<QLineEdit*>(c))
            return line->text();
        return static_cast<QPlainTextEdit*>(c)->toPlainText();
    }

    FakeWindowHost host;
    ServiceCommands room{host};
};

TEST_F(ServiceRoom, PagesGoToTheHostsTabsAndReadingsFillThem) {
    EXPECT_EQ(host.pages[WindowHost::Tab::Statistics], static_cast<QWidget*>(room.StatisticsPage()));
    EXPECT_EQ(host.pages[WindowHost::Tab::Identification], static_cast<QWidget*>(room.IdentificationPage()));

    QString shown;
    ServiceCommands::Notes notes;
    QObject::connect(&room, &ServiceCommands::identificationShown, [&](const QString& t) { shown = t; });
    QObject::connect(&room, &ServiceCommands::notesShown, [&](const ServiceCommands::Notes& n) { notes = n; });
    ASSERT_TRUE(room.ReadIdentification());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown.isEmpty(); }, kWaitMs));
    EXPECT_EQ(shown, QStringLiteral("S-42|7|01.02.2026|"));
    EXPECT_EQ(Text(CTab7_Ident::kSerialId), QStringLiteral("S-42"));
    ASSERT_TRUE(host.rig.Settle());
    ASSERT_TRUE(room.ReadNotes());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !notes[2].isEmpty(); }, kWaitMs));
    EXPECT_EQ(notes[2], QStringLiteral("антенна заменена"));
    EXPECT_TRUE(host.remoteOwners.empty()) << "local readings need no progress window";
}

TEST_F(ServiceRoom, RemoteReadingsRunThroughTheHostsRunner) {
    host.remote = true;  // the session has no target: the job still goes to the local modem here
    bool shown = false;
    QObject::connect(&room, &ServiceCommands::identificationShown, [&] { shown = true; });
    ASSERT_TRUE(room.ReadIdentification());
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown; }, kWaitMs));
    ASSERT_EQ(host.remoteOwners.size(), 1u);
    EXPECT_EQ(host.remoteOwners[0], host.Window());
}

}  // namespace
}  // namespace tavik::gui::test
