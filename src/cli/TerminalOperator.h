#pragma once
// The person at a terminal: messages become lines on standard error, passwords are typed on the
// controlling terminal without echo, and yes/no questions are asked there too. Without a terminal a
// password cannot be asked for: the refusal says how to give one instead.

#include <ostream>

#include "core/transport/Operator.h"

namespace tavik::cli {

class TerminalOperator final : public Operator {
  public:
    explicit TerminalOperator(std::ostream& err) : err_(err) {}

    void ShowMessage(std::string_view text, std::string_view caption, MessageIcon icon,
                     MessageOwner owner) override;
    std::optional<std::string> AskPassword(std::string_view caption) override;
    bool AskYesNo(std::string_view text, std::string_view caption, MessageIcon icon) override;

  private:
    std::ostream& err_;
    // Each wrong password costs a login round; three tries, then the modem is given up.
    int loginAsks_ = 0;
};

}  // namespace tavik::cli
