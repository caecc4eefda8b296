// The controller list dialogs over a list in a temporary folder: the add dialog's rules, the list
// dialog's commands (each saved at once, a failed save told), its layout, and the list password dialog.

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <deque>
#include <memory>

#include "core/access/ControllerList.h"
#include "core/protocol/Cp1251.h"
#include "core/transport/Recorders.h"
#include "gui/access/CIDListAddDlg.h"
#include "gui/access/CIDListDlg.h"
#include "gui/access/CIDListPassDlg.h"
#include "gui/controls/ControlTag.h"

namespace tavik::gui::test {
namespace {

// Records the text of each message shown, answers each yes/no question from a queue and counts
// every question. Once the queue is empty every answer is No, and a password prompt always gets no
// answer.
class Answers final : public Operator {
  public:
    // Answers are handed out front first, so a test queues one value for each action that will
    // ask.
    std::deque<bool> yes;
    std::vector<std::string> shown;
    // Counts every call to AskYesNo, including those answered No because the queue was empty.
    int questions = 0;
    void ShowMessage(std::string_view text, std::string_view, MessageIcon, MessageOwner) override {
        shown.emplace_back(text);
    }
    std::optional<std::string> AskPassword(std::string_view) override { return std::nullopt; }
    bool AskYesNo(std::string_view, std::string_view, MessageIcon) override {
        ++questions;
        if (yes.empty())
            return false;
        const bool a = yes.front();
        yes.pop_front();
        return a;
    }
};

// Each test starts from a list file in a fresh temporary folder with two entries. Index 0 is Мачта
// (stored in Windows-1251) with password pass1 and id 0x0203. Index 1 is Base with no password and
// id 0x0010.
class ListDialogsTest : public ::testing::Test {
  protected:
    // dir is declared before list, so the temporary folder already exists when Path() is built for
    // list. Swapping the two fields would hand list a path under a folder not yet made.
    ListDialogsTest() : list(Path()) {
        list.Load();
        // Names are kept in Windows-1251, so the UTF-8 literal is converted before it is added.
        list.Add(*Utf8ToCp1251("Мачта"), "pass1", 0x0203);
        list.Add("Base", "", 0x0010);
    }
    std::string Path() const { return dir.path().toStdString() + "/idList.ini"; }
    // Reads the file back into a separate list object, so that tests check what reached the disk
    // rather than what the dialog's list holds in memory. With a password it goes through Unlock,
    // otherwise through a plain Load.
    std::unique_ptr<ControllerList> Reloaded(const std::string& password = "") {
        auto again = std::make_unique<ControllerList>(Path());
        if (!password.empty())
            again->Unlock(password);
        else
            again->Load();
        return again;
    }
    // The id is typed key by key so that the edit's own input filter applies. Name and password
    // are set directly. The id edit is cleared first because one dialog is refilled case after
    // case.
    void Fill(CIDListAddDlg& d, const QString& id, const QString& name, const QString& password) {
        auto* idEdit = FindControlAs<QLineEdit>(&d, CIDListAddDlg::kIdEditId);
        idEdit->clear();
        QTest::keyClicks(idEdit, id);
        FindControlAs<QLineEdit>(&d, CIDListAddDlg::kNameEditId)->setText(name);
        FindControlAs<QLineEdit>(&d, CIDListAddDlg::kPasswordEditId)->setText(password);
    }
    bool OkEnabled(CIDListAddDlg& d) { return FindControl(&d, CIDListAddDlg::kOkId)->isEnabled(); }

