#pragma once
// The Windows build's paths that name something other than a regular file: a folder and the empty
// device (NUL). Windows has no named pipe in the file system to get stuck on, so the guard only runs the
// call and waits for it.
#include <chrono>
#include <future>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "core/data/AtomicFile.h"
#include "core/data/TempFolder.h"

namespace tavik {

inline void PrintTo(FileRefusal refusal, std::ostream* os) {
    *os << "FileRefusal " << int(refusal) << " (" << FileRefusalText(refusal) << ")";
}

}  // namespace tavik

namespace tavik::testing {

struct NotAFile {
    const char* name;
    std::string path;
    FileRefusal refusal;
};

inline std::vector<NotAFile> NotAFiles(const TempFolder& folder) {
    return {{"folder", folder.Path(), FileRefusal::Folder}, {"device", "NUL", FileRefusal::Device}};
}

template <typename Call>
auto UnlessItBlocks(const std::string&, Call call) -> std::pair<bool, decltype(call())> {
    auto running = std::async(std::launch::async, std::move(call));
    const bool ended = running.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    return {ended, running.get()};
}

}  // namespace tavik::testing
