#pragma once
// The profile's list texts, labels and units, kept once in the core's field table, as the pages show them.

#include <QComboBox>
#include <QStringList>
#include <cstdint>
#include <span>
#include <string_view>

#include "core/profile/ProfileFields.h"
#include "gui/controls/UiText.h"

namespace tavik::gui {

// The items of the page's list for a field of the table, in code order.
inline QStringList FieldListItems(FieldId field) {
    const ProfileField& f = Field(field);
    QStringList items;
    if (f.list == FieldList::ValuesWithUnit) {
        // "8 бит": the number stays, the unit follows the interface's language.
        for (uint32_t code = 0; code < f.listCodes; ++code)
            items << U(CodeText(f, code, 0)) + QLatin1Char(' ') + T(f.unit);
        return items;
    }
    for (const std::string& text : ListTexts(f))
        items << T(text);
    return items;
}

// A drop-down list holding the field's items.
inline QComboBox* MakeFieldList(FieldId field, QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->addItems(FieldListItems(field));
    return box;
}

// A drop-down list holding the given texts in order.
inline QComboBox* MakeList(std::span<const std::string_view> items, QWidget* parent) {
    auto* box = new QComboBox(parent);
    for (std::string_view item : items)
        box->addItem(T(item));
    return box;
}

// The label of a field's code: the caption of the button that stands for it.
inline QString FieldLabelText(FieldId field, uint32_t code) {
    return T(CodeLabel(Field(field), code));
}

// The unit shown after a field's value.
inline QString FieldUnit(FieldId field) {
    return T(Field(field).unit);
}

}  // namespace tavik::gui
