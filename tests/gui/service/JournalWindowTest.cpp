// The air journal window against the simulated modem: reading the whole ring, following it, the log
// file and the CSV table, and the list's cap.

#include <QCheckBox>
#include <QFile>
#include <QPushButton>
#include <QTableView>

#include "gui/service/CHistoryDlg.h"
#include "gui/service/JournalModel.h"
#include "gui/service/ServiceWindow.h"
#include "sim/AirJournal.h"

namespace tavik::gui::test {
namespace {

using sim::AirJournal;

// A received information frame whose every column has something to show: 13:14:15, 0102:0304, Ni3A,
// 256 bytes, flags m1Ir7 C +, mask 10100101, level -70.
AirJournal::Record KnownRecord() {
    const uint32_t stamp = 200u * (13 * 3600 + 14 * 60 + 15);
    return AirJournal::Make(stamp, 0x0102, 0x0304, AirJournal::Received, 1, 0, 0x3A, 0xA5, -70, 0x9B, 0xC1,
                            0xFF);
}
// Record i of a series, told apart by its first address.
AirJournal::Record Numbered(int i, AirJournal::Direction d = AirJournal::Transmitted) {
    return AirJournal::Make(200u * uint32_t(i), uint16_t(i), 0x0001, d, 5, 0, 0, 0, 0, 0, 0, 0xFF);
}

class JournalWindow : public ServiceWindow {
  protected:
    explicit JournalWindow(const sim::ModemSetup& setup = sim::ModemSetup{}) : ServiceWindow(setup) {}

    CHistoryDlg* Open() {
        W().Action(ServiceCommands::kJournalCommand)->trigger();
        CHistoryDlg* dialog = S().JournalDialog();
        EXPECT_NE(dialog, nullptr);
        return dialog;
    }
    void Add(const AirJournal::Record& r) {
        OnModem([&](sim::Modem& m) {
            m.journal.Add(r);
            return 0;
        });
    }
    bool ReadAll(CHistoryDlg* dialog) {
        bool ended = false;
        auto c = QObject::connect(dialog, &CHistoryDlg::readingEnded, [&] { ended = true; });
        QTest::mouseClick(FindControlAs<QPushButton>(dialog, CHistoryDlg::kReadAllId), Qt::LeftButton);
        const bool ok = QTest::qWaitFor([&] { return ended; }, kWaitMs);
        QObject::disconnect(c);
        return ok;
    }
    static QCheckBox* Check(CHistoryDlg* dialog, int id) { return FindControlAs<QCheckBox>(dialog, id); }
    static QString Cell(CHistoryDlg* dialog, int row, int column) {
        return dialog->Model().RowTexts(row)[std::size_t(column)];
    }
    QByteArray LogBytes(CHistoryDlg* dialog) {
        QFile f(QString::fromStdString(dialog->LogPath()));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    bool Closed() {
        return QTest::qWaitFor([&] { return S().JournalDialog() == nullptr; }, kWaitMs);
    }
};

TEST_F(JournalWindow, EmptyJournalSaysSoAndShowsNoRows) {
    CHistoryDlg* dialog = Open();
    EXPECT_FALSE(W().MonitorRunning());
    ASSERT_TRUE(ReadAll(dialog));
    EXPECT_TRUE(WasShown("Журнал работы пуст"));
    EXPECT_EQ(h.person.shown.back().icon, MessageIcon::Warning);
    EXPECT_EQ(dialog->Model().rowCount(), 0);
    QTest::mouseClick(FindControl(dialog, CHistoryDlg::kCloseId), Qt::LeftButton);
    ASSERT_TRUE(Closed());
    EXPECT_TRUE(W().MonitorRunning());
}

TEST_F(JournalWindow, KnownRecordInEveryColumnAndInTheLogFile) {
    Add(KnownRecord());
    Add(Numbered(9, AirJournal::Direction(5)));
    CHistoryDlg* dialog = Open();
    Check(dialog, CHistoryDlg::kToFileId)->setChecked(true);
    ASSERT_TRUE(dialog->LogOpen());
    EXPECT_EQ(dialog->LogPath(), h.dir.path().toStdString() + "/log_air.txt");
    ASSERT_TRUE(ReadAll(dialog));
    ASSERT_EQ(dialog->Model().rowCount(), 2);
    const char* expected[] = {" R",          "0102:0304", "Ni3A ",    "256",
                              "m1Ir7 C +  ", "10100101",  "13:14:15", "-70"};
    for (int c = 0; c < 8; ++c)
        EXPECT_EQ(Cell(dialog, 0, c), QString::fromLatin1(expected[c])) << c;
    // An unknown direction shows the row's number and no level.
    EXPECT_EQ(Cell(dialog, 1, 0), "2");
    EXPECT_EQ(Cell(dialog, 1, 7), "");

    // Data before Size in the file; a level only for a received frame, four blanks otherwise.
    const QByteArray blanks11(11, ' '), blanks3(3, ' ');
    EXPECT_EQ(LogBytes(dialog),
              "  R 0102:0304 Ni3A  m1Ir7 C +   256 10100101 13:14:15 -70 \r\n"
              " 2 0009:0001 Qry   " +
                  blanks11 + " " + blanks3 + " 00000000 00:00:09     \r\n");

    // Checking the box again empties the file; rows already in the list are not written.
    Check(dialog, CHistoryDlg::kToFileId)->setChecked(false);
    Check(dialog, CHistoryDlg::kToFileId)->setChecked(true);
    EXPECT_EQ(LogBytes(dialog), QByteArray());
    QTest::mouseClick(FindControl(dialog, CHistoryDlg::kCloseId), Qt::LeftButton);
    ASSERT_TRUE(Closed());
}

TEST_F(JournalWindow, LogThatCannotBeWrittenStopsLoggingNotTheList) {
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), h.dir.path() + "/log_air.txt"));
    Add(KnownRecord());
    CHistoryDlg* dialog = Open();
    Check(dialog, CHistoryDlg::kToFileId)->setChecked(true);
    ASSERT_TRUE(dialog->LogOpen());
    ASSERT_TRUE(ReadAll(dialog));
    EXPECT_TRUE(WasShown("Ошибка записи данных в файл!"));
    EXPECT_FALSE(Check(dialog, CHistoryDlg::kToFileId)->isChecked());
    EXPECT_FALSE(dialog->LogOpen());
    EXPECT_EQ(dialog->Model().rowCount(), 1);
}

