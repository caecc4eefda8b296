#pragma once
// tavikctl speaks one language per run: English with --lang en or an English locale, Russian otherwise
// (the C and POSIX locales included), as the window decides. Its own texts are written in English in the
// code and looked up in the table below, which gives each its Russian text; a text that is not in the
// table does not compile. The core's messages come as ids and are formatted here too.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "core/data/AtomicFile.h"
#include "core/service/FirmwareUpdate.h"
#include "core/transport/OperatorMessage.h"
#include "core/transport/TransactResult.h"

namespace tavik::cli {

enum class Language { Russian, English };

// "ru" or "en"; nothing for anything else.
std::optional<Language> ParseLanguage(std::string_view name);
// The first of LC_ALL, LC_MESSAGES and LANG that is set and not empty names the locale: English when it
// is an English one ("en", "en_GB.UTF-8"), Russian otherwise, and Russian when none is set.
Language LanguageOfLocale(const std::function<const char*(const char*)>& environment);
// The run's language; Russian until set.
void SetLanguage(Language language);
Language CurrentLanguage();

struct TextPair {
    const char* english;
    const char* russian;
};

// A text's values go where its %s stand, in the same order in both languages. Texts with printf numbers
// (%d, %04X) are formats for snprintf, with the same conversions in both.
inline constexpr TextPair kTexts[] = {
#include "cli/CliTextTable.inc"
};

namespace detail {
consteval bool Same(const char* a, const char* b) {
    for (; *a && *a == *b; ++a, ++b) {
    }
    return *a == *b;
}
consteval int IndexOf(const char* english) {
    for (int i = 0; i < int(std::size(kTexts)); ++i)
        if (Same(kTexts[i].english, english))
            return i;
    throw "a text of tavikctl that has no Russian text in CliTextTable.inc";
}
}  // namespace detail

// One of tavikctl's texts, checked against the table when compiled.
class Text {
  public:
    consteval Text(const char* english) : index_(detail::IndexOf(english)) {}  // NOLINT: literals convert
    // The text (or format) in the run's language.
    const char* Format() const;
    const char* In(Language language) const;

  private:
    int index_;
};

// The text in the run's language with each %s replaced by the next value.
std::string Say(Text text, std::initializer_list<std::string> values = {});

// A core message in the given language, filled in.
const char* EnglishText(MessageId id);
std::string SayMessage(const OperatorMessage& message, Language language);
std::string SayMessage(const OperatorMessage& message);
// The remote session's state (rc_state) as the connection window names it.
std::string RemoteStateSaid(RemoteState state);
// Why a firmware image could not be loaded, as the update window says it.
std::string ImageLoadSaid(ImageLoad status);
// A caption of the core's in the run's language.
std::string SayCaption(MessageId id);
// The system's word for an error number (errno) in the run's language.
std::string SaySystemError(int error);
// What went wrong with a file (the system's error, or what the refused file is) in the run's language;
// empty when nothing did.
std::string SayFileResult(const FileResult& result);

}  // namespace tavik::cli
