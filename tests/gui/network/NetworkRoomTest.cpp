// The network room alone on a fake host against simulated modems that hear each other: the survey fills
// the station table with what the journals hold, the map shows every link, the history is kept in the
// program folder for the next window, and the link test to a modem out of range ends with no answers.
#include <gtest/gtest.h>

#include <QAction>
#include <QProgressDialog>
#include <QTableWidget>
#include <QtTest/QTest>

#include "core/access/ControllerList.h"
#include "core/data/TempFolder.h"
#include "gui/link/FakeWindowHost.h"
#include "gui/network/CNetworkDlg.h"
#include "gui/network/NetworkCommands.h"
#include "gui/network/NetworkViews.h"

namespace tavik::gui::test {
namespace {

constexpr uint16_t kNear = 0x0321, kFar = 0x0555;

sim::ModemSetup Local() {
    sim::ModemSetup local;
    local.journalFill = 60;
    local.hears = {{kNear, -70, 2, -1}, {0x0777, -100, 0, -1}};
    return local;
}

class NetworkRoom : public ::testing::Test {
  protected:
    NetworkRoom() {
        host.folder = folder.Path();
        sim::ModemSetup near;
        near.id = kNear;
        near.journalFill = 40;
        near.hears = {{kFar, -85, 0, -1}};
        sim::ModemSetup far;
        far.id = kFar;
        far.inRange = false;
        host.rig.line.Locked([&](sim::AirNetwork& air) {
            air.AddRemote(near);
            air.AddRemote(far);
        });
        EXPECT_TRUE(host.rig.OpenPort());
    }

    std::vector<CNetworkDlg::Station> Book() const {
        return {{kNear, QStringLiteral("Мачта"), ""}, {kFar, QStringLiteral("Дальняя"), ""}};
    }

    tavik::testing::TempFolder folder;
    FakeWindowHost host{Local()};
};

TEST_F(NetworkRoom, SurveyFillsTheTableAndTheMapAndKeepsTheHistory) {
    ControllerList book(folder.File("controllers.dat"));
    NetworkCommands room(host, book);
    ASSERT_EQ(host.menu.actions().size(), 1);
    EXPECT_EQ(host.menu.actions()[0]->objectName(), QStringLiteral("networkAction"));

    auto* dialog = new CNetworkDlg(host, Book(), host.Window());
    dialog->ChooseStations({kNear});
    bool done = false;
    QObject::connect(dialog, &CNetworkDlg::surveyDone, [&] { done = true; });
    ASSERT_TRUE(dialog->Survey());
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, kWaitMs * 4));

    // The table holds a row for each station of the summary of what was read.
    const SurveySummary summary = Summarize(dialog->History().Records(), -95);
    QTableWidget* table = dialog->Table();
    ASSERT_EQ(table->rowCount(), int(summary.stations.size()));
    for (int r = 0; r < table->rowCount(); ++r) {
        const uint16_t id = uint16_t(table->item(r, 0)->data(Qt::UserRole).toInt());
        const auto s = std::find_if(summary.stations.begin(), summary.stations.end(),
                                    [&](const StationSummary& x) { return x.id == id; });
        ASSERT_NE(s, summary.stations.end()) << id;
        EXPECT_EQ(table->item(r, 2)->data(Qt::DisplayRole).toInt(), int(s->received)) << id;
        EXPECT_EQ(table->item(r, 4)->data(Qt::DisplayRole).toInt(), int(s->att)) << id;
        if (id == kNear)
            EXPECT_EQ(table->item(r, 1)->text(), QStringLiteral("Мачта"));
    }
    // Every station the simulated modems hear is on the map, the local modem in the middle.
    const auto linked = [&](uint16_t observer, uint16_t station) {
        const auto& links = dialog->Map()->Links();
        return std::any_of(links.begin(), links.end(), [&](const HeardLink& l) {
            return l.observer == observer && l.station == station;
        });
    };
    EXPECT_TRUE(linked(0x0001, kNear));
    EXPECT_TRUE(linked(0x0001, 0x0777));
    EXPECT_TRUE(linked(kNear, kFar));
    ASSERT_FALSE(dialog->Map()->Nodes().empty());
    EXPECT_EQ(dialog->Map()->Nodes()[0].id, 0x0001);

    // Choosing a row charts that station's levels.
    for (int r = 0; r < table->rowCount(); ++r)
        if (table->item(r, 0)->data(Qt::UserRole).toInt() == kNear)
            table->selectRow(r);
    EXPECT_FALSE(dialog->Chart()->Points().empty());
    for (const CLevelChart::Point& p : dialog->Chart()->Points())
        EXPECT_LE(p.level, -70 + 2 + 2) << "the local modem's view of 0321";

    // The next window starts from the kept history.
    const std::size_t kept = dialog->History().Records().size();
    delete dialog;
    CNetworkDlg again(host, Book());
    EXPECT_EQ(again.History().Records().size(), kept);
    EXPECT_GT(again.Table()->rowCount(), 0);
}

TEST_F(NetworkRoom, LinkTestToAModemOutOfRangeEndsWithNoAnswers) {
    CNetworkDlg dialog(host, Book());
    bool done = false;
    QObject::connect(&dialog, &CNetworkDlg::linkTestDone, [&] { done = true; });
    dialog.ChooseStations({kFar}, false);
    ASSERT_TRUE(dialog.TestLink());
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, kWaitMs * 4));
    EXPECT_TRUE(dialog.Result().contains(QStringLiteral("0555 не ответил ни на один из 10")))
        << dialog.Result().toStdString();

    done = false;
    dialog.ChooseStations({kNear}, false);
    ASSERT_TRUE(dialog.TestLink());
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, kWaitMs * 4));
    EXPECT_TRUE(dialog.Result().contains(QStringLiteral("ответов 10 из 10")))
        << dialog.Result().toStdString();
    EXPECT_TRUE(dialog.Result().contains(QStringLiteral("Он слышит этот радиомодем")))
        << dialog.Result().toStdString();
}

}  // namespace
}  // namespace tavik::gui::test
