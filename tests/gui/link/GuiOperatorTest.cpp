// The operator's boxes speak the interface's language, also for the texts the core filled in.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include "core/transport/SerialTexts.h"
#include "gui/controls/UiText.h"
#include "gui/link/GuiOperator.h"

namespace tavik::gui {
namespace {

struct SeenBox {
    QString caption;
    QString text;
};

// Answers the next message box with button and tells what it said.
void AnswerNextBox(SeenBox& seen, QMessageBox::StandardButton button) {
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, &seen, button] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        seen = {box->windowTitle(), box->text()};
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
    person.ShowMessage(std::string(serial_text::kNoAnswer) + "\n" + serial_text::kNoFurtherWork,
                       serial_text::kLinkErrorCaption, MessageIcon::Error);
    EXPECT_EQ(shown.caption, QStringLiteral("Link error"));
    EXPECT_EQ(shown.text,
              QStringLiteral("The radio modem is not responding.\nThe radio modem cannot be used any further!"));

    SeenBox asked;
    AnswerNextBox(asked, QMessageBox::No);
    EXPECT_FALSE(person.AskYesNo("Радиомодем с ID=0203 уже подключен локально!", serial_text::kConnectCaption,
                                 MessageIcon::Question));
    EXPECT_EQ(asked.caption, QStringLiteral("Connection error"));
    EXPECT_EQ(asked.text, QStringLiteral("Radio modem ID=0203 is already connected locally!"));
    UnloadLanguage();

    SeenBox russian;
    AnswerNextBox(russian, QMessageBox::Ok);
    person.ShowMessage(serial_text::kNoAnswer, serial_text::kLinkErrorCaption, MessageIcon::Error);
    EXPECT_EQ(russian.text, QString::fromUtf8(serial_text::kNoAnswer));
}

}  // namespace
}  // namespace tavik::gui