    QTemporaryDir dir;
    ControllerList list;
    Answers person;
};

// One dialog serves every case, so each outcome depends only on the id and name just filled in.
// The password is always empty, and 12 and ab still enable OK without it.
TEST_F(ListDialogsTest, AddDialogOffersOkOnlyForANameAndAUsableId) {
    struct Case {
        const char* id;
        const char* name;
        bool ok;
    };
    // An index of -1 opens the dialog for a new entry, as its title shows.
    CIDListAddDlg d(list, -1, person);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Добавление контроллера"));
    for (const Case& c :
         {Case{"FF", "x", false}, Case{"1FF", "x", false}, Case{"FF00", "x", false}, Case{"0", "x", false},
          Case{"0000", "x", false}, Case{"", "x", false}, Case{"12", "x", true}, Case{"12", "", false},
          Case{"ab", "x", true}, Case{"FFFF", "x", false}}) {
        Fill(d, QString::fromLatin1(c.id), QString::fromUtf8(c.name), QString());
        EXPECT_EQ(OkEnabled(d), c.ok) << c.id << " / " << c.name;
    }
    // Only hexadecimal digits are taken, four at most.
    Fill(d, QStringLiteral("12g3456"), QStringLiteral("x"), QString());
    // Tracing 12g3456: 1 and 2 are kept, g is dropped, 3 and 4 fill the last two places, and 5 and
    // 6 are refused.
    EXPECT_EQ(FindControlAs<QLineEdit>(&d, CIDListAddDlg::kIdEditId)->text(), QStringLiteral("1234"));
}

TEST_F(ListDialogsTest, AddDialogRefusesAnotherEntrysNameOrIdButAnEntryMayKeepItsOwn) {
    struct Case {
        int edited;
        const char* id;
        const char* name;
        const char* refusal;  // empty: accepted
    };
    // A new entry (-1) may not reuse any entry's name or id. Entry 0 may keep its own id 203 and
    // name, but 10 is entry 1's id. Entry 1 may not take entry 0's name Мачта.
    for (const Case& c :
         {Case{-1, "77", "Мачта", "Такое имя уже есть в адресной книге"},
          Case{-1, "203", "Новый", "Такой ID уже есть в адресной книге"}, Case{-1, "77", "Новый", ""},
          Case{0, "203", "Мачта", ""}, Case{0, "10", "Мачта", "Такой ID уже есть в адресной книге"},
          Case{1, "10", "Мачта", "Такое имя уже есть в адресной книге"}}) {
        SCOPED_TRACE(std::string(c.id) + " " + c.name);
        // Cleared per case, so the single expected message belongs to this case.
        person.shown.clear();
        CIDListAddDlg d(list, c.edited, person);
        if (c.edited >= 0) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("Редактирование записи"));
            EXPECT_EQ(FindControlAs<QPushButton>(&d, CIDListAddDlg::kOkId)->text(),
                      QStringLiteral("Изменить"));
            EXPECT_EQ(FindControlAs<QLineEdit>(&d, CIDListAddDlg::kIdEditId)->text(),
                      QString::fromStdString(list.IdText(c.edited)));
        }
        Fill(d, QString::fromLatin1(c.id), QString::fromUtf8(c.name), QStringLiteral("p"));
        // The dialog is shown before accept, so afterwards isVisible tells a refused accept (the
        // dialog stays up) from one that closes it.
        d.show();
        d.accept();
        // An empty refusal string marks an accepted case and is detected by its first character.
        if (*c.refusal) {
            ASSERT_EQ(person.shown.size(), 1u);
            EXPECT_EQ(person.shown[0], c.refusal);
            EXPECT_TRUE(d.isVisible());
        } else {
            EXPECT_TRUE(person.shown.empty());
            EXPECT_EQ(d.result(), QDialog::Accepted);
            EXPECT_EQ(d.Name(), *Utf8ToCp1251(c.name));
        }
    }
}

TEST_F(ListDialogsTest, ListShowsEveryEntryWithItsPasswordMasked) {
    CIDListDlg d(list, person);
    QTableWidget* table = d.List();
    ASSERT_EQ(table->rowCount(), 2);
    EXPECT_EQ(table->item(0, 0)->text(), QStringLiteral("0203"));
    EXPECT_EQ(table->item(0, 1)->text(), QStringLiteral("Мачта"));
    // No cell in any row or column reveals pass1.
    for (int row = 0; row < 2; ++row) {
        for (int col = 0; col < 3; ++col)
            EXPECT_FALSE(table->item(row, col)->text().contains(QStringLiteral("pass1")));
    }
    // The masked password column still shows something for the entry that has a password.
    EXPECT_FALSE(table->item(0, 2)->text().isEmpty());
    // Remove stays disabled until a row is selected.
    EXPECT_FALSE(FindControl(&d, CIDListDlg::kRemoveId)->isEnabled());
    table->selectRow(1);
    EXPECT_TRUE(FindControl(&d, CIDListDlg::kRemoveId)->isEnabled());
    EXPECT_EQ(FindControlAs<QPushButton>(&d, CIDListDlg::kPasswordId)->text(),
              QStringLiteral("Установить пароль для списка"));
}

