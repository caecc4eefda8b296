#pragma once
// Whole-file writes that either replace the file completely or leave the old one as it was: the bytes go
// to a fresh file in the same folder, are flushed to the disk and only then renamed over the target.
// A crash, a full disk or any other error at any step never leaves a truncated file behind.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tavik {

enum class FileMode {
    // New files get the usual permissions (the umask decides); an existing file keeps its own.
    Ordinary,
    // Read and write for the owner only, whatever the umask or the old file's permissions (passwords).
    OwnerOnly,
};

// Why a file that is there was not taken, when the system had no complaint about it.
enum class FileRefusal {
    None,       // error is the errno of the step that failed
    Folder,     // error EISDIR
    NamedPipe,  // reading would wait for a writer, perhaps for ever (error EINVAL, as the next three)
    Device,     // reading a device may wait, never end, or do something to the device
    Socket,
    Other,    // any other kind that is no regular file
    NotText,  // it reads, but holds binary data where text belongs (error EILSEQ)
};

// What the refusal says about the file, for messages: "it is a named pipe (FIFO), not a file".
const char* FileRefusalText(FileRefusal refusal);

// Outcome of a file operation: ok, or the errno of the step that failed, and what was wrong with a file
// that was refused for what it is.
struct FileResult {
    int error = 0;
    FileRefusal refusal = FileRefusal::None;

    bool ok() const { return error == 0; }
    explicit operator bool() const { return ok(); }
    // The system's description of the error, or what the refused file is, for the caller's message;
    // empty when ok.
    std::string Describe() const;

    static FileResult Success() { return {}; }
    static FileResult Failure(int errnoValue) { return FileResult{errnoValue != 0 ? errnoValue : -1}; }
    static FileResult Refused(FileRefusal refusal);
};

[[nodiscard]] FileResult WriteFileAtomically(const std::string& path, const uint8_t* data, std::size_t size,
                                             FileMode mode);
[[nodiscard]] FileResult WriteFileAtomically(const std::string& path, const std::string& bytes,
                                             FileMode mode);

// What the readers take. Only a regular file is read: the path is looked at before it is opened, because
// opening a named pipe waits for a writer (a command would hang until killed), a device may never end or
// be disturbed by the open, and a folder holds nothing. A reader that expects a pipe (a password given as
// "<(command)") takes one too; it then waits for the writer as any reader of a pipe does.
enum class Readable { FilesOnly, FilesAndPipes };

// Reads at most limit bytes from the start of the file into out (fewer when the file is shorter); out is
// untouched on failure. A folder fails with EISDIR; anything else that is no regular file is refused
// (FileResult::refusal) without being opened.
[[nodiscard]] FileResult ReadFileHead(const std::string& path, std::size_t limit, std::vector<uint8_t>& out);

// Reads the whole file into out; out is untouched on failure. A file larger than maxSize fails with EFBIG,
// so nothing unexpectedly huge is read into memory. Other kinds of file as ReadFileHead.
[[nodiscard]] FileResult ReadWholeFile(const std::string& path, std::size_t maxSize,
                                       std::vector<uint8_t>& out, Readable readable = Readable::FilesOnly);

}  // namespace tavik
