// The terminal of Windows: the console. A password is typed with echo off (the console's input mode);
// the line comes as UTF-16 and goes on as UTF-8, like every text of the program.
#include <io.h>
#include <windows.h>

#include <shellapi.h>

#include <string>

#include "cli/TerminalOperator.h"

namespace tavik::cli {
namespace {

// How often a question on the console looks at the Ctrl-C flag while it waits for the line.
constexpr DWORD kQuestionSliceMs = 50;

// Converts length UTF-16 units to UTF-8 in two passes. The first call, with no buffer, returns the
// byte count, and the second fills a string of exactly that size. If the size query gives 0 or
// less, the result is an empty string.
std::string Utf8(const wchar_t* text, int length) {
    if (length <= 0)
        return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string out(std::size_t(n > 0 ? n : 0), '\0');
    if (n > 0)
        WideCharToMultiByte(CP_UTF8, 0, text, length, out.data(), n, nullptr, nullptr);
    return out;
}

// On a console handle the UTF-8 text is widened and written with WriteConsoleW, so the console
// shows it whatever its code page. When GetConsoleMode fails (a redirected handle), the bytes go
// out unchanged. A null or invalid handle, or empty text, writes nothing.
void WriteText(HANDLE out, std::string_view text) {
    if (out == nullptr || out == INVALID_HANDLE_VALUE || text.empty())
        return;
    DWORD mode = 0;
    if (GetConsoleMode(out, &mode)) {
        const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0);
        std::wstring wide(std::size_t(n > 0 ? n : 0), L'\0');
        if (n > 0)
            MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), wide.data(), n);
        DWORD written = 0;
        WriteConsoleW(out, wide.data(), DWORD(wide.size()), &written, nullptr);
        return;
    }
    DWORD written = 0;
    WriteFile(out, text.data(), DWORD(text.size()), &written, nullptr);
}

// Writes prompt to out, then reads one line from in. result.text is set only when neither end of
// input nor an interrupt was seen. A read error after some characters still returns those
// characters as the line.
TerminalLine ReadLine(HANDLE in, HANDLE out, std::string_view prompt, bool hidden,
                      const std::atomic<bool>* interrupted) {
    // A null interrupted pointer means there is no interrupt source, so the read can only end with
    // a line or end of input.
    const auto stopped = [interrupted] { return interrupted && interrupted->load(); };
    TerminalLine result;
    if (stopped()) {
        result.interrupted = true;
        return result;
    }
    DWORD saved = 0;
    // The console's own mode is saved here and put back after the read. Line and processed input
    // are forced on, so ReadConsoleW hands over whole lines ending in CR LF; echo follows hidden.
    const bool console = GetConsoleMode(in, &saved) != 0;
    if (console) {
        DWORD mode = saved | ENABLE_LINE_INPUT | ENABLE_PROCESSED_INPUT;
        if (hidden)
            mode &= ~DWORD(ENABLE_ECHO_INPUT);
        else
            mode |= ENABLE_ECHO_INPUT;
        SetConsoleMode(in, mode);
    }
    WriteText(out, prompt);
    std::string line;
    bool ended = false;
    if (console) {
        // The wait is cut into slices so that Ctrl-C, which the console hands to another thread, is seen.
        for (;;) {
            if (stopped()) {
                result.interrupted = true;
                break;
            }
            const DWORD ready = WaitForSingleObject(in, kQuestionSliceMs);
            if (ready == WAIT_TIMEOUT)
                continue;
            // A wait result that is neither ready nor timeout is treated as end of input, and any
            // partial line is discarded.
            if (ready != WAIT_OBJECT_0) {
                ended = true;
                break;
            }
            wchar_t buffer[512];
            DWORD n = 0;
            // When a read fails while the interrupt flag is set, the loop goes round so the check
            // at its top reports the interruption.
            if (!ReadConsoleW(in, buffer, 511, &n, nullptr)) {
                if (stopped())
                    continue;
                ended = line.empty();
                break;
            }
            if (n == 0)
                continue;  // key events that typed nothing (a shift key)
            std::wstring typed(buffer, n);
            // A long line can arrive over several reads, and each piece up to the first CR or LF
            // is appended. For example, typing "abc" then Enter gives "abc\r\n", stop is 3 and
            // "abc" is kept.
            const auto stop = typed.find_first_of(L"\r\n");
            line += Utf8(typed.data(), int(stop == std::wstring::npos ? typed.size() : stop));
            if (stop != std::wstring::npos)
                break;
        }
        // With echo off the Enter key was not echoed, so a CR LF moves the cursor off the prompt
        // line.
        SetConsoleMode(in, saved);
        if (hidden)
            WriteText(out, "\r\n");
    } else {
        // Redirected input is read one byte at a time, so nothing after the line is taken from the
        // stream. The interrupt is looked at only between bytes, not during a blocked read.
        for (;;) {
            if (stopped()) {
                result.interrupted = true;
                break;
            }
            char c;
            DWORD n = 0;
            if (!ReadFile(in, &c, 1, &n, nullptr) || n == 0) {
                ended = line.empty();
                break;
            }
            if (c == '\n' || c == '\r')
                break;
            line += c;
        }
    }
    if (!ended && !result.interrupted)
        result.text = std::move(line);
    return result;
}

}  // namespace

