/*
 * Renders a ProfileError as one line in the interface language. Each kind picks its format and
 * fills it from the error's field and value; some kinds also use the field's limits, which
 * FindProfileField supplies. Texts are built as std::string through TFill and turned back into a
 * QString by U at the end.
 */
#include "gui/app/ProfileErrorText.h"

#include <string>
#include <vector>

#include "gui/app/AppTexts.h"
#include "gui/controls/UiText.h"

namespace tavik::gui {
namespace {

std::string Fill(const char* format, const std::vector<std::string>& values) {
    return TFill(format, values).toStdString();
}

// The four format strings are translated first, so ExpectedText phrases the field's range, labels,
// hex digits or alternatives in the interface language.
std::string ExpectedFor(const ProfileField& field) {
    return ExpectedText(
        field, {T(app_text::kRangeFormat).toStdString(), T(app_text::kRangeOrLabelFormat).toStdString(),
                T(app_text::kHexDigitsFormat).toStdString(), T(app_text::kEitherFormat).toStdString()});
}

}  // namespace

QString ProfileErrorText(const ProfileError& error) {
    std::string said;
    switch (error.kind) {
        case ProfileErrorKind::None:
            return {};
        case ProfileErrorKind::NotAssignment:
            said = Fill(app_text::kNotAssignment, {});
            break;
        case ProfileErrorKind::NotNameValue:
            said = Fill(app_text::kNotNameValueFormat, {error.value});
            break;
        case ProfileErrorKind::UnknownField:
            said = Fill(app_text::kUnknownFieldFormat, {error.field});
            break;
        case ProfileErrorKind::GivenTwice:
            said = Fill(app_text::kGivenTwiceFormat, {error.field, std::to_string(error.firstLine)});
            break;
        case ProfileErrorKind::Missing:
            said = Fill(app_text::kMissingFieldFormat, {error.field});
            break;
        case ProfileErrorKind::NotRawCode: {
            const ProfileField* f = FindProfileField(error.field);
            said = Fill(app_text::kNotRawCodeFormat,
                        {error.field, error.value, std::to_string(f ? f->MaxCode() : 0)});
            break;
        }
        case ProfileErrorKind::OutOfRange: {
            const ProfileField* f = FindProfileField(error.field);
            said = Fill(app_text::kOutOfRangeFormat,
                        {error.field, error.value, f ? ExpectedFor(*f) : std::string("?")});
            break;
        }
        case ProfileErrorKind::NoBand:
            said = Fill(app_text::kNoBandFormat, {error.field, error.value, FrequencyBandsText()});
            break;
        case ProfileErrorKind::Broadcast:
            said = Fill(app_text::kBroadcastFormat, {error.field, error.value});
            break;
    }
    if (error.line > 0)
        said = Fill(app_text::kLineFormat, {std::to_string(error.line), said});
    return U(said);
}

}  // namespace tavik::gui
