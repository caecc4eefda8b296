#include "gui/app/CTavik_Setup.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QMessageBox>
#include <cstdio>

#include "core/access/ControllerList.h"
#include "core/data/ProgramFolder.h"
#include "core/transport/SystemSerialDevice.h"
#include "gui/app/AppTexts.h"
#include "gui/app/CTavik_SetupDlg.h"
#include "gui/app/StderrTrace.h"
#include "gui/app/WindowSystem.h"
#include "TavikVersion.h"
#include "gui/controls/UiText.h"

namespace tavik::gui {

std::optional<CTavik_Setup::Options> CTavik_Setup::ParseOptions(const QStringList& arguments,
                                                                QString* message, bool* failed) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Configurator of the Tavik-L2 radio modem"));
    parser.addHelpOption();
    const QCommandLineOption version(QStringLiteral("version"), QStringLiteral("Print the version and exit."));
    parser.addOption(version);
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Open the modem on device PATH."),
                                  QStringLiteral("PATH"));
    const QCommandLineOption dataDir(QStringLiteral("data-dir"),
                                     QStringLiteral("Keep settings and the controller list in DIR."),
                                     QStringLiteral("DIR"));
    const QCommandLineOption trace(
        QStringLiteral("trace"),
        QStringLiteral("Write the frames exchanged with the modem to standard error."));
    const QCommandLineOption remote(
        QStringLiteral("remote"),
        QStringLiteral("Open the remote connection dialog for the modem with network ID (hexadecimal) as "
                       "soon as the local modem has been read."),
        QStringLiteral("ID"));
    parser.addOption(remote);
    const QCommandLineOption service(
        QStringLiteral("service"),
        QStringLiteral("Start in service mode (the calibration page; Shift+F11 toggles it in the window)."));
    parser.addOption(service);
    const QCommandLineOption lang(
        QStringLiteral("lang"),
        QStringLiteral("The interface's language: ru or en (default: English for an English locale, "
                       "Russian otherwise)."),
        QStringLiteral("LANG"));
    parser.addOption(lang);
    parser.addOption(port);
    parser.addOption(dataDir);
    parser.addOption(trace);
    *failed = false;
    // Parsed before the application object exists, when the parser cannot know the program's name.
    const auto helpText = [&parser] {
        return parser.helpText().replace(QStringLiteral("<executable_name>"), QStringLiteral("tavik-setup"));
    };
    if (!parser.parse(arguments)) {
        *message = parser.errorText() + QStringLiteral("\n\n") + helpText();
        *failed = true;
        return std::nullopt;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        *message = helpText();
        return std::nullopt;
    }
    if (parser.isSet(version)) {
        *message = QStringLiteral("tavik-setup %1\n").arg(QLatin1String(kTavikVersion));
        return std::nullopt;
    }
    if (!parser.positionalArguments().isEmpty()) {
        *message = QStringLiteral("unexpected argument: %1\n\n%2")
                       .arg(parser.positionalArguments().constFirst(), helpText());
        *failed = true;
        return std::nullopt;
    }
    Options options;
    options.port = parser.value(port).toStdString();
    options.dataDir = parser.value(dataDir).toStdString();
    options.trace = parser.isSet(trace);
    if (parser.isSet(remote)) {
        const std::string text = parser.value(remote).toStdString();
        options.remoteId = UsableId(text);
        if (!options.remoteId) {
            *message = QStringLiteral(
                           "--remote takes a modem's network ID: 1 to 4 hexadecimal digits, not 0 "
                           "and not a broadcast ID (FF in either byte), got \"%1\"\n")
                           .arg(parser.value(remote));
            *failed = true;
            return std::nullopt;
        }
    }
    options.service = parser.isSet(service);
    if (parser.isSet(lang)) {
        options.language = ParseUiLanguage(parser.value(lang));
        if (!options.language) {
            *message = QStringLiteral("--lang takes ru or en, got \"%1\"\n").arg(parser.value(lang));
            *failed = true;
            return std::nullopt;
        }
    }
    return options;
}

bool CTavik_Setup::DisplayAvailable() {
    return WindowSystemReachable();
}

bool CTavik_Setup::InstallLanguage(UiLanguage language) {
    // Installed on Linux, the program is <prefix>/bin/tavik-setup and its translations <prefix>/share/...;
    // on Windows (and in the portable zip) they lie beside the program.
    const QString program = QCoreApplication::applicationDirPath();
    return LoadLanguage(language, {program + QStringLiteral("/../share/tavik-setup/translations"),
                                   program + QStringLiteral("/translations")});
}

int CTavik_Setup::Run(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    QString message;
    bool failed = false;
    std::optional<Options> options = ParseOptions(arguments, &message, &failed);
    if (!options) {
        std::fputs(message.toLocal8Bit().constData(), failed ? stderr : stdout);
        return failed ? 2 : 0;
    }
    if (!DisplayAvailable()) {
        std::fputs(
            "tavik-setup: no display to open the window on. Start it in a desktop session or over ssh -X; "
            "on a machine without a screen, QT_QPA_PLATFORM=vnc shows it to a VNC viewer on port 5900 "
            "(xvfb-run would show it to nobody). QT_QPA_PLATFORM=offscreen opens a window nobody sees.\n",
            stderr);
        return 1;
    }

    QApplication app(argc, argv);
    // The toolkit has the command line as the system keeps it (UTF-16 on Windows, where argv holds only
    // what the ANSI code page can: a folder with Cyrillic letters would lose them).
    options = ParseOptions(QCoreApplication::arguments(), &message, &failed);
    if (!options) {
        std::fputs(message.toLocal8Bit().constData(), stderr);
        return 2;
    }
    // The window's class on X11 is the application's name: the menu entry's StartupWMClass says the same,
    // so that a desktop puts the window under that entry. Wayland goes by the entry's own name.
    QApplication::setApplicationName(QStringLiteral("tavik-setup"));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.tavik.Setup"));
    // No display name: the window system would add it to every caption, and the captions are the
    // operators' own. Standard dialogs speak the window's language; without the toolkit's Russian texts
    // they stay in English and work all the same.
    const UiLanguage language = options->language.value_or(LanguageOfLocale(QLocale::system()));
    if (!InstallLanguage(language))
        std::fputs("tavik-setup: the English translation was not found; the window stays in Russian.\n",
                   stderr);

    FileResult folderError;
    const std::optional<ProgramFolder> folder = ProgramFolder::Open(options->dataDir, &folderError);
    if (!folder) {
        QMessageBox::critical(nullptr, T(app_text::kAppTitle),
                              QStringLiteral("%1\n%2").arg(QString::fromStdString(options->dataDir),
                                                           QString::fromStdString(folderError.Describe())));
        return 1;
    }
    settingsFile_ = folder->SettingsFile();

    SystemSerialDevice device;
    StderrTrace trace;
    SetupEnvironment environment;
    environment.device = &device;
    environment.programFolder = folder->Path();
    environment.devicePath = options->port;
    environment.trace = options->trace ? &trace : nullptr;
    environment.remoteId = options->remoteId;
    environment.serviceMode = options->service;

    CTavik_SetupDlg window(environment);
    window.Initialise();
    window.exec();
    return 0;
}

}  // namespace tavik::gui
