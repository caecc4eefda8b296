// What a file operation's outcome says, the same on every system.
#include <cerrno>
#include <cstring>

#include "core/data/AtomicFile.h"

namespace tavik {

const char* FileRefusalText(FileRefusal refusal) {
    switch (refusal) {
        case FileRefusal::None:
            return "";
        case FileRefusal::Folder:
            return "it is a folder, not a file";
        case FileRefusal::NamedPipe:
            return "it is a named pipe (FIFO), not a file";
        case FileRefusal::Device:
            return "it is a device, not a file";
        case FileRefusal::Socket:
            return "it is a socket, not a file";
        case FileRefusal::Other:
            return "it is not a regular file";
        case FileRefusal::NotText:
            return "it holds binary data, not text";
    }
    return "";
}

FileResult FileResult::Refused(FileRefusal refusal) {
    FileResult r;
    // Folder gives EISDIR, NotText EILSEQ and every other refusal EINVAL, so a refused result is
    // never ok().
    r.error = refusal == FileRefusal::Folder ? EISDIR : refusal == FileRefusal::NotText ? EILSEQ : EINVAL;
    r.refusal = refusal;
    return r;
}

std::string FileResult::Describe() const {
    if (ok())
        return {};
    // A refusal is described before the errno, so a pipe reads as "it is a named pipe (FIFO), not
    // a file" rather than the text for EINVAL.
    if (refusal != FileRefusal::None)
        return FileRefusalText(refusal);
    // A negative error comes from Failure(0), which stores -1 so the result still reads as failed.
    if (error < 0)
        return "unknown error";
    return std::strerror(error);
}

}  // namespace tavik
