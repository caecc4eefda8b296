#pragma once
// The operator's guide, opened from the window ("?" → "Руководство оператора", F1) in the interface's
// language. The package installs it as HTML beside its Markdown; a program run from a build finds the
// Markdown of the source tree.

#include <QString>
#include <QStringList>

#include "gui/controls/UiText.h"

namespace tavik::gui {

// The folders that may hold the guide, the installed one first: PREFIX/share/doc/tavik-setup/guide beside
// the program's PREFIX/bin, then the source tree's docs/guide.
QStringList GuideFolders();

// The guide of a language in the first folder that has it, HTML before Markdown ("ru.html", "ru.md");
// empty when no folder has it.
QString GuideFile(UiLanguage language, const QStringList& folders);

}  // namespace tavik::gui
