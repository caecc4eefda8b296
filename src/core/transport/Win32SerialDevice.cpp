#include "core/transport/Win32SerialDevice.h"

#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace tavik {
namespace {

// A write gets as long as the POSIX device gives it: 100 ms, and 100 ms more per character.
constexpr DWORD kWriteConstantMs = 100;
constexpr DWORD kWritePerCharMs = 100;
// What one wait reads at most into the device's own buffer.
constexpr std::size_t kWaitReadSize = 4096;
// A wait's read ends this long after the last byte came. The documented "return at the first byte"
// setting (interval and multiplier MAXDWORD) is not honoured by every implementation of the serial
// driver (Wine's waits out the whole time-out), an interval time-out is.
constexpr DWORD kQuietIntervalMs = 1;
// The line errors ClearCommError reports that count as a damaged line.
constexpr DWORD kLineErrors = CE_FRAME | CE_OVERRUN | CE_RXPARITY | CE_BREAK | CE_RXOVER;

HANDLE H(void* handle) {
    return static_cast<HANDLE>(handle);
}

std::wstring Wide(const std::string& text) {
    if (text.empty())
        return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0);
    std::wstring wide(std::size_t(n > 0 ? n : 0), L'\0');
    if (n > 0)
        MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), wide.data(), n);
    return wide;
}

// The errno an operator's explanation is built from.
int ErrnoOf(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_BAD_UNIT:
        case ERROR_DEV_NOT_EXIST:
        case ERROR_BAD_NETPATH:
        case ERROR_INVALID_NAME:
            return ENOENT;
        // A COM port is opened by one program at a time; the second one is refused access.
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_BUSY:
            return EBUSY;
        case ERROR_NOT_SUPPORTED:
        case ERROR_INVALID_FUNCTION:
            return ENOTTY;
        default:
            return EIO;
    }
}

// A port that has gone away (adapter pulled out, the far end of Wine's pseudo-terminal closed).
bool GoneError(DWORD error) {
    return error == ERROR_DEVICE_NOT_CONNECTED || error == ERROR_BAD_COMMAND ||
           error == ERROR_INVALID_HANDLE || error == ERROR_GEN_FAILURE || error == ERROR_OPERATION_ABORTED ||
           error == ERROR_BROKEN_PIPE || error == ERROR_FILE_NOT_FOUND;
}

bool IsComName(const std::string& name, std::size_t from) {
    if (name.size() <= from + 3 || _strnicmp(name.c_str() + from, "COM", 3) != 0)
        return false;
    for (std::size_t i = from + 3; i < name.size(); ++i)
        if (name[i] < '0' || name[i] > '9')
            return false;
    return true;
}

// A named object per port that every copy of the configurator holds while it has the port open: Windows
// itself opens a COM port for one program at a time, but not every implementation of its serial driver
// does (Wine's does not), and two copies talking to one modem at once would garble both conversations.
HANDLE LockPort(const std::string& name) {
    std::wstring key;
    for (char c : name.substr(name.rfind('\\') == std::string::npos ? 0 : name.rfind('\\') + 1))
        key += wchar_t(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    for (const wchar_t* space : {L"Global\\", L"Local\\"}) {
        HANDLE lock = CreateMutexW(nullptr, FALSE, (std::wstring(space) + L"tavik-serial-" + key).c_str());
        if (lock == nullptr)
            continue;  // the global name space may be closed to this user: the session's then
        if (GetLastError() == ERROR_ALREADY_EXISTS) {
            CloseHandle(lock);
            return INVALID_HANDLE_VALUE;
        }
        return lock;
    }
    return nullptr;
}

}  // namespace

std::string Win32SerialDevice::DeviceNamespaceName(const std::string& name) {
    if (IsComName(name, 0))
        return "\\\\.\\" + name;
    return name;
}

Win32SerialDevice::~Win32SerialDevice() {
    Close();
}

bool Win32SerialDevice::Open(const std::string& name) {
    Close();
    const std::wstring path = Wide(DeviceNamespaceName(name));
    // No sharing: the port is ours alone until it is closed.
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        failure_ = DescribeOpenFailure(name, ErrnoOf(GetLastError()));
        return false;
    }
    // Only a COM port is a serial port: a mistyped path to a file must not be written to.
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (GetFileType(h) != FILE_TYPE_CHAR || !GetCommState(h, &dcb)) {
        CloseHandle(h);
        failure_ = DescribeOpenFailure(name, ENOTTY);
        return false;
    }
    HANDLE lock = LockPort(DeviceNamespaceName(name));
    if (lock == INVALID_HANDLE_VALUE) {
        CloseHandle(h);
        failure_ = DescribeOpenFailure(name, EBUSY);
        return false;
    }
    handle_ = h;
    lock_ = lock;
    failure_ = {};
    steps_ = {};
    readTimeoutMs_ = -1;
    pending_.clear();
    pendingStart_ = 0;
    gone_ = false;
    DWORD errors = 0;
    ClearCommError(h, &errors, nullptr);  // errors from before this open are not ours
    return true;
}