// Turns the descriptor into its OS handle; a descriptor with no handle gives an empty result. The
// prompt goes to standard error, not standard output.
TerminalLine ReadTerminalLine(int fd, std::string_view prompt, bool hidden,
                              const std::atomic<bool>* interrupted) {
    const HANDLE in = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    if (in == INVALID_HANDLE_VALUE)
        return {};
    return ReadLine(in, GetStdHandle(STD_ERROR_HANDLE), prompt, hidden, interrupted);
}

TerminalLine TerminalOperator::AskTerminal(const std::string& prompt, bool hidden) {
    // Opens the console itself through CONIN$ and CONOUT$, so the question reaches the person even
    // when the standard handles are redirected. If CONOUT$ fails, the read still happens and
    // WriteText skips the invalid handle.
    HANDLE in = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_EXISTING, 0, nullptr);
    if (in == INVALID_HANDLE_VALUE)
        return {};
    HANDLE out = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                             nullptr, OPEN_EXISTING, 0, nullptr);
    TerminalLine line = ReadLine(in, out, prompt, hidden, interrupted_);
    if (out != INVALID_HANDLE_VALUE)
        CloseHandle(out);
    CloseHandle(in);
    return line;
}

// argv is in the ANSI code page, so the arguments are rebuilt from the wide command line as UTF-8.
// Element 0 (the program) is dropped, just as the fallback copies argv from index 1.
std::vector<std::string> ProgramArguments(int argc, char** argv) {
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr)
        return std::vector<std::string>(argv + 1, argv + argc);
    std::vector<std::string> args;
    for (int i = 1; i < count; ++i)
        args.push_back(Utf8(wide[i], int(wcslen(wide[i]))));
    LocalFree(wide);
    return args;
}

// Both console code pages are set to UTF-8, so byte-stream text to and from the console is taken
// as UTF-8.
void UseUtf8Terminal() {
    SetConsoleOutputCP(CP_UTF8);
    SetConsoleCP(CP_UTF8);
}

// GetConsoleMode succeeds only on a console handle, so a redirected standard error counts as no
// terminal; the progress bar depends on this.
bool StandardErrorIsTerminal() {
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

// True when the process has a console to ask on, whatever its standard input is bound to.
bool HasTerminal() {
    HANDLE in = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_EXISTING, 0, nullptr);
    if (in == INVALID_HANDLE_VALUE)
        return false;
    DWORD mode = 0;
    const bool console = GetConsoleMode(in, &mode) != 0;
    CloseHandle(in);
    return console;
}

}  // namespace tavik::cli
