// Questions on the terminal: a password typed without echo, and Ctrl-C while a question waits. The
// terminal is a pseudo-terminal whose other end the test types on.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <future>
#include <string>

#include "cli/TerminalOperator.h"

namespace tavik::cli {
namespace {

class TerminalQuestion : public ::testing::Test {
  protected:
    void SetUp() override {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(master_, 0);
        ASSERT_EQ(::grantpt(master_), 0);
        ASSERT_EQ(::unlockpt(master_), 0);
        terminal = ::open(::ptsname(master_), O_RDWR | O_NOCTTY);
        ASSERT_GE(terminal, 0);
    }
    void TearDown() override {
        ::close(terminal);
        ::close(master_);
    }

    // What the terminal showed, once it holds text (or after a few seconds of nothing).
    std::string Shown(const std::string& text) {
        std::string shown;
        for (int i = 0; i < 50 && shown.find(text) == std::string::npos; ++i) {
            pollfd p{master_, POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0)
                continue;
            char chunk[256];
            const ssize_t n = ::read(master_, chunk, sizeof chunk);
            if (n > 0)
                shown.append(chunk, std::size_t(n));
        }
        return shown;
    }
    void Type(const std::string& keys) {
        ASSERT_EQ(::write(master_, keys.data(), keys.size()), ssize_t(keys.size()));
    }
    bool Echoes() {
        termios t{};
        return ::tcgetattr(terminal, &t) == 0 && (t.c_lflag & ECHO) != 0;
    }

    // Asks on another thread; a question that never ends is ended by Enter after a while, and counts as
    // stuck.
    std::pair<bool, TerminalLine> Ask(const std::atomic<bool>& interrupted,
                                      const std::function<void()>& meanwhile = {}) {
        auto asking = std::async(std::launch::async,
                                 [&] { return ReadTerminalLine(terminal, "Пароль: ", true, &interrupted); });
        if (meanwhile)
            meanwhile();
        if (asking.wait_for(std::chrono::seconds(10)) == std::future_status::ready)
            return {true, asking.get()};
        Type("\n");
        return {false, asking.get()};
    }

    int terminal = -1;

  private:
    int master_ = -1;
};

TEST_F(TerminalQuestion, TheTypedLineIsTheAnswerAndIsNotEchoed) {
    ASSERT_TRUE(Echoes());
    std::atomic<bool> interrupted{false};
    std::string shown;
    const auto [ended, line] = Ask(interrupted, [&] {
        shown = Shown("Пароль: ");
        EXPECT_FALSE(Echoes()) << "echo is off while the password is typed";
        Type("ключ 1\n");
    });
    ASSERT_TRUE(ended);
    ASSERT_TRUE(line.text.has_value());
    EXPECT_EQ(*line.text, "ключ 1");
    EXPECT_FALSE(line.interrupted);
    EXPECT_EQ(shown + Shown("\n"), "Пароль: \r\n") << "the password never shows";
    EXPECT_TRUE(Echoes());
}

// Ctrl-C while the question waits (the signal may well have gone to another thread, so nothing cuts the
// wait short but the flag): the question ends at once, what was typed of the line is no answer, and the
// terminal echoes again. A flag set before the question is asked ends it before it starts.
TEST_F(TerminalQuestion, CtrlCEndsTheQuestionWithoutAnAnswer) {
    std::atomic<bool> interrupted{false};
    const auto [ended, line] = Ask(interrupted, [&] {
        Shown("Пароль: ");
        Type("abc");
        interrupted = true;
    });
    ASSERT_TRUE(ended) << "the question waited on after Ctrl-C";
    EXPECT_FALSE(line.text.has_value()) << *line.text;
    EXPECT_TRUE(line.interrupted);
    EXPECT_TRUE(Echoes());

    const auto [endedBefore, before] = Ask(interrupted);
    ASSERT_TRUE(endedBefore);
    EXPECT_FALSE(before.text.has_value());
    EXPECT_TRUE(before.interrupted);
}

}  // namespace
}  // namespace tavik::cli
