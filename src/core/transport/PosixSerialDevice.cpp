#include "core/transport/PosixSerialDevice.h"

#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace tavik {
namespace {

// A write gets as long as the port's write time-outs allow: 100 ms, and 100 ms more per character.
constexpr int64_t kWriteConstantMs = 100;
constexpr int64_t kWritePerCharMs = 100;

int64_t SteadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool HungUp(short revents) {
    return (revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

}  // namespace

PosixSerialDevice::~PosixSerialDevice() {
    Close();
}

bool PosixSerialDevice::Open(const std::string& name) {
    Close();
    const int fd = ::open(name.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        failure_ = DescribeOpenFailure(name, errno);
        return false;
    }
    // Only a terminal device is a serial port: a mistyped path to a file must not be written to.
    if (!::isatty(fd)) {
        failure_ = DescribeOpenFailure(name, ENOTTY);
        ::close(fd);
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::ioctl(fd, TIOCEXCL) != 0) {
        const int error = errno == EWOULDBLOCK ? EBUSY : errno;
        ::close(fd);
        failure_ = DescribeOpenFailure(name, error);
        return false;
    }
    fd_ = fd;
    failure_ = {};
    steps_ = {};
    lineErrors_ = 0;
    LineErrorsSinceLastQuery();  // the counters start where the device stands now
    return true;
}

bool PosixSerialDevice::Configure() {
    steps_ = {};
    if (fd_ < 0)
        return false;

    termios t{};
    if (::tcgetattr(fd_, &t) != 0)
        return false;
    ::cfmakeraw(&t);
    t.c_cflag |= CLOCAL | CREAD;
    t.c_cflag &= ~CRTSCTS;
    t.c_iflag &= ~(IXON | IXOFF | IXANY);
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    if (::cfsetispeed(&t, B57600) != 0 || ::cfsetospeed(&t, B57600) != 0)
        return false;
    if (::tcsetattr(fd_, TCSANOW, &t) != 0)
        return false;
    // tcsetattr succeeds when any part was taken; the line counts as raw only if it reads back raw.
    termios check{};
    if (::tcgetattr(fd_, &check) != 0 || (check.c_lflag & (ECHO | ICANON | ISIG | IEXTEN)) ||
        (check.c_iflag & (ICRNL | INLCR | IGNCR | IXON)) || (check.c_oflag & OPOST))
        return false;
    steps_.raw = true;

    int lines = TIOCM_DTR | TIOCM_RTS;
    if (::ioctl(fd_, TIOCMBIC, &lines) != 0 && errno != ENOTTY && errno != EINVAL)
        return false;
    steps_.modemLines = true;

    t = check;
    t.c_cflag = (t.c_cflag & ~(CSIZE | PARENB | CSTOPB)) | CS7;
    if (::tcsetattr(fd_, TCSANOW, &t) != 0)
        return false;
    if (::tcgetattr(fd_, &check) != 0 || (check.c_cflag & CSIZE) != CS7)
        return false;
    steps_.sevenBits = true;
    return true;
}

void PosixSerialDevice::Close() {
    if (fd_ < 0)
        return;
    ::ioctl(fd_, TIOCNXCL);
    // A serial driver's close waits for unsent output to drain (up to half a minute on a stalled
    // adapter); what was not sent by now is not wanted.
    ::tcflush(fd_, TCOFLUSH);
    ::close(fd_);  // also drops the advisory lock
    fd_ = -1;
}

bool PosixSerialDevice::Purge() {
    return fd_ >= 0 && ::tcflush(fd_, TCIOFLUSH) == 0;
}

long PosixSerialDevice::Write(const char* data, std::size_t count) {
    if (fd_ < 0)
        return -1;
    const int64_t deadline = SteadyMs() + kWriteConstantMs + kWritePerCharMs * int64_t(count);
    std::size_t written = 0;
    while (written < count) {
        const ssize_t n = ::write(fd_, data + written, count - written);
        if (n > 0) {
            written += std::size_t(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN)
            break;
        const int64_t left = deadline - SteadyMs();
        if (left <= 0)
            break;
        pollfd p{fd_, POLLOUT, 0};
        const int r = ::poll(&p, 1, int(left));
        if (r < 0 && errno != EINTR)
            break;
        if (r > 0 && HungUp(p.revents))
            break;
    }
    return written == 0 && count > 0 ? -1 : long(written);
}

SerialDevice::Status PosixSerialDevice::Query() {
    Status status;
    if (fd_ < 0) {
        status.gone = true;
        return status;
    }
    int waiting = 0;
    if (::ioctl(fd_, FIONREAD, &waiting) != 0) {
        status.gone = true;
        return status;
    }
    status.waiting = waiting > 0 ? std::size_t(waiting) : 0;
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, 0) > 0 && HungUp(p.revents))
        status.gone = true;
    status.error = LineErrorsSinceLastQuery();
    return status;
}

long PosixSerialDevice::Read(char* out, std::size_t capacity) {
    if (fd_ < 0)
        return -1;
    for (;;) {
        const ssize_t n = ::read(fd_, out, capacity);
        if (n >= 0)
            return long(n);
        if (errno == EINTR)
            continue;
        return errno == EAGAIN ? 0 : -1;
    }
}

SerialDevice::Wait PosixSerialDevice::WaitReadable(int64_t timeoutMs) {
    if (fd_ < 0)
        return Wait::Gone;
    const int64_t deadline = SteadyMs() + (timeoutMs > 0 ? timeoutMs : 0);
    for (;;) {
        const int64_t left = deadline - SteadyMs();
        pollfd p{fd_, POLLIN, 0};
        const int r = ::poll(&p, 1, int(left > 0 ? left : 0));
        if (r < 0) {
            if (errno == EINTR)
                continue;
            return Wait::Gone;
        }
        if (r == 0)
            return Wait::Timeout;
        if (HungUp(p.revents)) {
            // A hung-up terminal polls readable for ever; it is readable only while bytes are left.
            int waiting = 0;
            if (::ioctl(fd_, FIONREAD, &waiting) == 0 && waiting > 0)
                return Wait::Readable;
            return Wait::Gone;
        }
        return Wait::Readable;
    }
}

bool PosixSerialDevice::LineErrorsSinceLastQuery() {
    serial_icounter_struct counts{};
    // Only real UARTs and most USB adapters count errors; a device that cannot tell reports none.
    if (::ioctl(fd_, TIOCGICOUNT, &counts) != 0)
        return false;
    const uint64_t total = uint64_t(counts.frame) + uint64_t(counts.overrun) + uint64_t(counts.parity) +
                           uint64_t(counts.brk) + uint64_t(counts.buf_overrun);
    const bool more = total != lineErrors_;
    lineErrors_ = total;
    return more;
}

}  // namespace tavik
