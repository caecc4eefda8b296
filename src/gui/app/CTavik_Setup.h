#pragma once
// The application: reads the command line, finds the program folder, builds the main window over the
// system's serial device and runs it; the process ends when the window closes.

#include <QStringList>
#include <cstdint>
#include <optional>
#include <string>

#include "gui/controls/UiText.h"

namespace tavik::gui {

class CTavik_Setup {
  public:
    struct Options {
        std::string port;     // --port PATH: this device instead of the numbered COM port
        std::string dataDir;  // --data-dir DIR: the program folder
        bool trace = false;   // --trace: the frame trace on standard error
        // --remote ID: the connection dialog with this remote modem once the start-up read is over.
        std::optional<uint16_t> remoteId;
        bool service = false;  // --service: service mode from the start
        // --lang ru|en: the interface's language; without it, the user's locale chooses.
        std::optional<UiLanguage> language;
    };

    // Empty with a message (help, version or an error) to print when the program should not start.
    static std::optional<Options> ParseOptions(const QStringList& arguments, QString* message, bool* failed);
    // True when a window system can be reached (a display, or a platform chosen explicitly).
    static bool DisplayAvailable();
    // Installs the interface's language into the running application: ours from the package's folder
    // (or the copy built in) and the toolkit's own for its standard dialogs. False when ours is missing.
    static bool InstallLanguage(UiLanguage language);

    int Run(int argc, char** argv);

    const std::string& SettingsFile() const { return settingsFile_; }

  private:
    std::string settingsFile_;
};

}  // namespace tavik::gui
