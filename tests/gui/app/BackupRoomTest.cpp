// "Файл" / "Восстановить из резервной копии...": the backups the window's own writes leave, their list with
// the fields each differs in, and the chosen one written back; a write whose backup fails is not made.

#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QFile>
#include <QPushButton>
#include <QTreeWidget>
#include <array>
#include <optional>

#include "core/data/ProfileBackups.h"
#include "core/profile/ProfileUnits.h"
#include "gui/app/BackupCommands.h"
#include "gui/app/CRestoreBackupDlg.h"
#include "gui/app/WindowHarness.h"

namespace tavik::gui::test {
namespace {

std::array<uint8_t, kProfileHostSize> Bytes(const Profile& p) {
    std::array<uint8_t, kProfileHostSize> host{};
    ProfileToHost(p, host.data());
    return host;
}

class BackupRoomTest : public ::testing::Test {
  protected:
    BackupRoomTest() {
        h.Create().Initialise();
        EXPECT_TRUE(h.WaitForStartup());
        QCoreApplication::processEvents();
    }
    BackupCommands& Room() { return test::Room<BackupCommands>(*h.window); }
    // Runs the command to its end; the dialog is answered by choose (row to pick, or nullopt: cancel).
    std::optional<bool> Restore(std::optional<int> row, QStringList* fields = nullptr) {
        Room().SetDialogRunner([&](CRestoreBackupDlg& dialog) {
            auto* list = dialog.findChild<QTreeWidget*>(QStringLiteral("backupList"));
            auto* button = dialog.findChild<QPushButton*>(QStringLiteral("restoreButton"));
            EXPECT_FALSE(button->isEnabled()) << "nothing chosen yet";
            for (int i = 0; fields && i < list->topLevelItemCount(); ++i)
                fields->append(list->topLevelItem(i)->text(1) + " | " + list->topLevelItem(i)->text(2));
            if (!row)
                return int(QDialog::Rejected);
            list->setCurrentItem(list->topLevelItem(*row));
            EXPECT_TRUE(button->isEnabled());
            return int(QDialog::Accepted);
        });
        std::optional<bool> written;
        QObject::connect(&Room(), &BackupCommands::restoreFinished, [&](bool w) { written = w; });
        if (!Room().Restore())
            return std::nullopt;
        if (!QTest::qWaitFor([&] { return written.has_value(); }, 5000) || !h.Idle())
            return std::nullopt;
        return written;
    }
    void WritePacLen(uint8_t pacLen) {
        Profile shown = h.ModemProfile();
        shown.PacLen = pacLen;
        h.window->ShowProfile(shown);
        ASSERT_EQ(h.WriteProfile(), ProfileWrite::Outcome::Written);
    }
    bool Shown(const std::string& text) const {
        for (const auto& m : h.person.shown)
            if (m.text == text)
                return true;
        return false;
    }

