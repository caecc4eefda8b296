#pragma once
// The few folder and file calls the data files make besides whole-file reads and writes, in UTF-8 paths
// on every system (Windows: through UTF-16 names).

#include <cstdint>
#include <string>
#include <vector>

#include "core/data/AtomicFile.h"

namespace tavik {

// Makes the folder (not its parents) when missing; readable by its owner only on POSIX systems, where
// one that exists already is brought to that. ENOTDIR when something else is there.
FileResult MakeOwnerFolder(const std::string& path);
// The names in folder ("." and ".." left out); empty when it cannot be read.
std::vector<std::string> FolderNames(const std::string& folder);
bool PathExists(const std::string& path);
// Size of the file in bytes; -1 when it cannot be asked.
int64_t FileSize(const std::string& path);
bool RemoveFile(const std::string& path);
// Renames within a folder; false when the system refused.
bool RenamePath(const std::string& from, const std::string& to);

}  // namespace tavik
