/*
 * Carries operator dialogs onto the GUI thread: message boxes, a yes/no question and the password
 * dialog. Each public method prepares its texts, then runs the dialog through OnUiThread.
 * OnUiThread calls the dialog directly on the object's own thread, and otherwise hands it to a
 * UiCall and returns its result. Every dialog holds an ArrowWhileAsking for its lifetime, so a
 * wait cursor set by the job gives way to the arrow.
 */
#include "gui/link/GuiOperator.h"
#include "gui/controls/UiText.h"

#include <QApplication>
#include <QMessageBox>
#include <QThread>
#include <type_traits>

#include "core/transport/SerialTexts.h"
#include "gui/access/AccessTexts.h"
#include "gui/access/CPassDlg.h"
#include "gui/link/UiCall.h"

namespace tavik::gui {

namespace {

QMessageBox::Icon BoxIcon(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::Error:
            return QMessageBox::Critical;
        case MessageIcon::Warning:
            return QMessageBox::Warning;
        case MessageIcon::Information:
            return QMessageBox::Information;
        case MessageIcon::Question:
            return QMessageBox::Question;
        case MessageIcon::None:
            break;
    }
    return QMessageBox::NoIcon;
}

// A box or the password dialog asks the operator something: the wait cursor of the job that asks would
// say the opposite, so the ordinary arrow is shown until it is answered.
class ArrowWhileAsking {
  public:
    // The arrow is pushed only over an existing override cursor; the destructor pops just that
    // one, leaving the job's own cursor in place.
    ArrowWhileAsking() : pushed_(QApplication::overrideCursor() != nullptr) {
        if (pushed_)
            QApplication::setOverrideCursor(Qt::ArrowCursor);
    }
    ~ArrowWhileAsking() {
        if (pushed_)
            QApplication::restoreOverrideCursor();
    }
    ArrowWhileAsking(const ArrowWhileAsking&) = delete;
    ArrowWhileAsking& operator=(const ArrowWhileAsking&) = delete;

  private:
    bool pushed_;
};

// An empty caption falls back to the application caption.
QString Caption(std::string_view caption) {
    return caption.empty() ? access_text::ApplicationCaption() : T(caption);
}

}  // namespace

GuiOperator::GuiOperator(QWidget* owner) : QObject(owner), owner_(owner) {}

template <class F>
auto GuiOperator::OnUiThread(F&& f) {
    using Result = decltype(f());
    // On the object's own thread the work runs directly, without UiCall.
    if (QThread::currentThread() == thread())
        return f();
    // Another thread waits for the answer, handed over as the link worker's questions are.
    UiCall call(this);
    if constexpr (std::is_void_v<Result>) {
        // Work returning void is wrapped to return true, and the result is dropped.
        call.Run<bool>([&] {
            f();
            return true;
        });
    } else {
        // When Run gives no value, a default Result comes back: false for AskYesNo, nullopt for
        // AskPassword.
        return call.Run<Result>([&] { return f(); }).value_or(Result{});
    }
}

QWidget* GuiOperator::Parent(MessageOwner owner) const {
    // The active window is used only when asked for and when one exists; otherwise the box belongs
    // to the owner widget.
    if (owner == MessageOwner::ActiveWindow && QApplication::activeWindow())
        return QApplication::activeWindow();
    return owner_.data();
}

void GuiOperator::ShowMessage(std::string_view text, std::string_view caption, MessageIcon icon,
                              MessageOwner owner) {
    // The text is translated on the calling thread before the dialog work is handed over.
    const QString body = T(text);
    OnUiThread([&] {
        ArrowWhileAsking arrow;
        QMessageBox box(BoxIcon(icon), Caption(caption), body, QMessageBox::Ok, Parent(owner));
        box.exec();
        return 0;
    });
}

void GuiOperator::Report(const OperatorMessage& message) {
    // The catalogue translates the Russian format; the values go in afterwards, as they are.
    const char* format = RussianText(message.id);
    const QString body = U(FillIn(T(format ? format : "").toStdString(), message.values));
    const char* caption = message.caption ? RussianText(*message.caption) : nullptr;
    // A message without a caption id gets the application caption.
    const QString title = caption ? T(caption) : access_text::ApplicationCaption();
    OnUiThread([&] {
        ArrowWhileAsking arrow;
        QMessageBox box(BoxIcon(message.icon), title, body, QMessageBox::Ok, Parent(message.owner));
        box.exec();
        return 0;
    });
}

std::optional<std::string> GuiOperator::AskPassword(std::string_view caption) {
    return OnUiThread([&]() -> std::optional<std::string> {
        ArrowWhileAsking arrow;
        CPassDlg dialog(owner_.data());
        if (!caption.empty())
            dialog.SetCaption(Caption(caption));
        // The untranslated caption is compared with the retry constant to decide whether the
        // dialog reports a refused password.
        if (caption == serial_text::kAuthRetryCaption)
            dialog.SayRefused();
        // Receivers get the dialog before exec, so they can reach it while it is shown.
        emit passwordDialogOpened(&dialog);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return dialog.Password().toStdString();
    });
}

bool GuiOperator::AskYesNo(std::string_view text, std::string_view caption, MessageIcon icon) {
    const QString body = T(text);
    return OnUiThread([&] {
        ArrowWhileAsking arrow;
        // This question box always belongs to the owner widget, not to the active window.
        QMessageBox box(BoxIcon(icon), Caption(caption), body, QMessageBox::Yes | QMessageBox::No,
                        owner_.data());
        return box.exec() == QMessageBox::Yes;
    });
}

}  // namespace tavik::gui