// The columns share the list's width once the dialog is shown and again when it is resized: none
// collapses to a few pixels (the viewport takes its size after the dialog's own resize).
TEST_F(ListDialogsTest, ColumnsTakeTheListsWidthWhenShownAndResized) {
    CIDListDlg d(list, person);
    QTableWidget* table = d.List();
    d.show();
    // Waiting for the window to be exposed gives the viewport a real size before any widths are
    // read.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    for (const QSize size : {QSize(420, 300), QSize(640, 360)}) {
        d.resize(size);
        // Lets the resize and the layout events it causes run before the column widths are
        // measured.
        QCoreApplication::processEvents();
        const int viewport = table->viewport()->width();
        int sum = 0;
        for (int c = 0; c < 3; ++c) {
            const int w = table->columnWidth(c);
            // Each column is within 20 px of an equal share. For example, a 600 px viewport needs
            // every column to be at least 180 px.
            EXPECT_GE(w, viewport / 3 - 20) << "column " << c << " at " << size.width();
            EXPECT_GE(w, table->horizontalHeader()->sectionSizeHint(c)) << "its title shows whole";
            sum += w;
        }
        EXPECT_LE(sum, viewport) << "no horizontal scrolling at " << size.width();
        EXPECT_GE(sum, viewport - 30) << size.width();
    }
}

TEST_F(ListDialogsTest, AddEditAndRemoveAreSavedAtOnce) {
    CIDListDlg d(list, person);
    int step = 0;
    // The runner takes the place of running the add dialog. The first call fills it for AddEntry
    // and the second for EditEntry.
    d.SetDialogRunner([&](QDialog& dialog) {
        auto& add = static_cast<CIDListAddDlg&>(dialog);
        // The lowercase 1a2b is read back as 0x1A2B.
        if (step++ == 0)
            Fill(add, QStringLiteral("1a2b"), QStringLiteral("Склад"), QStringLiteral("секрет"));
        else
            Fill(add, QStringLiteral("1A2C"), QStringLiteral("Склад"), QStringLiteral("секрет"));
        add.accept();
        return add.result();
    });
    d.AddEntry();
    auto saved = Reloaded();
    ASSERT_EQ(saved->count(), 3);
    // The new entry follows the two existing ones, at index 2.
    EXPECT_EQ(saved->Id(2), 0x1A2B);
    EXPECT_EQ(saved->Password(2), *Utf8ToCp1251("секрет"));
    EXPECT_EQ(d.List()->rowCount(), 3);

    // The edit changes only the id, to 1A2C, and keeps the name Склад, which is the entry's own
    // name and so is allowed.
    d.EditEntry(2);
    EXPECT_EQ(Reloaded()->Id(2), 0x1A2C);

    // Removing asks first; No keeps the entry.
    d.List()->selectRow(0);
    // A single No for the first removal, which must leave all three entries on disk.
    person.yes = {false};
    d.RemoveSelected();
    EXPECT_EQ(Reloaded()->count(), 3);
    person.yes = {true};
    d.RemoveSelected();
    EXPECT_EQ(person.questions, 2);
    EXPECT_EQ(Reloaded()->count(), 2);
    EXPECT_TRUE(person.shown.empty());
}

TEST_F(ListDialogsTest, ListPasswordProtectsTheFileAndGoesWithTheLastEntry) {
    CIDListDlg d(list, person);
    d.SetDialogRunner([&](QDialog& dialog) {
        auto& pass = static_cast<CIDListPassDlg&>(dialog);
        // The pass dialog's Remove is checked from inside the runner, while the list still has no
        // password.
        EXPECT_FALSE(FindControl(&pass, CIDListPassDlg::kRemoveId)->isEnabled());  // nothing to remove yet
        FindControlAs<QLineEdit>(&pass, CIDListPassDlg::kNewId)->setText(QStringLiteral("список"));
        FindControlAs<QLineEdit>(&pass, CIDListPassDlg::kConfirmId)->setText(QStringLiteral("список"));
        pass.accept();
        return pass.result();
    });
    d.ChangeListPassword();
    EXPECT_TRUE(list.list_protected());
    EXPECT_EQ(FindControlAs<QPushButton>(&d, CIDListDlg::kPasswordId)->text(),
              QStringLiteral("Изменить (удалить) пароль списка"));
    // Without a password the saved file loads only as Locked.
    EXPECT_EQ(Reloaded()->last_load(), ControllerList::LoadResult::Locked);
    // With the password the file opens with both entries.
    EXPECT_EQ(Reloaded(*Utf8ToCp1251("список"))->count(), 2);

    // The last entry removed: the list password goes with it, and the file opens without one.
    person.yes = {true, true};
    for (int i = 0; i < 2; ++i) {
        // Row 0 is selected on each pass, because the remaining row moves up after a removal.
        d.List()->selectRow(0);
        d.RemoveSelected();
    }
    EXPECT_EQ(list.count(), 0);
    EXPECT_FALSE(list.list_protected());
    auto saved = Reloaded();
    EXPECT_EQ(saved->last_load(), ControllerList::LoadResult::Opened);
    EXPECT_FALSE(saved->list_protected());
    // With the list empty, the password button is disabled.
    EXPECT_FALSE(FindControl(&d, CIDListDlg::kPasswordId)->isEnabled());
}

