// The simulator executable on a real pseudo-terminal, spoken to by the configurator's protocol core.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "core/protocol/Answer.h"
#include "core/protocol/Auth.h"
#include "core/protocol/Commands.h"
#include "core/protocol/Request.h"

namespace tavik::sim::test {
namespace {

using Steady = std::chrono::steady_clock;

// The simulator as a child process; the slave path is its first line of output.
class SimProcess {
  public:
    explicit SimProcess(std::vector<std::string> args) {
        int out[2];
        if (pipe(out) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], 1);
            close(out[0]);
            close(out[1]);
            std::vector<char*> argv;
            std::string program = TAVIK_MODEM_SIM;
            argv.push_back(program.data());
            for (auto& a : args)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(program.c_str(), argv.data());
            _exit(127);
        }
        close(out[1]);
        // The first line, within 5 s.
        pollfd p{out[0], POLLIN, 0};
        char c;
        while (poll(&p, 1, 5000) > 0 && read(out[0], &c, 1) == 1 && c != '\n')
            slave_ += c;
        close(out[0]);
    }
    ~SimProcess() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            int status = 0;
            waitpid(pid_, &status, 0);
        }
    }
    const std::string& Slave() const { return slave_; }

  private:
    pid_t pid_ = -1;
    std::string slave_;
};

// Opens the slave raw with 8 data bits: a pseudo-terminal refuses 7. flush: empties what waits, as a
// configurator does at open.
int OpenRaw(const std::string& path, bool flush = true) {
    const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return -1;
    termios t{};
    tcgetattr(fd, &t);
    cfmakeraw(&t);
    cfsetispeed(&t, B57600);
    cfsetospeed(&t, B57600);
    tcsetattr(fd, TCSANOW, &t);
    if (flush)
        tcflush(fd, TCIOFLUSH);
    return fd;
}

struct Client {
    Client() : ctx(std::make_unique<ProtocolContext>()) { ProtoInit(*ctx, kNullKey, nullptr); }

    // One request; returns the response flags seen within timeoutMs, and the characters read.
    uint32_t Exchange(int fd, int32_t word, int timeoutMs, std::string* text = nullptr,
                      std::vector<Steady::time_point>* arrivals = nullptr) {
        ctx->local_answer.resp_flags = 0;
        MakeRequest(*ctx, word);
        tcflush(fd, TCIFLUSH);
        if (write(fd, ctx->tx_text.data(), ctx->tx_text_len) != ctx->tx_text_len)
            return 0;
        if (word < 0)
            return 0;
        const auto deadline = Steady::now() + std::chrono::milliseconds(timeoutMs);
        char buffer[256];
        while (Steady::now() < deadline) {
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, 20) <= 0)
                continue;
            const ssize_t n = read(fd, buffer, sizeof buffer);
            if (n <= 0)
                continue;
            if (text)
                text->append(buffer, std::size_t(n));
            if (arrivals)
                arrivals->push_back(Steady::now());
            ComMsg(*ctx, buffer, uint16_t(n));
            ComMsg(*ctx, buffer, 0);
            if (ctx->local_answer.resp_flags & (uint32_t(word) | flag::AuthChallenge))
                break;
        }
        return ctx->local_answer.resp_flags;
    }

    // With the login the transport does.
    uint32_t Call(int fd, int32_t word, int timeoutMs = 2000) {
        uint32_t flags = Exchange(fd, word, timeoutMs);
        if ((flags & flag::AuthChallenge) && SessionKeyOf(*ctx) != SessionKey::None) {
            Exchange(fd, flag::AuthReply, 0);
            flags = Exchange(fd, word, timeoutMs);
        }
        return flags;
    }

    std::unique_ptr<ProtocolContext> ctx;
};

TEST(SimPty, LoginReadProfileCloseReopenAndAnsweredAgain) {
    SimProcess sim({"--id", "07A1", "--password", "пароль"});
    ASSERT_FALSE(sim.Slave().empty());
    Client client;
    ProtoInit(*client.ctx, KeyFromPassword("\xEF\xE0\xF0\xEE\xEB\xFC"), nullptr);  // the same text in 1251

    int fd = OpenRaw(sim.Slave());
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(client.Call(fd, flag::GetProfile) & flag::GetProfile);
    EXPECT_EQ(SessionKeyOf(*client.ctx), SessionKey::Current);
    EXPECT_EQ(client.ctx->local_answer.profile_in.MYID, 0x07A1);
    close(fd);

    fd = OpenRaw(sim.Slave());
    ASSERT_GE(fd, 0);
    client.ctx->local_answer.profile_in = Profile{};
    EXPECT_TRUE(client.Call(fd, flag::GetProfile) & flag::GetProfile);
    EXPECT_EQ(client.ctx->local_answer.profile_in.MYID, 0x07A1);
    close(fd);
}

