#pragma once
// An operator that answers from a script and remembers what it was shown, and an observer that writes
// every notification down in order, so tests can compare both with what the operator should have seen.

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/transport/LinkObserver.h"
#include "core/transport/Operator.h"

namespace tavik::test {

struct ShownMessage {
    std::string text;
    std::string caption;
    MessageIcon icon;
    MessageOwner owner;
};

class ScriptedOperator final : public Operator {
  public:
    // Answers to password questions in order; nullopt is Cancel, and so is running out of answers.
    std::deque<std::optional<std::string>> passwords;
    std::vector<ShownMessage> shown;
    std::vector<std::string> passwordCaptions;

    void ShowMessage(std::string_view text, std::string_view caption, MessageIcon icon,
                     MessageOwner owner) override {
        shown.push_back({std::string(text), std::string(caption), icon, owner});
    }
    // Called as each password question comes (what the window shows meanwhile can be looked at).
    std::function<void()> whenAsked;
    std::optional<std::string> AskPassword(std::string_view caption) override {
        passwordCaptions.emplace_back(caption);
        if (whenAsked)
            whenAsked();
        if (passwords.empty())
            return std::nullopt;
        auto answer = passwords.front();
        passwords.pop_front();
        return answer;
    }
    // Answers to yes/no questions in order; No once they run out.
    std::deque<bool> answers;
    std::vector<std::string> questions;
    bool AskYesNo(std::string_view text, std::string_view, MessageIcon) override {
        questions.emplace_back(text);
        if (answers.empty())
            return false;
        const bool yes = answers.front();
        answers.pop_front();
        return yes;
    }
};

class RecordingObserver final : public LinkObserver {
  public:
    // "port 1", "transact 0", "answer 2", "password <text>", "progress <state>"
    std::vector<std::string> events;
    std::vector<RemoteProgress> progress;

    void OnPortState(bool opened) override { events.push_back(opened ? "port 1" : "port 0"); }
    void OnTransactState(TransactState s) override { events.push_back("transact " + std::to_string(int(s))); }
    void OnAnswerState(AnswerState s) override { events.push_back("answer " + std::to_string(int(s))); }
    void OnPasswordChanged(PasswordSource source, std::string_view password) override {
        events.push_back("password " + std::to_string(int(source)) + " " + std::string(password));
    }
    void OnRemoteProgress(const RemoteProgress& p) override {
        progress.push_back(p);
        events.push_back("progress " + std::to_string(p.state));
    }
};

}  // namespace tavik::test
