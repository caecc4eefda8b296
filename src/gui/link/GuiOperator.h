#pragma once
// The operator as the window meets him: message boxes and the password dialog, always on the UI
// thread. The link worker asks through its operator bridge, which brings every question here and waits
// for the answer; the UI thread itself never waits for the worker, so this never deadlocks.

#include <QObject>
#include <QPointer>
#include <QWidget>

#include "core/transport/Operator.h"

namespace tavik::gui {

class CPassDlg;

class GuiOperator : public QObject, public Operator {
    Q_OBJECT
  public:
    // owner: the window message boxes belong to; lives on the UI thread.
    explicit GuiOperator(QWidget* owner);

    void ShowMessage(std::string_view text, std::string_view caption, MessageIcon icon,
                     MessageOwner owner = MessageOwner::OwnerWindow) override;
    void Report(const OperatorMessage& message) override;
    std::optional<std::string> AskPassword(std::string_view caption) override;
    bool AskYesNo(std::string_view text, std::string_view caption, MessageIcon icon) override;

  signals:
    // The password dialog is about to run (for automation: the screenshots script and the tests).
    void passwordDialogOpened(CPassDlg* dialog);

  private:
    template <class F>
    auto OnUiThread(F&& f);
    QWidget* Parent(MessageOwner owner) const;

    QPointer<QWidget> owner_;
};

}  // namespace tavik::gui
