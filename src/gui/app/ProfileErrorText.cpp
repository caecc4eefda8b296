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

std::string ExpectedFor(const ProfileField& field) {
    using Form = ExpectedValues::Form;
    const ExpectedValues e = ExpectedOf(field);
    std::string said;
    switch (e.form) {
        case Form::Range:
            said = Fill(app_text::kRangeFormat, {e.minimum, e.maximum});
            break;
        case Form::RangeOrLabel:
            said = Fill(app_text::kRangeOrLabelFormat, {e.minimum, e.maximum});
            break;
        case Form::HexDigits:
            said = Fill(app_text::kHexDigitsFormat,
                        {e.minimum == e.maximum ? e.minimum : Fill(app_text::kEitherFormat, {e.minimum, e.maximum})});
            break;
        case Form::List:
            for (const std::string& v : e.values)
                said += (said.empty() ? "" : ", ") + v;
            break;
    }
    if (!e.unit.empty())
        said += ", " + e.unit;
    return said;
}

std::string Bands() {
    std::string bands;
    for (const FrequencyBand& b : kFrequencyBands)
        bands += (bands.empty() ? "" : ", ") + std::to_string(b.minimumKhz) + "-" + std::to_string(b.maximumKhz);
    return bands;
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
            said = Fill(app_text::kNoBandFormat, {error.field, error.value, Bands()});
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
