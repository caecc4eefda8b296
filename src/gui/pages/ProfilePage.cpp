#include "gui/pages/ProfilePage.h"

namespace tavik::gui {

QString DescriptionText(const char* description) {
    QString text = QString::fromUtf8(description);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

}  // namespace tavik::gui
