#pragma once
// The application: reads the command line, finds the program folder, builds the main window over the
// system's serial device and runs it; the process ends when the window closes.

#include <QStringList>
#include <cstdint>
#include <optional>
#include <string>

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
    };

    // Empty with a message (help, version or an error) to print when the program should not start.
    static std::optional<Options> ParseOptions(const QStringList& arguments, QString* message, bool* failed);
    // True when a window system can be reached (a display, or a platform chosen explicitly).
    static bool DisplayAvailable();
    // Loads the toolkit's own Russian texts (standard dialogs and buttons) into the running application.
    // False when they are not installed; the dialogs then stay in English.
    static bool InstallToolkitTranslations();

    int Run(int argc, char** argv);

    const std::string& SettingsFile() const { return settingsFile_; }

  private:
    std::string settingsFile_;
};

}  // namespace tavik::gui
