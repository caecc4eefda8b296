/*
 * Supplies the message-box caption: the application's display name, or "Tavik_Setup" when none is
 * set.
 */
#include "gui/access/AccessTexts.h"

#include <QGuiApplication>

namespace tavik::gui::access_text {

QString ApplicationCaption() {
    const QString name = QGuiApplication::applicationDisplayName();
    return name.isEmpty() ? QStringLiteral("Tavik_Setup") : name;
}

}  // namespace tavik::gui::access_text
