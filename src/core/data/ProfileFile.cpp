#include "core/data/ProfileFile.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

namespace tavik {

FileResult LoadProfileFile(const std::string& path, Profile& profile) {
    std::vector<uint8_t> head;
    const FileResult read = ReadFileHead(path, kProfileHostSize, head);
    if (!read)
        return read;

    // A short file overlays only its own bytes on the record as it stands.
    std::array<uint8_t, kProfileHostSize> host{};
    ProfileToHost(profile, host.data());
    if (!head.empty())
        std::memcpy(host.data(), head.data(), head.size());
    Profile loaded = profile;
    if (!ProfileFromHost(host.data(), host.size(), loaded))
        return FileResult::Failure(EINVAL);
    profile = loaded;
    return FileResult::Success();
}

FileResult SaveProfileFile(const std::string& path, const Profile& profile) {
    std::array<uint8_t, kProfileHostSize> host{};
    ProfileToHost(profile, host.data());
    return WriteFileAtomically(path, host.data(), host.size(), FileMode::Ordinary);
}

}  // namespace tavik
