#pragma once
// Profile files (".tvk"): the 104-byte record in its in-memory form, little-endian, nothing else.
//
// Neither function touches the settings: the caller remembers the path as the last profile (and saves
// the settings) only when the result says ok, so a failed open or save never moves "LastProfile" to a
// file that does not hold the profile.

#include <string>

#include "core/data/AtomicFile.h"
#include "core/profile/Profile.h"

namespace tavik {

inline constexpr const char* kProfileFileExtension = ".tvk";

// Reads up to 104 bytes into profile. A shorter file replaces only the bytes it has, a longer one gives its
// first 104; no value is range-checked. On failure the record is left exactly as it was.
[[nodiscard]] FileResult LoadProfileFile(const std::string& path, Profile& profile);

// What a file named as a profile holds, for the front ends to say before any of its values is shown: how
// many bytes it has (a record is exactly kProfileHostSize; a shorter one replaces only its own bytes, a
// longer one gives its first 104), and whether it is the "Name = value" text that profile export writes,
// which is no record at all and is imported instead.
struct ProfileFileLook {
    FileResult result;
    std::size_t size = 0;
    bool textForm = false;

    bool WholeRecord() const { return size == kProfileHostSize; }
};
[[nodiscard]] ProfileFileLook LookAtProfileFile(const std::string& path);

// Writes the 104 bytes. The file is replaced as a whole: a failed save leaves the old file as it was.
[[nodiscard]] FileResult SaveProfileFile(const std::string& path, const Profile& profile);

}  // namespace tavik
