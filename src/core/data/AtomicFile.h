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

// Outcome of a file operation: ok, or the errno of the step that failed.
struct FileResult {
    int error = 0;

    bool ok() const { return error == 0; }
    explicit operator bool() const { return ok(); }
    // The system's description of the error, for the caller's message; empty when ok.
    std::string Describe() const;

    static FileResult Success() { return {}; }
    static FileResult Failure(int errnoValue) { return FileResult{errnoValue != 0 ? errnoValue : -1}; }
};

[[nodiscard]] FileResult WriteFileAtomically(const std::string& path, const uint8_t* data, std::size_t size,
                                             FileMode mode);
[[nodiscard]] FileResult WriteFileAtomically(const std::string& path, const std::string& bytes,
                                             FileMode mode);

// Reads at most limit bytes from the start of the file into out (fewer when the file is shorter); out is
// untouched on failure. A folder fails with EISDIR.
[[nodiscard]] FileResult ReadFileHead(const std::string& path, std::size_t limit, std::vector<uint8_t>& out);

// Reads the whole file into out; out is untouched on failure. A file larger than maxSize fails with EFBIG,
// so nothing unexpectedly huge is read into memory.
[[nodiscard]] FileResult ReadWholeFile(const std::string& path, std::size_t maxSize,
                                       std::vector<uint8_t>& out);

}  // namespace tavik