TEST_F(JournalWindow, LogThatCannotBeMadeUnchecksWithoutAWord) {
    ASSERT_TRUE(QDir(h.dir.path()).mkdir(QStringLiteral("log_air.txt")));
    CHistoryDlg* dialog = Open();
    Check(dialog, CHistoryDlg::kToFileId)->setChecked(true);
    EXPECT_FALSE(Check(dialog, CHistoryDlg::kToFileId)->isChecked());
    EXPECT_TRUE(h.person.shown.empty());
}

TEST_F(JournalWindow, TableSavedAsCsv) {
    Add(KnownRecord());
    CHistoryDlg* dialog = Open();
    ASSERT_TRUE(ReadAll(dialog));
    chosenFile = h.dir.path() + QString::fromUtf8("/журнал.csv");
    QTest::mouseClick(FindControl(dialog, CHistoryDlg::kSaveCsvId), Qt::LeftButton);
    QFile f(chosenFile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(),
              QByteArray("\"Dir\",\"To:From\",\"Type\",\"Size\",\"Data\",\"RptMask\",\"Time\",\"RSSI\"\r\n"
                         "\" R\",\"0102:0304\",\"Ni3A \",\"256\",\"m1Ir7 C +  \",\"10100101\","
                         "\"13:14:15\",\"-70\"\r\n"));
}

class SmallRing : public JournalWindow {
  protected:
    static sim::ModemSetup ModemWith() {
        sim::ModemSetup s;
        s.ringSize = 60;
        return s;
    }
    SmallRing() : JournalWindow(ModemWith()) {}
};

TEST_F(SmallRing, RingThatWrapsAtItsSizeIsReadInOrder) {
    // 69 records into a ring of 60: the oldest kept is at index 10, so the first answer (50 records at
    // most) ends exactly at the ring's end and the reading goes on at index 0.
    for (int i = 0; i < 69; ++i)
        Add(Numbered(i));
    ASSERT_EQ(OnModem([](sim::Modem& m) { return int(m.journal.First()); }), 10);
    CHistoryDlg* dialog = Open();
    ASSERT_TRUE(ReadAll(dialog));
    ASSERT_EQ(dialog->Model().rowCount(), 59);
    for (int r = 0; r < 59; ++r)
        EXPECT_EQ(Cell(dialog, r, 1),
                  QStringLiteral("%1:0001").arg(r + 10, 4, 16, QLatin1Char('0')).toUpper())
            << r;
    EXPECT_EQ(h.trace.Requests("GetAirJ"), 3) << "the ring state, then two readings";
    EXPECT_TRUE(FindControl(dialog, CHistoryDlg::kCountsId)->property("text").toString().contains("59"));
}

class BusyAir : public JournalWindow {
  protected:
    static sim::ModemSetup ModemWith() {
        sim::ModemSetup s;
        s.journalRate = 50;  // the modem's full record rate: ten records every 200 ms
        return s;
    }
    BusyAir() : JournalWindow(ModemWith()) {}
};