    WindowHarness h;
};

TEST_F(BackupRoomTest, TheMenuItemStandsInTheFileMenu) {
    QAction* action = h.window->findChild<QAction*>(QStringLiteral("restoreBackupAction"));
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->text(), QStringLiteral("Восстановить из резервной копии..."));
    EXPECT_EQ(action, Room().Action());
}

TEST_F(BackupRoomTest, AWriteLeavesABackupThatTheListOffersAndRestoresByteForByte) {
    const Profile original = h.ModemProfile();
    WritePacLen(100);
    WritePacLen(64);
    const auto backups = ProfileBackups(h.dir.path().toStdString()).List(original.MYID);
    ASSERT_EQ(backups.size(), 2u);
    EXPECT_EQ(backups[0].fields, std::vector<std::string>{"PacLen"});

    // Cancelled: nothing is written.
    QStringList rows;
    EXPECT_EQ(Restore(std::nullopt, &rows), false);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0], QStringLiteral("запись профиля | PacLen"));
    // The first write also stored the codes the pages show differently (a code 7 of Fec as 6, ...).
    EXPECT_TRUE(rows[1].startsWith(QStringLiteral("запись профиля | PacLen, "))) << rows[1].toStdString();
    EXPECT_EQ(h.ModemProfile().PacLen, 64);

    // The question answered No: nothing is written either.
    h.person.answers = {false};
    EXPECT_EQ(Restore(1), false);
    EXPECT_EQ(h.ModemProfile().PacLen, 64);
    ASSERT_EQ(h.person.questions.size(), 1u);
    EXPECT_EQ(h.person.questions[0].rfind("Записать в радиомодем профиль из резервной копии от ", 0), 0u);

    // The oldest backup brings back the code 7 of Fec: the link's fields are asked for as well.
    h.person.answers = {true, true};
    h.person.questions.clear();
    EXPECT_EQ(Restore(1), true);
    ASSERT_EQ(h.person.questions.size(), 2u);
    EXPECT_NE(h.person.questions[1].find("\nFec: "), std::string::npos) << h.person.questions[1];
    EXPECT_EQ(Bytes(h.ModemProfile()), Bytes(original));
    EXPECT_TRUE(Shown("Профиль из резервной копии записан в радиомодем."));
    // The restore was a write like any other: it left a backup of its own.
    EXPECT_EQ(ProfileBackups(h.dir.path().toStdString()).List(original.MYID).size(), 3u);
}

// A restore that brings back another frequency and code used to go out after the generic question alone;
// the fields the radio link depends on are listed and asked for first, as for a remote write.
TEST_F(BackupRoomTest, ARestoreThatChangesTheLinkListsItsFieldsFirst) {
    const Profile original = h.ModemProfile();
    Profile changed = original;
    changed.WorkFreq = changed.TxFreq = KhzToFreqCode(440000);
    changed.RadioCfg = Fec.Set(changed.RadioCfg, 2);
    h.window->ShowProfile(changed);
    ASSERT_EQ(h.WriteProfile(), ProfileWrite::Outcome::Written);
    const Profile now = h.ModemProfile();

    h.person.answers = {true, false};
    EXPECT_EQ(Restore(0), false);
    ASSERT_EQ(h.person.questions.size(), 2u);
    const std::string& question = h.person.questions[1];
    EXPECT_EQ(question.rfind("Резервная копия изменит параметры, от которых зависит радиосвязь:\n\n"
                             "WorkFreq: 440000 кГц -> 433920 кГц\nTxFreq: 440000 кГц -> 433920 кГц\n",
                             0),
              0u)
        << question;
    EXPECT_NE(question.find("\nFec: "), std::string::npos) << question;
    EXPECT_EQ(question.find("PacLen"), std::string::npos) << question;
    EXPECT_EQ(h.ModemProfile(), now) << "declined: nothing written";

    h.person.answers = {true, true};
    h.person.questions.clear();
    EXPECT_EQ(Restore(0), true);
    EXPECT_EQ(FreqCodeToKhz(h.ModemProfile().WorkFreq), 433920);
}

TEST_F(BackupRoomTest, AModemWithoutBackupsIsToldSo) {
    EXPECT_EQ(Restore(0), false);
    EXPECT_TRUE(Shown("Резервных копий профиля радиомодема ID=0001 нет."));
}

TEST_F(BackupRoomTest, AWriteWhoseBackupCannotBeSavedIsNotMade) {
    QFile blocker(h.dir.filePath(QStringLiteral("backups")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const Profile before = h.ModemProfile();
    Profile shown = before;
    shown.PacLen = 100;
    h.window->ShowProfile(shown);
    EXPECT_EQ(h.WriteProfile(), ProfileWrite::Outcome::WriteFailed);
    EXPECT_EQ(Bytes(h.ModemProfile()), Bytes(before));
    EXPECT_TRUE(Shown("Профиль радиомодема не удалось сохранить в резервную копию. Изменение не выполнено."));
}

}  // namespace
}  // namespace tavik::gui::test