TEST_F(ListDialogsTest, ListPasswordDialogChecksTheConfirmation) {
    CIDListPassDlg d(true, person);
    // The caption is compared exactly as the dialog sets it.
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Парольдоступа к списку"));
    EXPECT_TRUE(FindControlAs<QRadioButton>(&d, CIDListPassDlg::kChangeId)->isChecked());
    FindControlAs<QLineEdit>(&d, CIDListPassDlg::kNewId)->setText(QStringLiteral("a"));
    FindControlAs<QLineEdit>(&d, CIDListPassDlg::kConfirmId)->setText(QStringLiteral("b"));
    d.show();
    // The dialog is shown first, so that a refused accept can be seen leaving it visible.
    d.accept();
    ASSERT_EQ(person.shown.size(), 1u);
    EXPECT_EQ(person.shown[0], "Введеные пароли не совпадают.");
    EXPECT_TRUE(d.isVisible());
    // Removing needs nothing typed; it disables the edits.
    FindControlAs<QRadioButton>(&d, CIDListPassDlg::kRemoveId)->click();
    EXPECT_FALSE(FindControl(&d, CIDListPassDlg::kNewId)->isEnabled());
    // The edits still hold a and b, which do not match, yet accept succeeds: once Remove is chosen
    // the confirmation is not compared.
    d.accept();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.Selection(), CIDListPassDlg::kRemove);
}

// A change that could not be saved stays in memory, and the operator hears so with the file and why.
TEST_F(ListDialogsTest, FailedSaveIsToldWithTheFile) {
    // The folder named here is never created, so saving to this path fails.
    const std::string blocked = dir.path().toStdString() + "/no-such-folder/idList.ini";
    ControllerList unsaved(blocked);
    unsaved.Load();
    CIDListDlg d(unsaved, person);
    d.SetDialogRunner([&](QDialog& dialog) {
        auto& add = static_cast<CIDListAddDlg&>(dialog);
        Fill(add, QStringLiteral("42"), QStringLiteral("Новый"), QString());
        add.accept();
        return add.result();
    });
    d.AddEntry();
    // The added entry remains in the in-memory list even though the save failed.
    EXPECT_EQ(unsaved.count(), 1);
    ASSERT_EQ(person.shown.size(), 1u);
    EXPECT_NE(person.shown[0].find(blocked), std::string::npos) << person.shown[0];
    EXPECT_NE(person.shown[0].find("только в памяти"), std::string::npos) << person.shown[0];
}

TEST_F(ListDialogsTest, LayoutFollowsTheWindowAndStopsAt300By250) {
    CIDListDlg d(list, person);
    d.show();
    d.resize(500, 400);
    QCoreApplication::processEvents();
    // At 500×400 the list fills the full width and the top 345 px. The button row starts 5 px
    // below the list, at y 350.
    EXPECT_EQ(d.List()->geometry(), QRect(0, 0, 500, 345));
    // The password button spans y 375 to 394, leaving a 5 px margin above the bottom edge at 400.
    EXPECT_EQ(FindControl(&d, CIDListDlg::kPasswordId)->geometry(), QRect(5, 375, 282, 20));
    const QRect close = FindControl(&d, CIDListDlg::kCloseId)->geometry();
    // right() is x + width - 1, so a right edge at 494 leaves a 5 px margin.
    EXPECT_EQ(close.right(), 500 - 5 - 1);
    EXPECT_EQ(close.top(), 350);
    EXPECT_EQ(FindControl(&d, CIDListDlg::kAddId)->geometry().topLeft(), QPoint(5, 350));
    // Shrinking to 100×100 is stopped by the dialog's minimum size.
    d.resize(100, 100);
    QCoreApplication::processEvents();
    EXPECT_GE(d.width(), 300);
    EXPECT_GE(d.height(), 250);
}

}  // namespace
}  // namespace tavik::gui::test
