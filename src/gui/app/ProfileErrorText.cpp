#include "gui/app/ProfileErrorText.h"

#include <string>
#include <vector>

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
            said = Fill("от %s до %s", {e.minimum, e.maximum});
            break;
        case Form::RangeOrLabel:
            said = Fill("от %s до %s или подпись", {e.minimum, e.maximum});
            break;
        case Form::HexDigits:
            said = Fill("шестнадцатеричное число из %s цифр",
                        {e.minimum == e.maximum ? e.minimum : Fill("%s или %s", {e.minimum, e.maximum})});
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
            said = Fill("ожидается «Имя = значение»", {});
            break;
        case ProfileErrorKind::NotNameValue:
            said = Fill("«%s» — не ИМЯ=ЗНАЧЕНИЕ", {error.value});
            break;
        case ProfileErrorKind::UnknownField:
            said = Fill("неизвестное поле «%s»", {error.field});
            break;
        case ProfileErrorKind::GivenTwice:
            said = Fill("%s задано дважды (впервые в строке %s)", {error.field, std::to_string(error.firstLine)});
            break;
        case ProfileErrorKind::Missing:
            said = Fill("нет поля %s", {error.field});
            break;
        case ProfileErrorKind::NotRawCode: {
            const ProfileField* f = FindProfileField(error.field);
            said = Fill("%s: «%s» — не код от 0 до %s",
                        {error.field, error.value, std::to_string(f ? f->MaxCode() : 0)});
            break;
        }
        case ProfileErrorKind::OutOfRange: {
            const ProfileField* f = FindProfileField(error.field);
            said = Fill("%s: «%s» вне допустимых значений (ожидается %s)",
                        {error.field, error.value, f ? ExpectedFor(*f) : std::string("?")});
            break;
        }
        case ProfileErrorKind::NoBand:
            said = Fill("%s: %s кГц не входит ни в один диапазон (%s)", {error.field, error.value, Bands()});
            break;
        case ProfileErrorKind::Broadcast:
            said = Fill("%s: %s — широковещательный адрес", {error.field, error.value});
            break;
    }
    if (error.line > 0)
        said = Fill("строка %s: %s", {std::to_string(error.line), said});
    return U(said);
}

}  // namespace tavik::gui
