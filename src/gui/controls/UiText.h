#pragma once
// The windows' texts are UTF-8 in the texts headers; these turn them into Qt strings and lists.

#include <QComboBox>
#include <QString>
#include <cstddef>
#include <string>
#include <string_view>

namespace tavik::gui {

inline QString U(const char* text) {
    return QString::fromUtf8(text);
}
inline QString U(std::string_view text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}
inline QString U(const std::string& text) {
    return QString::fromStdString(text);
}

// A drop-down list holding the given items in order.
template <std::size_t N>
QComboBox* MakeList(const char* const (&items)[N], QWidget* parent) {
    auto* box = new QComboBox(parent);
    for (const char* item : items)
        box->addItem(U(item));
    return box;
}

}  // namespace tavik::gui
