/*
 * Lists the folders that may hold the operator's guide and picks the guide file for the interface
 * language. GuideFolders orders the program-relative folders first and a build-time folder last.
 * GuideFile walks that order with folders outermost, so an earlier folder's Markdown wins over a
 * later folder's HTML.
 */
#include "gui/app/OperatorGuide.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace tavik::gui {

QStringList GuideFolders() {
    QStringList folders;
    const QString program = QCoreApplication::applicationDirPath();
    // Installed on Linux under <prefix>/share/doc; on Windows (and in the portable zip) beside the program.
    if (!program.isEmpty())
        folders << QDir::cleanPath(program + QStringLiteral("/../share/doc/tavik-setup/guide"))
                << QDir::cleanPath(program + QStringLiteral("/docs/guide"));
#ifdef TAVIK_SOURCE_GUIDE_DIR
    folders << QStringLiteral(TAVIK_SOURCE_GUIDE_DIR);
#endif
    return folders;
}

QString GuideFile(UiLanguage language, const QStringList& folders) {
    // Every language other than English takes the Russian file.
    const QString name = language == UiLanguage::English ? QStringLiteral("en") : QStringLiteral("ru");
    for (const QString& folder : folders) {
        for (const char* suffix : {".html", ".md"}) {
            const QFileInfo file(QDir(folder).filePath(name + QLatin1String(suffix)));
            if (file.isFile())
                return file.absoluteFilePath();
        }
    }
    return {};
}

}  // namespace tavik::gui