bool Win32SerialDevice::Configure() {
    steps_ = {};
    if (!handle_)
        return false;
    SetupComm(H(handle_), 4096, 4096);
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (!GetCommState(H(handle_), &dcb))
        return false;
    dcb.BaudRate = CBR_57600;
    dcb.fBinary = TRUE;
    dcb.fParity = FALSE;
    dcb.fOutxCtsFlow = FALSE;
    dcb.fOutxDsrFlow = FALSE;
    dcb.fDtrControl = DTR_CONTROL_DISABLE;
    dcb.fDsrSensitivity = FALSE;
    dcb.fTXContinueOnXoff = TRUE;
    dcb.fOutX = FALSE;
    dcb.fInX = FALSE;
    dcb.fErrorChar = FALSE;
    dcb.fNull = FALSE;
    dcb.fRtsControl = RTS_CONTROL_DISABLE;
    dcb.fAbortOnError = FALSE;
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    if (!SetCommState(H(handle_), &dcb))
        return false;
    steps_.raw = true;

    // Some devices refuse 7 data bits; the line above stays usable then.
    dcb.ByteSize = 7;
    DCB check{};
    check.DCBlength = sizeof check;
    const bool seven =
        SetCommState(H(handle_), &dcb) && GetCommState(H(handle_), &check) && check.ByteSize == 7;
    steps_.sevenBits = seven;

    readTimeoutMs_ = -1;
    steps_.timeouts = SetReadTimeout(0);
    return seven && steps_.timeouts;
}

bool Win32SerialDevice::SetReadTimeout(int64_t ms) {
    if (ms == readTimeoutMs_)
        return true;
    COMMTIMEOUTS t{};
    if (ms <= 0) {
        // Return at once with whatever has been received.
        t.ReadIntervalTimeout = MAXDWORD;
        t.ReadTotalTimeoutMultiplier = 0;
        t.ReadTotalTimeoutConstant = 0;
    } else {
        // Return once bytes came and the line fell quiet, else after ms with nothing.
        t.ReadIntervalTimeout = kQuietIntervalMs;
        t.ReadTotalTimeoutMultiplier = 0;
        t.ReadTotalTimeoutConstant = ms >= MAXDWORD ? MAXDWORD - 1 : DWORD(ms);
    }
    t.WriteTotalTimeoutMultiplier = kWritePerCharMs;
    t.WriteTotalTimeoutConstant = kWriteConstantMs;
    if (!SetCommTimeouts(H(handle_), &t)) {
        readTimeoutMs_ = -1;
        return false;
    }
    readTimeoutMs_ = ms <= 0 ? 0 : ms;
    return true;
}

void Win32SerialDevice::Close() {
    if (!handle_)
        return;
    // What was not sent by now is not wanted; closing must not wait for it.
    PurgeComm(H(handle_), PURGE_TXABORT | PURGE_TXCLEAR);
    CloseHandle(H(handle_));
    handle_ = nullptr;
    if (lock_ != nullptr)
        CloseHandle(H(lock_));
    lock_ = nullptr;
    pending_.clear();
    pendingStart_ = 0;
}

bool Win32SerialDevice::Purge() {
    if (!handle_)
        return false;
    pending_.clear();
    pendingStart_ = 0;
    return PurgeComm(H(handle_), PURGE_TXABORT | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_RXCLEAR) != 0;
}

long Win32SerialDevice::Write(const char* data, std::size_t count) {
    if (!handle_ || gone_)
        return -1;
    if (count == 0)
        return 0;
    DWORD written = 0;
    if (!WriteFile(H(handle_), data, DWORD(count), &written, nullptr)) {
        if (GoneError(GetLastError()))
            gone_ = true;
        if (written == 0)
            return -1;
    }
    return written == 0 ? -1 : long(written);
}

SerialDevice::Status Win32SerialDevice::Query() {
    Status status;
    if (!handle_) {
        status.gone = true;
        return status;
    }
    const std::size_t kept = pending_.size() - pendingStart_;
    DWORD errors = 0;
    COMSTAT stat{};
    if (!ClearCommError(H(handle_), &errors, &stat)) {
        status.waiting = kept;
        status.gone = kept == 0 || gone_;
        gone_ = true;
        return status;
    }
    status.waiting = kept + stat.cbInQue;
    status.error = (errors & kLineErrors) != 0;
    status.gone = gone_ && status.waiting == 0;
    return status;
}

long Win32SerialDevice::Read(char* out, std::size_t capacity) {
    if (!handle_)
        return -1;
    if (capacity == 0)
        return 0;
    std::size_t given = 0;
    if (pendingStart_ < pending_.size()) {
        given = std::min(capacity, pending_.size() - pendingStart_);
        std::memcpy(out, pending_.data() + pendingStart_, given);
        pendingStart_ += given;
        if (pendingStart_ == pending_.size()) {
            pending_.clear();
            pendingStart_ = 0;
        }
        // What the wait took is all that came before the line fell quiet; asking the port again now would
        // find nothing and cost two calls into the driver.
        return long(given);
    }
    if (gone_)
        return given > 0 ? long(given) : -1;
    if (!SetReadTimeout(0))
        return given > 0 ? long(given) : -1;
    DWORD n = 0;
    if (!ReadFile(H(handle_), out + given, DWORD(capacity - given), &n, nullptr)) {
        if (GoneError(GetLastError()))
            gone_ = true;
        return given > 0 ? long(given) : -1;
    }
    return long(given + n);
}

SerialDevice::Wait Win32SerialDevice::WaitReadable(int64_t timeoutMs) {
    if (!handle_)
        return Wait::Gone;
    if (pendingStart_ < pending_.size())
        return Wait::Readable;
    if (gone_)
        return Wait::Gone;
    // The wait is itself a read: the port's time-outs end it at the first byte or at the time-out.
    if (!SetReadTimeout(timeoutMs > 0 ? timeoutMs : 0))
        return Wait::Gone;
    pending_.resize(kWaitReadSize);
    pendingStart_ = 0;
    DWORD n = 0;
    const BOOL ok = ReadFile(H(handle_), pending_.data(), DWORD(pending_.size()), &n, nullptr);
    const DWORD error = ok ? 0 : GetLastError();
    pending_.resize(ok ? n : 0);
    if (n > 0)
        return Wait::Readable;
    if (!ok && GoneError(error)) {
        gone_ = true;
        return Wait::Gone;
    }
    return ok ? Wait::Timeout : Wait::Gone;
}

}  // namespace tavik
