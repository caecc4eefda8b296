#include "gui/controls/UiText.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QRegularExpression>
#include <QTranslator>
#include <atomic>
#include <cstdarg>
#include <vector>

#include "core/data/Settings.h"
#include "core/service/StatisticsTexts.h"

namespace tavik::gui {
namespace {

// The one context of the catalogue: a text reads the same wherever the window shows it.
constexpr char kContext[] = "tavik";
constexpr char kBuiltIn[] = ":/translations";

// Texts the core still fills in before the window sees them. The transport's messages come as ids with
// their values instead (GuiOperator::Report), and nothing new is to be added here.
const char* const kFilledFormats[] = {settings_text::kSetAsideFormat, settings_text::kReadOnlyFormat,
                                      kOperatingTimeFormat};

std::atomic<UiLanguage> current{UiLanguage::Russian};
QPointer<QTranslator> ours;
QPointer<QTranslator> toolkit;

// A printf conversion, as the formats above and the catalogue's translations use them.
const QRegularExpression& Conversion() {
    static const QRegularExpression re(QStringLiteral("%[-+ #0]*\\d*(?:\\.\\d+)?(?:ll|l|hh|h|z)?[diouxXsc]"));
    return re;
}

struct FilledFormat {
    const char* format;
    QRegularExpression pattern;  // the Russian text with each conversion as a group
};

const std::vector<FilledFormat>& FilledFormats() {
    static const std::vector<FilledFormat> formats = [] {
        std::vector<FilledFormat> out;
        for (const char* format : kFilledFormats) {
            const QString text = QString::fromUtf8(format);
            QString pattern = QStringLiteral("^");
            qsizetype from = 0;
            for (auto it = Conversion().globalMatch(text); it.hasNext();) {
                const QRegularExpressionMatch m = it.next();
                pattern += QRegularExpression::escape(text.mid(from, m.capturedStart() - from));
                pattern += QStringLiteral("(.*?)");
                from = m.capturedEnd();
            }
            pattern += QRegularExpression::escape(text.mid(from)) + QStringLiteral("$");
            out.push_back(
                {format, QRegularExpression(pattern, QRegularExpression::DotMatchesEverythingOption)});
        }
        return out;
    }();
    return formats;
}

// The catalogue's translation of text; nullopt when it has none.
std::optional<QString> Lookup(const QByteArray& text) {
    const QString source = QString::fromUtf8(text);
    const QString translated = QCoreApplication::translate(kContext, text.constData());
    if (translated == source)
        return std::nullopt;
    return translated;
}

std::optional<QString> Refill(const QString& shown) {
    for (const FilledFormat& f : FilledFormats()) {
        const QRegularExpressionMatch m = f.pattern.match(shown);
        if (!m.hasMatch())
            continue;
        const QString format = T(f.format);
        QString out;
        qsizetype from = 0;
        int value = 1;
        for (auto it = Conversion().globalMatch(format); it.hasNext();) {
            const QRegularExpressionMatch c = it.next();
            out += format.mid(from, c.capturedStart() - from) + m.captured(value++);
            from = c.capturedEnd();
        }
        return out + format.mid(from);
    }
    return std::nullopt;
}

std::optional<QString> TranslateWhole(const QString& shown) {
    if (std::optional<QString> t = Lookup(shown.toUtf8()))
        return t;
    return Refill(shown);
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
    if (std::optional<QString> t = TranslateWhole(shown))
        return *t;
    if (!shown.contains(QLatin1Char('\n')))
        return shown;
    QStringList lines = shown.split(QLatin1Char('\n'));
    for (QString& line : lines) {
        if (std::optional<QString> t = TranslateWhole(line))
            line = *t;
    }
    return lines.join(QLatin1Char('\n'));
}

QString TFormat(const char* format, ...) {
    const QByteArray translated = T(format).toUtf8();
    va_list values;
    va_start(values, format);
    QString out = QString::vasprintf(translated.constData(), values);
    va_end(values);
    return out;
}

}  // namespace tavik::gui
