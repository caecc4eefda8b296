#pragma once
// The operator as the link worker's thread sees it: every message and question is put to the window's
// operator on the UI thread, and the worker waits for the answer. Once the worker is stopping nothing
// more is shown: a message is dropped, a password question is cancelled, a yes/no question is answered
// no, so a stop never waits for a person.

#include <functional>
#include <string>

#include "core/transport/Operator.h"
#include "gui/link/UiCall.h"

namespace tavik::gui {

class OperatorBridge final : public Operator {
  public:
    // person is called on the UI thread only and outlives the bridge; calls is the worker's way there.
    OperatorBridge(Operator& person, UiCall& calls) : person_(person), calls_(calls) {}

    void ShowMessage(std::string_view text, std::string_view caption, MessageIcon icon,
                     MessageOwner owner = MessageOwner::OwnerWindow) override;
    void Report(const OperatorMessage& message) override;
    std::optional<std::string> AskPassword(std::string_view caption) override;
    std::optional<std::string> AskLoginPassword(bool again = false) override;
    bool AskYesNo(std::string_view text, std::string_view caption, MessageIcon icon) override;

    // While set (worker's thread only), a modem's silence is not shown: whoever asked tells it better
    // (the start-up read, whose start dialog says it).
    void SetSilenceTold(bool told) { silenceTold_ = told; }
    // Runs on the UI thread just before each password question (the window says the modem waits for one).
    void SetOnPasswordAsked(std::function<void()> asked) { passwordAsked_ = std::move(asked); }

  private:
    std::function<void()> passwordAsked_;
    bool silenceTold_ = false;
    Operator& person_;
    UiCall& calls_;
};

}  // namespace tavik::gui
