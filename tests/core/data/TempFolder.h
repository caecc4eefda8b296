/*
 * Test helpers for the file tests. TempFolder makes a unique directory under the system temp
 * folder and deletes it with all its contents when destroyed. The free functions read and write
 * whole files byte for byte, with no newline translation, and report a file's permission bits.
 * Tests build paths with File(), write inputs with WriteText, and check results with ReadText and
 * PermissionsOf.
 */
#pragma once
// A fresh folder per test, removed with everything in it afterwards.

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace tavik::testing {

class TempFolder {
  public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tavik-test-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in the buffer with a unique suffix. On failure path_ stays
        // empty and the destructor removes nothing.
        if (::mkdtemp(pattern.data()) != nullptr)
            path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ignored;
        if (!path_.empty())
            std::filesystem::remove_all(path_, ignored);
    }
    // Copying is disabled so two objects can never remove the same folder.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

    // Names of everything in the folder, so a test can see that no temporary file was left behind.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(path_)) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }

  private:
    std::string path_;
};

inline std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // Opens in binary mode, so CR bytes are kept. A file that cannot be opened gives an empty
    // result.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::string ReadText(const std::string& path) {
    const auto bytes = ReadBytes(path);
    return {bytes.begin(), bytes.end()};
}

inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    // Truncates any existing content, so a test can overwrite a file with new bytes.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline void WriteText(const std::string& path, const std::string& text) {
    WriteBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
}

inline unsigned PermissionsOf(const std::string& path) {
    struct stat st {};
    // The mask keeps the permission bits plus setuid, setgid and sticky. 0xFFFF signals a failed
    // stat, and no mode can equal it, so a comparison with 0600 then fails.
    return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0xFFFFu;
}

}  // namespace tavik::testing
