#pragma once
// The windows' texts are UTF-8 in the texts headers, in Russian, the operators' own language. T gives a
// window text in the interface's language: the original, or its translation once LoadLanguage installed
// one. U only converts: it is for data (the modem's strings, file names, the controller list, numbers),
// which never change with the language.

#include <QComboBox>
#include <QString>
#include <QLocale>
#include <QStringList>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// The interface's languages. Russian is the original and needs no translation.
enum class UiLanguage { Russian, English };

// "ru" or "en"; nullopt for anything else.
std::optional<UiLanguage> ParseUiLanguage(const QString& name);
// English when the user's locale speaks English, Russian otherwise (the C and POSIX locales included).
UiLanguage LanguageOfLocale(const QLocale& locale);

// Installs the interface's language: our translation (from folders, the first that holds it, then the one
// built into the program) and the toolkit's own texts for its standard dialogs and menus. False when our
// translation could not be found; the window then stays in Russian.
bool LoadLanguage(UiLanguage language, const QStringList& folders = {});
// Takes the installed translation away again (the tests switch languages within one process).
void UnloadLanguage();
UiLanguage CurrentLanguage();

// A window text in the interface's language.
QString T(const char* text);
// The same for a text that came as it is shown: a text of the catalogue as it stands, or lines of it
// joined by line breaks. Anything else (an operator's own words) is shown unchanged.
QString T(std::string_view text);
// format in the interface's language, filled in like printf.
QString TFormat(const char* format, ...);
// format in the interface's language with each "%s" replaced by the next value, in order.
QString TFill(const char* format, const std::vector<std::string>& values);

// A drop-down list holding the given items in order.
template <std::size_t N>
QComboBox* MakeList(const char* const (&items)[N], QWidget* parent) {
    auto* box = new QComboBox(parent);
    for (const char* item : items)
        box->addItem(T(item));
    return box;
}

}  // namespace tavik::gui
