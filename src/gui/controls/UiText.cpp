/*
 * Keeps the interface language as process-wide state and translates window texts against a single
 * catalogue context. LoadLanguage first unloads whatever is installed. For Russian it adds only
 * the toolkit's Russian texts; for English it needs the program's catalogue from the given folders
 * or the built-in resource, and it also sets the default locale. T returns Russian source text
 * unchanged, and otherwise asks the installed translators. TFill and TFormat translate the format
 * first and put the values in afterwards.
 */
#include "gui/controls/UiText.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>
#include <atomic>
#include <cstdarg>
#include <vector>


namespace tavik::gui {
namespace {

// The one context of the catalogue: a text reads the same wherever the window shows it.
constexpr char kContext[] = "tavik";
constexpr char kBuiltIn[] = ":/translations";

// The language starts as Russian and goes back to Russian on every unload, matching a catalogue
// with nothing installed.
std::atomic<UiLanguage> current{UiLanguage::Russian};
// QPointer lets Remove see whether a translator still exists before uninstalling and deleting it.
QPointer<QTranslator> ours;
QPointer<QTranslator> toolkit;

// The catalogue's translation of text; nullopt when it has none.
std::optional<QString> Lookup(const QByteArray& text) {
    const QString source = QString::fromUtf8(text);
    const QString translated = QCoreApplication::translate(kContext, text.constData());
    // translate returns the source when it finds no entry, so an entry identical to its source
    // also counts as none.
    if (translated == source)
        return std::nullopt;
    return translated;
}

void Remove(QPointer<QTranslator>& translator) {
    if (translator) {
        QCoreApplication::removeTranslator(translator);
        delete translator.data();
    }
}

}  // namespace

std::optional<UiLanguage> ParseUiLanguage(const QString& name) {
    if (name == QLatin1String("ru"))
        return UiLanguage::Russian;
    if (name == QLatin1String("en"))
        return UiLanguage::English;
    return std::nullopt;
}

UiLanguage LanguageOfLocale(const QLocale& locale) {
    return locale.language() == QLocale::English ? UiLanguage::English : UiLanguage::Russian;
}

bool LoadLanguage(UiLanguage language, const QStringList& folders) {
    UnloadLanguage();
    const QString code = language == UiLanguage::English ? QStringLiteral("en") : QStringLiteral("ru");
    // The toolkit speaks English by itself; in Russian its texts come from the system's translations.
    if (language == UiLanguage::Russian) {
        auto* qt = new QTranslator(QCoreApplication::instance());
        // A missing toolkit translation is not a failure, since Russian is the catalogue's own
        // language; the function still returns true.
        if (qt->load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
            QCoreApplication::installTranslator(qt);
            toolkit = qt;
        } else {
            delete qt;
        }
        current = UiLanguage::Russian;
        return true;
    }
    auto* translator = new QTranslator(QCoreApplication::instance());
    const QString name = QStringLiteral("tavik-setup_") + code;
    bool loaded = false;
    // The caller's folders are tried in order before the built-in resource, so a file found on
    // disk takes precedence.
    for (const QString& folder : folders + QStringList{QString::fromLatin1(kBuiltIn)}) {
        if (translator->load(name, folder)) {
            loaded = true;
            break;
        }
    }
    if (!loaded) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    ours = translator;
    // Only English changes the default locale; Russian keeps the system locale that UnloadLanguage
    // restored.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    current = language;
    return true;
}

void UnloadLanguage() {
    Remove(ours);
    Remove(toolkit);
    QLocale::setDefault(QLocale::system());
    current = UiLanguage::Russian;
}

UiLanguage CurrentLanguage() {
    return current;
}

QString T(const char* text) {
    if (current == UiLanguage::Russian)
        return QString::fromUtf8(text);
    return QCoreApplication::translate(kContext, text);
}

QString T(std::string_view text) {
    const QString shown = U(text);
    if (current == UiLanguage::Russian || shown.isEmpty())
        return shown;
    if (std::optional<QString> t = Lookup(shown.toUtf8()))
        return *t;
    // Only multi-line text gets the line-by-line retry; for example, "A\nB" with only "B" in the
    // catalogue becomes "A" followed by B's translation.
    if (!shown.contains(QLatin1Char('\n')))
        return shown;
    QStringList lines = shown.split(QLatin1Char('\n'));
    for (QString& line : lines) {
        if (std::optional<QString> t = Lookup(line.toUtf8()))
            line = *t;
    }
    return lines.join(QLatin1Char('\n'));
}

QString TFill(const char* format, const std::vector<std::string>& values) {
    if (!format)
        return {};
    const QString translated = T(format);
    QString out;
    std::size_t next = 0;
    for (qsizetype i = 0; i < translated.size(); ++i) {
        // A "%s" beyond the last value is copied unchanged, as are other % sequences; for example,
        // "%s of %s" with the single value "3" gives "3 of %s".
        if (translated.mid(i, 2) == QLatin1String("%s") && next < values.size()) {
            out += U(values[next++]);
            ++i;
        } else {
            out += translated[i];
        }
    }
    return out;
}

QString TFormat(const char* format, ...) {
    const QByteArray translated = T(format).toUtf8();
    va_list values;
    va_start(values, format);
    // vasprintf reads the arguments by the translated format, so a translation must keep the
    // original's conversions in the same order.
    QString out = QString::vasprintf(translated.constData(), values);
    va_end(values);
    return out;
}

}  // namespace tavik::gui
