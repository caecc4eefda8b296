/*
 * Passes a parameter description through T, then replaces every "\r\n" with a single "\n".
 */
#include "gui/pages/ProfilePage.h"
#include "gui/controls/UiText.h"

namespace tavik::gui {

QString DescriptionText(const char* description) {
    QString text = T(description);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

}  // namespace tavik::gui
