#pragma once
// The program folder: where the settings, the controller list, the default firmware image and the air
// journal log live. Per user on Linux ($XDG_CONFIG_HOME/tavik-setup, else ~/.config/tavik-setup); on
// Windows the program's own folder when it may be written to (a copy on a USB stick keeps its settings),
// else %APPDATA%\tavik-setup; or the folder given with --data-dir. It is made on first use, readable by its
// owner only on Linux, because the controller list in it holds passwords.

#include <optional>
#include <string>

#include "core/data/AtomicFile.h"

namespace tavik {

inline constexpr const char* kProgramFolderName = "tavik-setup";
inline constexpr const char* kSettingsFileName = "tavik-setup.ini";
inline constexpr const char* kControllerListFileName = "idList.ini";
inline constexpr const char* kDefaultFirmwareFileName = "tvk.prg";
inline constexpr const char* kAirLogFileName = "log_air.txt";

class ProgramFolder {
  public:
    // Where the folder is, without touching the disk. dataDir is the --data-dir value (empty when not
    // given); xdgConfigHome and home are the environment's values (empty when unset). An XDG_CONFIG_HOME
    // that is not an absolute path is ignored, as the base-directory rules ask. Empty when neither gives
    // a place.
    static std::string Locate(const std::string& dataDir, const std::string& xdgConfigHome,
                              const std::string& home);

    // The same on Windows: dataDir; else programDir (the folder of the executable) when programDirWritable;
    // else the folder tavik-setup under appData (%APPDATA%). Empty when none of them gives a place.
    static std::string LocateOnWindows(const std::string& dataDir, const std::string& programDir,
                                       bool programDirWritable, const std::string& appData);

    // Locates the folder from the process environment (the password database stands in for a missing
    // HOME) and makes it, with its parents, when it does not exist yet. Empty with error set on failure.
    static std::optional<ProgramFolder> Open(const std::string& dataDir, FileResult* error = nullptr);

    // Uses path as it is and makes it when missing.
    static std::optional<ProgramFolder> OpenAt(const std::string& path, FileResult* error = nullptr);

    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const;
    std::string SettingsFile() const { return File(kSettingsFileName); }
    std::string ControllerListFile() const { return File(kControllerListFileName); }
    std::string DefaultFirmwareFile() const { return File(kDefaultFirmwareFileName); }
    std::string AirLogFile() const { return File(kAirLogFileName); }

  private:
    explicit ProgramFolder(std::string path) : path_(std::move(path)) {}
    std::string path_;
};

}  // namespace tavik
