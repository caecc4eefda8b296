#include "gui/remote/LinkCutCheck.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "core/profile/ProfileFields.h"
#include "gui/controls/UiText.h"

namespace tavik::gui {

namespace {

// A field's value as the pages show it, with its unit and label in the interface's language.
QString ShownText(const ProfileField& field, const Profile& profile) {
    const std::string value = FieldValueText(field, profile);
    QString text = U(value);
    if (!field.unit.empty())
        text += QLatin1Char(' ') + T(field.unit);
    const std::string label = FieldLabel(field, profile);
    if (!label.empty() && label != value)
        text += QStringLiteral(" (") + T(label) + QLatin1Char(')');
    return text;
}

}  // namespace

std::vector<std::string> LinkCuttingChanges(const Profile& held, const Profile& written) {
    std::vector<std::string> lines;
    for (const std::string& name : DifferentFields(held, written)) {
        const ProfileField* found = FindProfileField(name);
        if (!found)
            continue;
        const ProfileField& field = *found;
        // Even two codes of one meaning (the error-correcting code's two "off" codes, which the Air page
        // stores as one) are listed: which code the modem reads on the air is its firmware's business.
        if (field.radioLink)
            lines.push_back((U(field.name) + QStringLiteral(": ") + ShownText(field, held) +
                             QStringLiteral(" -> ") + ShownText(field, written))
                                .toStdString());
    }
    return lines;
}

}  // namespace tavik::gui
