// The Statistics page's texts and temperature colours, what the link monitor feeds it, and the
// Identification page's readings of the identification and the repair notes.

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "core/protocol/Cp1251.h"
#include "gui/controls/CColorEdit.h"
#include "gui/service/CTab6_Stat.h"
#include "gui/service/CTab7_Ident.h"
#include "gui/service/ServiceWindow.h"

namespace tavik::gui::test {
namespace {

// A missing control records a failure with its id and yields an empty text, so the loops go on
// with their other cases instead of dereferencing null.
QString Label(QWidget* page, int id) {
    auto* label = FindControlAs<QLabel>(page, id);
    EXPECT_NE(label, nullptr) << id;
    return label ? label->text() : QString();
}

// --- Statistics page on its own: the values' formats at their edges ---

struct RunTimeCase {
    // Each unit is 30 s and minutes are truncated: 121 units are 60.5 min, shown as 1 h 0 m; 119
    // are 59.5 min, shown as 0 h 59 m.
    uint32_t units;  // of 30 seconds
    const char* shown;
};
// The last case is 3003 units, 1501.5 min, shown as 25 h 1 m: hours do not wrap at 24.
const RunTimeCase kRunTimes[] = {
    {121, "1ч. 0м."}, {119, "0ч. 59м."}, {0, "0ч. 0м."}, {2 * 60 * 25 + 3, "25ч. 1м."}};

TEST(StatisticsPage, OperatingTimeInHoursAndMinutes) {
    CTab6_Stat page;
    for (const auto& c : kRunTimes) {
        AnswerSet a;
        a.run_time = c.units;
        page.ShowHardwareInfo(a);
        EXPECT_EQ(Label(&page, CTab6_Stat::kRunTimeId), QString::fromUtf8(c.shown)) << c.units;
    }
}

struct TemperatureCase {
    int8_t t;
    QColor fill, text;
};
// Each band is checked on both sides of its edges: -10 and -9, 10 and 11, 65 and 66. The coldest
// band alone uses white text.
const TemperatureCase kTemperatures[] = {
    {-40, QColor(0x2E, 0x30, 0x92), Qt::white}, {-10, QColor(0x2E, 0x30, 0x92), Qt::white},
    {-9, QColor(0x88, 0xFF, 0xFF), Qt::black},  {10, QColor(0x88, 0xFF, 0xFF), Qt::black},
    {11, QColor(0xFF, 0xFF, 0x00), Qt::black},  {50, QColor(0xFF, 0xFF, 0x00), Qt::black},
    {65, QColor(0xFF, 0x7F, 0x00), Qt::black},  {66, QColor(0xFF, 0x00, 0x00), Qt::black},
};

TEST(StatisticsPage, TemperatureIndicatorColoursAtTheirEdges) {
    CTab6_Stat page;
    auto* box = FindControlAs<CColorEdit>(&page, CTab6_Stat::kTemperatureBoxId);
    ASSERT_NE(box, nullptr);
    for (const auto& c : kTemperatures) {
        AnswerSet a;
        a.temperature = c.t;
        page.ShowHardwareInfo(a);
        // The int cast makes arg and the failure output print a number; int8_t is a signed char
        // and would otherwise go through the character overloads.
        EXPECT_EQ(Label(&page, CTab6_Stat::kTemperatureId), QStringLiteral("%1 'C").arg(int(c.t)));
        EXPECT_EQ(box->BackColour(), c.fill) << int(c.t);
        EXPECT_EQ(box->TextColour(), c.text) << int(c.t);
    }
}

TEST(StatisticsPage, CountersStatusBitsAndRawTemperature) {
    CTab6_Stat page;
    // These three labels stay empty until the first ShowHardwareInfo.
    for (int id : {CTab6_Stat::kRunTimeId, CTab6_Stat::kMemoryId, CTab6_Stat::kLockId})
        EXPECT_TRUE(Label(&page, id).isEmpty()) << "empty until the first answer";
    AnswerSet a;
    // Counters are shown in decimal as received: 65535 appears in full.
    a.power_on_count = 65535;
    a.reset_count = 3;
    a.auth_error_count = 12;
    a.temp_correction = -5;
    // The raw temperature is shown as uppercase hex without a prefix: 0xAB gives "AB".
    a.temperature_raw = 0xAB;
    a.hw_status = 0x04;  // memory error, lock held
    page.ShowHardwareInfo(a);
    EXPECT_EQ(Label(&page, CTab6_Stat::kPowerOnsId), "65535");
    EXPECT_EQ(Label(&page, CTab6_Stat::kResetsId), "3");
    EXPECT_EQ(Label(&page, CTab6_Stat::kAuthErrorsId), "12");
    EXPECT_EQ(Label(&page, CTab6_Stat::kTempCorrectionId), "-5");
    EXPECT_EQ(Label(&page, CTab6_Stat::kTemperatureRawId), "AB");
    EXPECT_EQ(Label(&page, CTab6_Stat::kMemoryId), QString::fromUtf8("Ошибка"));
    EXPECT_EQ(Label(&page, CTab6_Stat::kLockId), QString::fromUtf8("Да"));
    // Only the status byte changes between the two calls, so the memory and lock texts follow
    // hw_status alone.
    a.hw_status = 0x08;  // memory fine, no lock
    page.ShowHardwareInfo(a);
    EXPECT_EQ(Label(&page, CTab6_Stat::kMemoryId), QString::fromUtf8("ОК"));
    EXPECT_EQ(Label(&page, CTab6_Stat::kLockId), QString::fromUtf8("Нет"));
}

// --- In the window ---

class ServicePages : public ServiceWindow {
  protected:
    // I<Wd> finds a control on the identification page by id and casts it to Wd; the default
    // QWidget is enough for enabled and visible checks.
    CTab7_Ident* Ident() { return S().IdentificationPage(); }
    template <class Wd = QWidget>
    Wd* I(int id) {
        return FindControlAs<Wd>(Ident(), id);
    }
    // The connection is removed before returning because the lambda captures the local flag by
    // reference, and a later signal would otherwise write to a dead frame.
    bool ReadIdentification() {
        bool shown = false;
        auto c = QObject::connect(&S(), &ServiceCommands::identificationShown, [&] { shown = true; });
        QTest::mouseClick(Ident()->ReadIdentButton(), Qt::LeftButton);
        // Both the signal and an idle link are required; if the signal times out, Idle is not
        // awaited because of the short-circuit.
        const bool ok = QTest::qWaitFor([&] { return shown; }, kWaitMs) && h.Idle();
        QObject::disconnect(c);
        return ok;
    }
    // "Считать" of the notes to its end, whether or not it succeeded.
    void ReadNotes() {
        // Only idleness is awaited, with no signal, because a failed reading of the notes emits
        // nothing to wait for.
        QTest::mouseClick(Ident()->ReadNotesButton(), Qt::LeftButton);
        EXPECT_TRUE(h.Idle());
    }
};

TEST_F(ServicePages, StatisticsFollowTheLinkMonitorsPolls) {
    EXPECT_EQ(W().Tabs()->widget(int(WindowHost::Tab::Statistics)), S().StatisticsPage());
    // Returning the assigned value gives OnModem a result to pass back.
    OnModem([](sim::Modem& m) { return m.authErrorCount = 7; });
    ASSERT_TRUE(h.NextPoll());
    auto* page = S().StatisticsPage();
    EXPECT_EQ(Label(page, CTab6_Stat::kAuthErrorsId), "7");
    // The expected power-on count is read from the simulated modem under the line's lock, not
    // hard-coded.
    EXPECT_EQ(Label(page, CTab6_Stat::kPowerOnsId),
              QString::number(OnModem([](sim::Modem& m) { return int(m.powerOnCount); })));
    OnModem([](sim::Modem& m) { return m.authErrorCount = 9; });
    ASSERT_TRUE(h.NextPoll());
    EXPECT_EQ(Label(page, CTab6_Stat::kAuthErrorsId), "9");
}

TEST_F(ServicePages, StatisticsOfARemoteModemComeFromItsOwnAnswer) {
    sim::ModemSetup far;
    far.id = 0x0456;
    far.password = "far";
    h.line.Locked([&](sim::AirNetwork& air) {
        // The remote's counter is 31, different from the 7 and 9 the local modem is given in the
        // test above, so the page can only show 31 if it came from the remote's own answer.
        air.AddRemote(far).authErrorCount = 31;
        return 0;
    });
    // The monitor is stopped before the session's target changes, as the remote update fixture
    // also does.
    W().Worker().StopMonitor();
    OnSession([](ModemSession& s) {
        s.SetTarget(RemoteTarget{0x0456, "far", 3, 10});
        return 0;
    });
    bool read = false;
    // The flag is set only when the result is ok, so a failed read times out the wait.
    W().Worker().ReadHardwareInfo([&](LinkResult r) { read = r.ok(); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return read; }, kWaitMs));
    EXPECT_EQ(Label(S().StatisticsPage(), CTab6_Stat::kAuthErrorsId), "31");
}

TEST_F(ServicePages, IdentificationIsReadAndShownReadOnly) {
    // Group 0 holds the identification as bar-separated fields: serial, tuner code and date text;
    // the date text 05.03.2024 is also parsed into QDate(2024, 3, 5).
    StoreInModem(0, "TL2-0042|17|05.03.2024|");
    ASSERT_TRUE(ReadIdentification());
    EXPECT_EQ(I<QLineEdit>(CTab7_Ident::kSerialId)->text(), "TL2-0042");
    EXPECT_EQ(I<QLineEdit>(CTab7_Ident::kTunerCodeId)->text(), "17");
    EXPECT_EQ(I<QLineEdit>(CTab7_Ident::kDateTextId)->text(), "05.03.2024");
    EXPECT_EQ(I<QDateEdit>(CTab7_Ident::kDateId)->date(), QDate(2024, 3, 5));
    // Every identification field and both note controls are read-only on this page; only the read
    // button is enabled.
    for (int id : {CTab7_Ident::kSerialId, CTab7_Ident::kTunerCodeId, CTab7_Ident::kDateTextId,
                   CTab7_Ident::kNoteTextId, CTab7_Ident::kNoteChoiceId})
        EXPECT_FALSE(I(id)->isEnabled()) << id;
    EXPECT_TRUE(I(CTab7_Ident::kReadIdentId)->isEnabled());

    // Two fields only: the date stays as it was. A third without its bar is ignored the same way.
    for (const char* text : {"TL2-0043|18|", "TL2-0044|19|06.04.2025"}) {
        // "TL2-0043|18|" has two fields and "TL2-0044|19|06.04.2025" has a third without its
        // closing bar; the serial still updates, which is why TL2-0044 is shown after the loop.
        StoreInModem(0, text);
        ASSERT_TRUE(ReadIdentification());
        EXPECT_EQ(I<QLineEdit>(CTab7_Ident::kDateTextId)->text(), "05.03.2024") << text;
    }
    EXPECT_EQ(I<QLineEdit>(CTab7_Ident::kSerialId)->text(), "TL2-0044");

    // A string never written decodes empty and changes nothing.
    OnModem([](sim::Modem& m) {
        // With every stored string removed, the reading still succeeds but leaves the fields as
        // they were.
        m.strings.clear();
        return 0;
    });
    ASSERT_TRUE(ReadIdentification());
    EXPECT_EQ(I<QLineEdit>(CTab7_Ident::kSerialId)->text(), "TL2-0044");
}

TEST_F(ServicePages, NotesAreReadAndChosenFromTheList) {
    // Before any reading the note choice is disabled and shows "1".
    auto* choice = I<QComboBox>(CTab7_Ident::kNoteChoiceId);
    auto* text = I<QPlainTextEdit>(CTab7_Ident::kNoteTextId);
    EXPECT_FALSE(choice->isEnabled());
    EXPECT_EQ(choice->currentText(), "1");
    for (int g = 1; g <= 7; ++g)
        StoreInModem(g, *Utf8ToCp1251("Ремонт № " + std::to_string(g)));
    ReadNotes();
    EXPECT_TRUE(choice->isEnabled());
    EXPECT_EQ(text->toPlainText(), QString::fromUtf8("Ремонт № 1"));
    // Combo index i shows note group i + 1: index 5 gives "Ремонт № 6".
    choice->setCurrentIndex(5);
    EXPECT_EQ(text->toPlainText(), QString::fromUtf8("Ремонт № 6"));
    // 28 matches seven groups times the four blocks per group that StoreInModem writes.
    EXPECT_EQ(OnSession([](ModemSession& s) { return s.Strings().NoteCounter(); }), 28);
}

TEST_F(ServicePages, AnswerForAnotherBlockEmptiesTheNotesAndRefreshesNothing) {
    for (int g = 1; g <= 7; ++g)
        StoreInModem(g, "note " + std::to_string(g));
    ReadNotes();
    auto* text = I<QPlainTextEdit>(CTab7_Ident::kNoteTextId);
    ASSERT_EQ(text->toPlainText(), "note 1");
    // Group 3, block 1 is answered as block 2.
    OnModem([](sim::Modem& m) { return m.misfiledString = {0x31, 0x32}; });
    // Group 1 is changed before the second reading, so an unchanged page shows that the page was
    // not refreshed, not merely that the text stayed the same.
    StoreInModem(1, "changed");
    ReadNotes();
    EXPECT_EQ(text->toPlainText(), "note 1") << "the page is not refreshed";
    // Every group decodes empty afterwards: one misfiled answer empties the whole notes cache, not
    // just group 3.
    for (int g = 1; g <= 7; ++g)
        EXPECT_EQ(OnSession([g](ModemSession& s) { return s.Strings().DecodeStringGroup(g); }), "") << g;
}

TEST_F(ServicePages, ClearIdentificationEmptiesTheCacheAndThePage) {
    StoreInModem(0, "TL2-7|3|01.02.2023|");
    for (int g = 1; g <= 7; ++g)
        StoreInModem(g, "n");
    ASSERT_TRUE(ReadIdentification());
    ReadNotes();
    ASSERT_TRUE(I(CTab7_Ident::kNoteChoiceId)->isEnabled());
    I<QComboBox>(CTab7_Ident::kNoteChoiceId)->setCurrentIndex(3);

    // Clearing goes through the room directly, with no link job, so the page is checked at once
    // without waiting.
    Room<ServiceCommands>(W()).ClearIdentification();
    EXPECT_FALSE(I(CTab7_Ident::kNoteChoiceId)->isEnabled());
    EXPECT_EQ(I<QComboBox>(CTab7_Ident::kNoteChoiceId)->currentText(), "1");
    EXPECT_TRUE(I<QLineEdit>(CTab7_Ident::kDateTextId)->text().isEmpty());
    EXPECT_TRUE(I<QLineEdit>(CTab7_Ident::kSerialId)->text().isEmpty());
    EXPECT_TRUE(I<QPlainTextEdit>(CTab7_Ident::kNoteTextId)->toPlainText().isEmpty());
    // The identification counter and the size of block (2, 1) are added, so the second value is
    // zero only if both are empty.
    const auto counters = OnSession([](ModemSession& s) {
        return std::pair(s.Strings().NoteCounter(),
                         s.Strings().IdentCounter() + int(s.Strings().Block(2, 1).size()));
    });
    EXPECT_EQ(counters, std::pair(0, 0));
}

TEST_F(ServicePages, ReadButtonsWaitWhileAnotherJobRuns) {
    // The device holds the identification reading, so that job keeps the link busy while the
    // buttons are checked.
    h.device.Hold(true);
    ASSERT_TRUE(S().ReadIdentification());
    ASSERT_TRUE(h.device.WaitUntilHeld());
    // Lets queued events run so the buttons' disabled state reaches the widgets before they are
    // checked.
    QCoreApplication::processEvents();
    EXPECT_FALSE(Ident()->ReadIdentButton()->isEnabled());
    EXPECT_FALSE(Ident()->ReadNotesButton()->isEnabled());
    // While one job runs, a second read is refused rather than queued.
    EXPECT_FALSE(S().ReadNotes()) << "one operator's job at a time";
    h.device.Release();
    ASSERT_TRUE(h.Idle());
    EXPECT_TRUE(Ident()->ReadNotesButton()->isEnabled());
}

}  // namespace
}  // namespace tavik::gui::test
