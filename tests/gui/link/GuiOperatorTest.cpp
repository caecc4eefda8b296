// The operator's boxes speak the interface's language, also for the texts the core filled in.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include "core/transport/SerialTexts.h"
#include "gui/controls/UiText.h"
#include "gui/access/CPassDlg.h"
#include "gui/link/GuiOperator.h"

namespace tavik::gui {
namespace {

// The caption and text of the box that AnswerNextBox clicked.
struct SeenBox {
    QString caption;
    QString text;
};

// Answers the next message box with button and tells what it said.
void AnswerNextBox(SeenBox& seen, QMessageBox::StandardButton button) {
    // The box only appears once the call after this function starts its modal loop. The unparented
    // timer therefore retries every 5 ms until a QMessageBox is the active modal widget, then
    // deletes itself; seen must outlive that moment.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, &seen, button] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        seen = {box->windowTitle(), box->text()};
        // The click ends the box's modal loop, so the call that opened it returns with that
        // button's answer.
        box->button(button)->click();
        timer->deleteLater();
    });
    timer->start(5);
}

TEST(GuiOperatorLanguage, BoxesShowTheCoresTextsInEnglish) {
    ASSERT_TRUE(LoadLanguage(UiLanguage::English));
    QWidget owner;
    GuiOperator person(&owner);

    SeenBox shown;
    AnswerNextBox(shown, QMessageBox::Ok);
    // The transport joins two catalogue lines with "\n"; each line is translated and the break is
    // kept.
    person.ShowMessage(std::string(serial_text::kNoAnswer) + "\n" + serial_text::kNoFurtherWork,
                       serial_text::kLinkErrorCaption, MessageIcon::Error);
    EXPECT_EQ(shown.caption, QStringLiteral("Link error"));
    EXPECT_EQ(
        shown.text,
        QStringLiteral("The radio modem is not responding.\nThe radio modem cannot be used any further!"));

    SeenBox asked;
    AnswerNextBox(asked, QMessageBox::No);
    // Answering No makes AskYesNo return false; the caption and text are still translated.
    EXPECT_FALSE(person.AskYesNo(serial_text::kBusy, serial_text::kConnectCaption, MessageIcon::Question));
    EXPECT_EQ(asked.caption, QStringLiteral("Connection error"));
    EXPECT_EQ(asked.text, QStringLiteral("The radio modem is busy. Please try again later."));

    // The core's messages come as ids: the format is translated and the values go in as they are.
    SeenBox reported;
    AnswerNextBox(reported, QMessageBox::Ok);
    // The report carries a message id, its values, a caption id and an icon. The English format
    // for AlreadyLocal is filled with "0203" as given.
    person.Report({MessageId::AlreadyLocal, {"0203"}, MessageId::ConnectCaption, MessageIcon::Error});
    EXPECT_EQ(reported.caption, QStringLiteral("Connection error"));
    EXPECT_EQ(reported.text, QStringLiteral("Radio modem ID=0203 is already connected locally!"));
    SeenBox character;
    AnswerNextBox(character, QMessageBox::Ok);
    // A value outside Latin-1 goes into the translated format unchanged.
    person.Report({MessageId::PasswordCharacter, {"€"}, MessageId::AuthCaption, MessageIcon::Warning});
    EXPECT_EQ(character.caption, QStringLiteral("Authorization error"));
    EXPECT_EQ(character.text,
              QString::fromUtf8("The character \"€\" cannot be used in a password. Allowed are "
                                "Russian and Latin letters, digits and symbols."));
    // From here the same report and message must come out as their Russian originals.
    UnloadLanguage();

    SeenBox russianId;
    AnswerNextBox(russianId, QMessageBox::Ok);
    person.Report({MessageId::AlreadyLocal, {"0203"}, MessageId::ConnectCaption, MessageIcon::Error});
    EXPECT_EQ(russianId.text, QString::fromUtf8("Радиомодем с ID=0203 уже подключен локально!"));

    SeenBox russian;
    AnswerNextBox(russian, QMessageBox::Ok);
    person.ShowMessage(serial_text::kNoAnswer, serial_text::kLinkErrorCaption, MessageIcon::Error);
    EXPECT_EQ(russian.text, QString::fromUtf8(serial_text::kNoAnswer));
}

// A password that did not open the modem brings the dialog back saying so, in its title and above the
// edit; the first question says nothing of the kind.
TEST(GuiOperatorPassword, DialogAfterARefusedPasswordSaysSo) {
    QWidget owner;
    GuiOperator person(&owner);
    struct Seen {
        QString title, prompt;
    };
    std::vector<Seen> seen;
    // Each dialog the operator opens is read and rejected once its own event loop runs, so every
    // AskPassword call returns without a password.
    QObject::connect(&person, &GuiOperator::passwordDialogOpened, [&](CPassDlg* dialog) {
        QTimer::singleShot(0, dialog, [&seen, dialog] {
            seen.push_back({dialog->windowTitle(), dialog->findChild<QLabel*>(QStringLiteral("promptLabel"))->text()});
            dialog->reject();
        });
    });
    // The first call uses the ordinary authorization caption and the second the retry caption,
    // whose dialog must say the password was refused.
    EXPECT_EQ(person.AskPassword(serial_text::kAuthCaption), std::nullopt);
    EXPECT_EQ(person.AskPassword(serial_text::kAuthRetryCaption), std::nullopt);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].title, QStringLiteral("Ошибка авторизации"));
    EXPECT_EQ(seen[0].prompt, QStringLiteral("Введите пароль:"));
    EXPECT_EQ(seen[1].title, QStringLiteral("Неверный пароль"));
    // Only a fragment of the retry prompt is checked, so the rest of its wording may change.
    EXPECT_TRUE(seen[1].prompt.contains(QStringLiteral("не подошёл"))) << seen[1].prompt.toStdString();
}

}  // namespace
}  // namespace tavik::gui
