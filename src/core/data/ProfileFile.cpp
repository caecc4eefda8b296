#include "core/data/ProfileFile.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "core/data/FileSystem.h"
#include "core/profile/ProfileText.h"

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

ProfileFileLook LookAtProfileFile(const std::string& path) {
    // The text form names a field within its first lines; a few kilobytes are plenty to tell.
    constexpr std::size_t kLook = 4096;
    ProfileFileLook look;
    std::vector<uint8_t> head;
    look.result = ReadFileHead(path, kLook, head);
    if (!look.result)
        return look;
    look.size = head.size();
    if (head.size() == kLook) {
        if (const int64_t size = FileSize(path); size >= 0)
            look.size = std::size_t(size);
    }
    look.textForm =
        LooksLikeProfileText(std::string_view(reinterpret_cast<const char*>(head.data()), head.size()));
    return look;
}

FileResult SaveProfileFile(const std::string& path, const Profile& profile) {
    std::array<uint8_t, kProfileHostSize> host{};
    ProfileToHost(profile, host.data());
    return WriteFileAtomically(path, host.data(), host.size(), FileMode::Ordinary);
}

}  // namespace tavik
