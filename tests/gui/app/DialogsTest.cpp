// The port dialog "Установки..." and the about box, driven by keys and clicks.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "gui/app/CAboutDlg.h"
#include "gui/app/CComDlg.h"
#include "gui/app/CTavik_Setup.h"
#include "gui/controls/ControlTag.h"

namespace tavik::gui {
namespace {

// Only ports 3 and 12 are mapped here; the tests below expect every other number to show
// /dev/ttyS(n-1), for example COM1 as ttyS0 and COM32 as ttyS31.
PortNames Names() {
    return PortNames(PortMap{{3, "/dev/ttyUSB0"}, {12, "/dev/ttyACM1"}});
}

TEST(ComDialog, ListsEveryPortWithItsDeviceAndStartsAtTheCurrentOne) {
    CComDlg dialog(Names(), QStringLiteral("COM12 (/dev/ttyACM1)"));
    auto* list = dialog.findChild<QComboBox*>(QStringLiteral("portList"));
    ASSERT_NE(list, nullptr);
    // Entry i is COM(i+1), so index 31 is COM32, which needs kMaxPort to be at least 32.
    ASSERT_EQ(list->count(), PortNames::kMaxPort);
    EXPECT_EQ(list->itemText(0), QStringLiteral("COM1 (/dev/ttyS0)"));
    EXPECT_EQ(list->itemText(2), QStringLiteral("COM3 (/dev/ttyUSB0)"));
    EXPECT_EQ(list->itemText(31), QStringLiteral("COM32 (/dev/ttyS31)"));
    // The current-port text "COM12 (/dev/ttyACM1)" selects entry 12, and Port() returns it
    // unchanged.
    EXPECT_EQ(dialog.PortNumber(), 12);
    EXPECT_EQ(dialog.Port(), QStringLiteral("COM12 (/dev/ttyACM1)"));
}

TEST(ComDialog, KeyboardChoosesAndEnterAccepts) {
    // "COM3" without a device still selects port 3 (index 2); two Down keys move to index 4, which
    // is COM5.
    CComDlg dialog(Names(), QStringLiteral("COM3"));
    dialog.show();
    auto* list = dialog.findChild<QComboBox*>(QStringLiteral("portList"));
    ASSERT_NE(list, nullptr);
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(dialog.PortNumber(), 5);
    // Return on the dialog accepts it, whichever widget has focus.
    QTest::keyClick(&dialog, Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

// Two dialogs in separate scopes, so each rejection starts from a fresh, visible dialog.
TEST(ComDialog, CancelAndEscapeReject) {
    {
        CComDlg dialog(Names(), QStringLiteral("COM1"));
        dialog.show();
        auto* cancel = dialog.findChild<QPushButton*>(QStringLiteral("cancelButton"));
        ASSERT_NE(cancel, nullptr);
        QTest::mouseClick(cancel, Qt::LeftButton);
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
    CComDlg dialog(Names(), QStringLiteral("COM1"));
    dialog.show();
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    // Escape rejects the dialog and also hides it.
    EXPECT_FALSE(dialog.isVisible());
}

TEST(AboutBox, ShowsTheProgramAndCloses) {
    CAboutDlg about;
    about.show();
    EXPECT_FALSE(about.windowTitle().isEmpty());
    EXPECT_FALSE(CAboutDlg::ProgramIcon().isNull());
    bool namesProgram = false;
    // Any one label that names the program, in Latin letters ignoring case or in Cyrillic, is
    // enough.
    for (QLabel* label : about.findChildren<QLabel*>())
        namesProgram = namesProgram ||
                       label->text().contains(QStringLiteral("Tavik_Setup"), Qt::CaseInsensitive) ||
                       label->text().contains(QStringLiteral("Тавик"));
    EXPECT_TRUE(namesProgram);
    QTest::keyClick(&about, Qt::Key_Escape);
    EXPECT_FALSE(about.isVisible());
}

// --lang chooses the interface's language; without it the locale does, later.
TEST(LanguageOption, RuAndEnAreTakenAnythingElseIsRefused) {
    // Only "ru" and "en" map to a language; "de" and an empty value are refused.
    const struct {
        const char* value;
        std::optional<UiLanguage> language;
    } cases[] = {{"ru", UiLanguage::Russian}, {"en", UiLanguage::English}, {"de", std::nullopt},
                 {"", std::nullopt}};
    for (const auto& c : cases) {
        QString message;
        bool failed = false;
        // The first argument is the program name, as in a real command line.
        const auto options = CTavik_Setup::ParseOptions(
            {QStringLiteral("tavik-setup"), QStringLiteral("--lang"), QString::fromLatin1(c.value)}, &message,
            &failed);
        EXPECT_EQ(options.has_value(), c.language.has_value()) << c.value;
        // failed is set exactly when no options are returned, and the message then names --lang.
        EXPECT_EQ(failed, !c.language.has_value()) << c.value;
        if (options)
            EXPECT_EQ(options->language, c.language) << c.value;
        else
            EXPECT_TRUE(message.contains(QStringLiteral("--lang"))) << message.toStdString();
    }
    QString message;
    bool failed = false;
    // Without --lang, parsing succeeds and leaves the language unset for the locale to decide
    // later.
    const auto none = CTavik_Setup::ParseOptions({QStringLiteral("tavik-setup")}, &message, &failed);
    ASSERT_TRUE(none.has_value());
    EXPECT_FALSE(none->language.has_value());
}

// The standard file dialog speaks Russian like the rest of the program.
TEST(ToolkitTranslations, StandardFileDialogIsInRussian) {
    // Translations are installed before the dialog is built, so its widgets get their texts
    // translated.
    ASSERT_TRUE(CTavik_Setup::InstallLanguage(UiLanguage::Russian));
    QFileDialog dialog;
    // The non-native dialog is used so its labels and buttons exist as Qt children that can be
    // searched.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    QStringList texts;
    for (QLabel* label : dialog.findChildren<QLabel*>())
        texts << label->text();
    // Only the buttons of the first button box are collected.
    for (QPushButton* button :
         dialog.findChildren<QDialogButtonBox*>().value(0)->findChildren<QPushButton*>())
        texts << button->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("Отмена"))) << texts.join(QLatin1Char('|')).toStdString();
    // None of the dialog's English captions may remain after translation.
    for (const char* english : {"Look in:", "File name:", "Cancel", "&Open", "Files of type:"})
        EXPECT_FALSE(texts.contains(QString::fromLatin1(english))) << english;
}

}  // namespace
}  // namespace tavik::gui
