#include "sim/PtyServer.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace tavik::sim {

PtyServer::PtyServer(ModemLine& line, Clock& clock) : line_(line), clock_(clock) {}

PtyServer::~PtyServer() {
    if (master_ >= 0)
        ::close(master_);
}

bool PtyServer::Open(std::string& error) {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
        error = std::string("pseudo-terminal: ") + std::strerror(errno);
        return false;
    }
    char name[256];
    if (::ptsname_r(master_, name, sizeof name) != 0) {
        error = std::string("pseudo-terminal name: ") + std::strerror(errno);
        return false;
    }
    slavePath_ = name;
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    // Raw from the start, so that a client that does not manage to set the line up still gets the
    // modem's characters untouched. The slave is not held open: a client's exclusive lock must end when
    // the client closes it.
    const int slave = ::open(name, O_RDWR | O_NOCTTY);
    if (slave >= 0) {
        termios t{};
        if (::tcgetattr(slave, &t) == 0) {
            ::cfmakeraw(&t);
            ::cfsetispeed(&t, B57600);
            ::cfsetospeed(&t, B57600);
            ::tcsetattr(slave, TCSANOW, &t);
        }
        ::close(slave);
    }
    return true;
}

void PtyServer::Serve(const std::atomic<bool>& stop, const std::function<void()>& idle) {
    // Taken from the line and not yet accepted by the pseudo-terminal; while nobody holds the slave, what
    // the adapter keeps for the next program that opens it.
    std::string pending;
    char buffer[4096];
    while (!stop) {
        const int64_t now = clock_.NowMs();
        line_.Advance(now);
        const int64_t next = line_.NextEventMs();
        // Wake for the next character that falls due, so that an answer leaves spread over its line time
        // and not in 50 ms lumps.
        int timeout = 50;
        if (!pending.empty()) {
            timeout = 2;
        } else if (next != INT64_MAX) {
            timeout = int(std::clamp<int64_t>(next - now, 0, 50));
        }
        pollfd p{master_, POLLIN, 0};
        const int ready = ::poll(&p, 1, timeout);
        if (ready < 0 && errno != EINTR)
            break;
        const int64_t after = clock_.NowMs();
        if (ready > 0 && (p.revents & POLLIN)) {
            const ssize_t n = ::read(master_, buffer, sizeof buffer);
            if (n > 0)
                line_.Receive(buffer, std::size_t(n), after);
        }
        const bool closed = ready > 0 && (p.revents & POLLHUP) && !(p.revents & POLLIN);
        for (;;) {
            const std::size_t n = line_.Take(buffer, sizeof buffer, closed ? after : clock_.NowMs());
            if (n == 0)
                break;
            pending.append(buffer, n);
        }
        if (closed) {
            // Nobody holds the slave: the adapter keeps what fits in its buffer, the rest is lost. A
            // short nap, as the hang-up shows at once on every poll; a program that opens the port gets
            // the kept characters within a few milliseconds, after its own purge at open as from a real
            // adapter.
            if (pending.size() > closedBuffer_)
                pending.resize(closedBuffer_);
            if (idle)
                idle();
            clock_.SleepMs(std::clamp<int64_t>(next - after, 1, 5));
            continue;
        }
        while (!pending.empty()) {
            const ssize_t n = ::write(master_, pending.data(), pending.size());
            if (n <= 0)
                break;
            pending.erase(0, std::size_t(n));
        }
        if (idle)
            idle();
    }
}

}  // namespace tavik::sim