TEST_F(BusyAir, FollowingStopsWithinOneWait) {
    CHistoryDlg* dialog = Open();
    QCheckBox* follow = Check(dialog, CHistoryDlg::kFollowId);
    follow->setChecked(true);
    ASSERT_TRUE(dialog->Following());
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->Model().rowCount() >= 30; }, kWaitMs));
    bool ended = false;
    QObject::connect(dialog, &CHistoryDlg::followingEnded, [&] { ended = true; });
    // Counted as the dialog has heard the operator (its own handler of the box runs first): the reader
    // runs free until then, so a count taken before the click would race it.
    int asked = -1;
    QObject::connect(follow, &QCheckBox::toggled, [&](bool on) {
        if (!on)
            asked = h.trace.Requests("GetAirJ");
    });
    follow->setChecked(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended; }, kWaitMs));
    ASSERT_GE(asked, 0);
    EXPECT_LE(h.trace.Requests("GetAirJ"), asked + 1) << "at most the request in flight";
    EXPECT_FALSE(follow->isChecked());
    EXPECT_FALSE(dialog->Following());
}

TEST_F(BusyAir, ClosingWhileFollowingWaitsForTheReader) {
    CHistoryDlg* dialog = Open();
    Check(dialog, CHistoryDlg::kToFileId)->setChecked(true);
    Check(dialog, CHistoryDlg::kFollowId)->setChecked(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->Model().rowCount() >= 10; }, kWaitMs));
    QTest::mouseClick(FindControl(dialog, CHistoryDlg::kCloseId), Qt::LeftButton);
    EXPECT_TRUE(dialog->isVisible()) << "the reader has not ended yet";
    ASSERT_TRUE(Closed());
    EXPECT_TRUE(W().MonitorRunning());
    // Every row that reached the list reached the file, one line each.
    QFile log(h.dir.path() + "/log_air.txt");
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_GE(log.readAll().count("\r\n"), 10);
}

TEST_F(BusyAir, ReadAllStopsFollowingFirst) {
    CHistoryDlg* dialog = Open();
    Check(dialog, CHistoryDlg::kFollowId)->setChecked(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->Model().rowCount() >= 10; }, kWaitMs));
    // The traffic fills the ring as the modem's clock runs, which takes as long as the machine makes
    // it: the whole ring is read once it holds what is expected below.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return OnModem([](sim::Modem& m) { return int(m.journal.Used()); }) >= 200; }, kWaitMs));
    ASSERT_TRUE(ReadAll(dialog));
    EXPECT_FALSE(dialog->Following());
    EXPECT_FALSE(Check(dialog, CHistoryDlg::kFollowId)->isChecked());
    EXPECT_GE(dialog->Model().rowCount(), 200) << "the whole ring, which the traffic keeps full";
}

TEST_F(JournalWindow, RemoteJournalIsReadThroughTheProgressSeamAndNotFollowed) {
    sim::ModemSetup far;
    far.id = 0x0456;
    far.password = "far";
    h.line.Locked([&](sim::AirNetwork& air) {
        air.AddRemote(far).journal.Add(Numbered(7));
        return 0;
    });
    W().Worker().StopMonitor();
    OnSession([](ModemSession& s) {
        s.SetTarget(RemoteTarget{0x0456, "far", 3, 10});
        return 0;
    });
    QWidget* owner = nullptr;
    int runs = 0;
    auto* dialog = new CHistoryDlg(
        W().Worker(), h.person, true, h.dir.path().toStdString(),
        [&](QWidget* o, LinkWorker::Task task) {
            owner = o;
            ++runs;
            W().Worker().PostTask(std::move(task));
        },
        &W());
    dialog->show();
    EXPECT_FALSE(Check(dialog, CHistoryDlg::kFollowId)->isEnabled());
    ASSERT_TRUE(ReadAll(dialog));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(owner, dialog);
    // The remote modem's own record first (its journal also holds the frames of this reading).
    ASSERT_GE(dialog->Model().rowCount(), 1);
    EXPECT_EQ(Cell(dialog, 0, 1), "0007:0001");
    delete dialog;
}

// --- The list's cap, on the model itself ---

std::vector<JournalEntry> Entries(int n, int from = 0) {
    std::vector<JournalEntry> entries;
    entries.resize(std::size_t(n));
    for (int i = 0; i < n; ++i) {
        entries[std::size_t(i)].je_addr_a = uint16_t(from + i);
        entries[std::size_t(i)].je_class = 3;  // shows the row number
    }
    return entries;
}

TEST(JournalList, HoldsAtMost1001RowsDroppingTheOldest) {
    JournalModel model;
    model.Add(Entries(1000));
    EXPECT_EQ(model.rowCount(), 1000);
    model.Add(Entries(1, 1000));
    EXPECT_EQ(model.rowCount(), 1001);
    EXPECT_EQ(model.RowTexts(1000)[0], "1001");
    model.Add(Entries(2, 1001));
    EXPECT_EQ(model.rowCount(), 1001);
    EXPECT_EQ(model.RowTexts(0)[1], "0002:0000") << "the two oldest went";
    EXPECT_EQ(model.RowTexts(1000)[1], "03EA:0000");
    EXPECT_EQ(model.RowTexts(1000)[0], "1001") << "the new row's number is its place";
}

}  // namespace
}  // namespace tavik::gui::test
