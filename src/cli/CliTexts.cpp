#include "cli/CliTexts.h"

#include <atomic>
#include <cstdlib>

namespace tavik::cli {
namespace {

std::atomic<Language> current{Language::Russian};

}  // namespace

std::optional<Language> ParseLanguage(std::string_view name) {
    if (name == "ru")
        return Language::Russian;
    if (name == "en")
        return Language::English;
    return std::nullopt;
}

Language LanguageOfLocale(const std::function<const char*(const char*)>& environment) {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = environment ? environment(name) : std::getenv(name);
        if (!value || !*value)
            continue;
        const std::string_view locale(value);
        const bool english = locale.substr(0, 2) == "en" &&
                             (locale.size() == 2 || locale[2] == '_' || locale[2] == '.' || locale[2] == '@');
        return english ? Language::English : Language::Russian;
    }
    return Language::Russian;
}

void SetLanguage(Language language) {
    current = language;
}

Language CurrentLanguage() {
    return current;
}

const char* Text::Format() const {
    return In(current);
}

const char* Text::In(Language language) const {
    return language == Language::English ? kTexts[index_].english : kTexts[index_].russian;
}

std::string Say(Text text, std::initializer_list<std::string> values) {
    return FillIn(text.Format(), std::vector<std::string>(values));
}

const char* EnglishText(MessageId id) {
    // The window's catalogue gives the same English.
    switch (id) {
        case MessageId::PortNotFound:
            return "The selected COM port was not found or is busy.";
        case MessageId::NoAnswer:
            return "The radio modem is not responding.";
        case MessageId::NoFurtherWork:
            return "The radio modem cannot be used any further!";
        case MessageId::NoLinkToController:
            return "No link to the controller.";
        case MessageId::Busy:
            return "The radio modem is busy. Please try again later.";
        case MessageId::BusyFor:
            return "The radio modem is busy. Please try again later. It is in a session with radio modem %s; the "
                   "session ends within %s s at the latest.";
        case MessageId::BroadcastTarget:
            return "The remote radio modem's ID cannot be a broadcast ID!";
        case MessageId::AlreadyLocal:
            return "Radio modem ID=%s is already connected locally!";
        case MessageId::PasswordCharacter:
            return "The character \"%s\" cannot be used in a password. Allowed are Russian and Latin "
                   "letters, "
                   "digits and symbols.";
        case MessageId::LinkErrorCaption:
            return "Link error";
        case MessageId::AuthCaption:
            return "Authorization error";
        case MessageId::AuthRetryCaption:
            return "Wrong password";
        case MessageId::ConnectCaption:
            return "Connection error";
    }
    return nullptr;
}

std::string SayMessage(const OperatorMessage& message, Language language) {
    const char* format = language == Language::English ? EnglishText(message.id) : RussianText(message.id);
    return format ? FillIn(format, message.values) : std::string();
}

std::string SayMessage(const OperatorMessage& message) {
    return SayMessage(message, current);
}

std::string RemoteStateSaid(uint8_t state) {
    switch (state) {
        case 1:
            return Say("Transferring...");
        case 2:
            return "OK";
        case 3:
            return Say("No link");
        case 4:
            return Say("Password error");
        default:
            return Say("Error");
    }
}

std::string SayCaption(MessageId id) {
    const char* text = current == Language::English ? EnglishText(id) : RussianText(id);
    return text ? text : "";
}

}  // namespace tavik::cli