TEST(SimPty, PacingAt57600SendsAbout6400CharactersPerSecond) {
    SimProcess sim({"--baud", "57600"});
    ASSERT_FALSE(sim.Slave().empty());
    Client client;
    const int fd = OpenRaw(sim.Slave());
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(client.Call(fd, flag::GetProfile) & flag::GetProfile);
    // The largest answer: 900 bytes of memory, about 1230 characters.
    client.ctx->request.param_a = 0;
    client.ctx->request.param_b = 0;
    client.ctx->request.param_c = 900;
    std::string text;
    std::vector<Steady::time_point> arrivals;
    const auto sent = Steady::now();
    ASSERT_TRUE(client.Exchange(fd, flag::GetTechParams, 3000, &text, &arrivals) & flag::GetTechParams);
    const double seconds = std::chrono::duration<double>(arrivals.back() - sent).count();
    const double rate = double(text.size()) / seconds;
    EXPECT_GT(rate, 6400 * 0.5) << text.size() << " characters in " << seconds << " s";
    EXPECT_LT(rate, 6400 * 1.2) << text.size() << " characters in " << seconds << " s";
    close(fd);
}

// Reads whatever comes within quietMs of the last character (at most 5 s in all).
std::string ReadUntilQuiet(int fd, int quietMs) {
    std::string text;
    char buffer[512];
    const auto end = Steady::now() + std::chrono::seconds(5);
    pollfd p{fd, POLLIN, 0};
    while (Steady::now() < end && poll(&p, 1, quietMs) > 0) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        text.append(buffer, std::size_t(n));
    }
    return text;
}

// The default line: no answer comes in one piece, and the answer's frame comes whole all the same.
TEST(SimPty, ByDefaultAnswersComePacedInPieces) {
    SimProcess sim({"--seed", "3"});
    ASSERT_FALSE(sim.Slave().empty());
    Client client;
    const int fd = OpenRaw(sim.Slave());
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(client.Call(fd, flag::GetProfile) & flag::GetProfile);
    client.ctx->request.param_a = 0;
    client.ctx->request.param_b = 0;
    client.ctx->request.param_c = 900;
    std::string text;
    std::vector<Steady::time_point> arrivals;
    ASSERT_TRUE(client.Exchange(fd, flag::GetTechParams, 3000, &text, &arrivals) & flag::GetTechParams);
    // About 1230 characters over some 190 ms, read as they come: many pieces, however slowly the reader
    // gets round to reading.
    EXPECT_GE(arrivals.size(), 10u) << text.size() << " characters";
    close(fd);
}

// A configurator that goes away as soon as its request is written, before the request has reached the
// modem (requests paced too; at 19200 baud the largest answer takes 0.6 s). The modem answers it
// all the same. By default the adapter keeps what arrives while the port is closed and hands it to the
// next program that opens it, so that program gets the whole answer; without that buffer it gets the
// rest of the answer that was still on its way, up to the frame's LF and CR.
TEST(SimPty, AnAnswerStillOnItsWayReachesTheNextProgramToOpenThePort) {
    for (const bool kept : {true, false}) {
        SCOPED_TRACE(kept ? "adapter keeps characters" : "adapter keeps nothing");
        std::vector<std::string> args{"--baud", "19200", "--pace-requests", "--seed", "4"};
        if (!kept)
            args.insert(args.end(), {"--adapter-buffer", "0"});
        SimProcess sim(args);
        ASSERT_FALSE(sim.Slave().empty());
        Client client;
        int fd = OpenRaw(sim.Slave());
        ASSERT_GE(fd, 0);
        ASSERT_TRUE(client.Call(fd, flag::GetProfile) & flag::GetProfile);
        client.ctx->request.param_a = 0;
        client.ctx->request.param_b = 0;
        client.ctx->request.param_c = 900;
        ::usleep(20 * 1000);  // the last answer's CR, should a cut have held it back, is flushed next
        client.Exchange(fd, flag::GetTechParams, 0);  // the request only; the answer is left to come
        close(fd);
        ::usleep(80 * 1000);

        fd = OpenRaw(sim.Slave(), false);
        ASSERT_GE(fd, 0);
        const std::string text = ReadUntilQuiet(fd, 300);
        close(fd);
        ASSERT_GE(text.size(), 2u);
        EXPECT_EQ(text.substr(text.size() - 2), "\n\r") << "the frame's end";
        if (kept) {
            // The whole frame, its start included, and it reads.
            EXPECT_EQ(text[0], '~') << text;
            client.ctx->local_answer.resp_flags = 0;
            ComMsg(*client.ctx, text.data(), uint16_t(text.size()));
            EXPECT_TRUE(client.ctx->local_answer.resp_flags & flag::GetTechParams);
        } else {
            // Only what came after the reopening: no frame start.
            EXPECT_EQ(text.find('~'), std::string::npos) << text;
            EXPECT_GT(text.size(), 100u);
        }
    }
}

}  // namespace
}  // namespace tavik::sim::test
