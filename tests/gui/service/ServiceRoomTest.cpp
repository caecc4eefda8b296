// The service room built alone on a fake host: it puts its pages in the host's tabs, reads the
// identification and the notes onto its page, and runs them in remote mode through the host's remote-job
// runner, owned by the host's window. With the calibration room built on it, the two rooms' pages show
// one identification, without the window wiring them.
#include <gtest/gtest.h>

#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "core/protocol/Cp1251.h"
#include "core/session/StringCache.h"
#include "gui/controls/ControlTag.h"
#include "gui/link/FakeWindowHost.h"
#include "gui/service/CTab5_Adv.h"
#include "gui/service/CTab6_Stat.h"
#include "gui/service/CTab7_Ident.h"
#include "gui/service/CalibrationCommands.h"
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

TEST_F(ServiceRoom, RemoteModeClearsWhatWasRead) {
    bool cleared = false;
    QObject::connect(&room, &ServiceCommands::identificationCleared, [&] { cleared = true; });
    host.SetRemoteMode(true);
    EXPECT_TRUE(cleared) << "one modem's identification never shows as another's";
}

class ServiceAndCalibrationRooms : public ServiceRoom {
  protected:
    template <class T = QWidget>
    T* Adv(int id) {
        return FindControlAs<T>(&calibration.Page(), id);
    }

    CalibrationCommands calibration{host, room, nullptr};
};

// The Calibration and Identification pages show one identification: typed on the first, it appears on
// the second; read on the Identification page, it appears on the Calibration page, editable there.
TEST_F(ServiceAndCalibrationRooms, CalibrationAndIdentificationPagesShowOneIdentification) {
    EXPECT_EQ(host.pages[WindowHost::Tab::Calibration], static_cast<QWidget*>(&calibration.Page()));
    CTab7_Ident* ident = room.IdentificationPage();
    Adv<QPushButton>(CTab5_Adv::kIdentReadId)->click();
    ASSERT_TRUE(host.rig.Settle());
    Adv<QLineEdit>(CTab5_Adv::kSerialId)->setText(QStringLiteral("Т-0417"));
    Adv<QLineEdit>(CTab5_Adv::kTunerCodeId)->setText(QStringLiteral("12"));
    Adv<QDateEdit>(CTab5_Adv::kDateId)->setDate(QDate(2025, 3, 7));
    EXPECT_EQ(FindControlAs<QLineEdit>(ident, CTab7_Ident::kSerialId)->text(), QStringLiteral("Т-0417"));
    EXPECT_EQ(FindControlAs<QLineEdit>(ident, CTab7_Ident::kTunerCodeId)->text(), "12");
    EXPECT_EQ(FindControlAs<QDateEdit>(ident, CTab7_Ident::kDateId)->date(), QDate(2025, 3, 7));
    Adv<QPushButton>(CTab5_Adv::kIdentWriteId)->click();
    ASSERT_TRUE(host.rig.Settle());

    room.ClearIdentification();
    ASSERT_TRUE(host.rig.Settle());
    EXPECT_FALSE(Adv<QPushButton>(CTab5_Adv::kIdentWriteId)->isEnabled());
    Adv<QLineEdit>(CTab5_Adv::kSerialId)->clear();
    ASSERT_TRUE(room.ReadIdentification());
    ASSERT_TRUE(host.rig.Settle());
    EXPECT_EQ(Adv<QLineEdit>(CTab5_Adv::kSerialId)->text(), QStringLiteral("Т-0417"));
    EXPECT_TRUE(Adv<QPushButton>(CTab5_Adv::kIdentWriteId)->isEnabled()) << "a local reading allows editing";
}

}  // namespace
}  // namespace tavik::gui::test
