/*
 * Holds the language of tavikctl's messages and turns texts, operator messages, remote states and
 * file or system errors into words in it. One process-wide atomic holds the current language,
 * Russian until SetLanguage changes it; Text::Format, Say, SayMessage, SayCaption and the error
 * sayers read it at each call, so the language must be set before output is made. English operator
 * messages come from the switch here, Russian ones from RussianText, and the other texts from
 * kTexts rows indexed by each Text.
 */
#include "cli/CliTexts.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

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

// LC_ALL, then LC_MESSAGES, then LANG: the first non-empty one decides alone. It means English
// only when it starts with "en" followed by its end, '_', '.' or '@': "en_US.UTF-8" and "en" are
// English, "eng" is Russian, and with all three unset the answer is Russian.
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

// index_ picks the row of kTexts; each row carries both languages.
const char* Text::In(Language language) const {
    return language == Language::English ? kTexts[index_].english : kTexts[index_].russian;
}

// The values fill the placeholders of the format in the current language, in the order given.
std::string Say(Text text, std::initializer_list<std::string> values) {
    return FillIn(text.Format(), std::vector<std::string>(values));
}

// An id this switch does not name gives null, which SayMessage and SayCaption turn into an empty
// string.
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
            return "The radio modem is busy. Please try again later. It is in a session with radio modem %s; "
                   "the "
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

// Only NotFound has its own words; every other status reads "File error".
std::string ImageLoadSaid(ImageLoad status) {
    return Say(status == ImageLoad::NotFound ? Text("File not found") : Text("File error"));
}

// Answered reads "OK" in either language; None and Other fall through to the general "Error".
std::string RemoteStateSaid(RemoteState state) {
    switch (state) {
        case RemoteState::Connecting:
            return Say("Transferring...");
        case RemoteState::Answered:
            return "OK";
        case RemoteState::NoLink:
            return Say("No link");
        case RemoteState::WrongPassword:
            return Say("Password error");
        case RemoteState::None:
        case RemoteState::Other:
            break;
    }
    return Say("Error");
}

std::string SayCaption(MessageId id) {
    const char* text = current == Language::English ? EnglishText(id) : RussianText(id);
    return text ? text : "";
}

// In English the C library's strerror words are used; otherwise the errors listed go through Say
// for their translated text and any other number falls back to strerror.
std::string SaySystemError(int error) {
    if (CurrentLanguage() == Language::English)
        return std::strerror(error);
    // The errors a file or a port meets, in the system's English words; others as the system says them.
    switch (error) {
        case ENOENT:
            return Say("No such file or directory");
        case EACCES:
            return Say("Permission denied");
        case EPERM:
            return Say("Operation not permitted");
        case EISDIR:
            return Say("Is a directory");
        case ENOTDIR:
            return Say("Not a directory");
        case ENOSPC:
            return Say("No space left on device");
#ifdef EDQUOT  // not every C library has it
        case EDQUOT:
            return Say("Disk quota exceeded");
#endif
        case EROFS:
            return Say("Read-only file system");
        case EEXIST:
            return Say("File exists");
        case ENAMETOOLONG:
            return Say("File name too long");
#ifdef ELOOP  // not every C library has it
        case ELOOP:
            return Say("Too many levels of symbolic links");
#endif
        case EIO:
            return Say("Input/output error");
        case EMFILE:
        case ENFILE:
            return Say("Too many open files");
        case EFBIG:
            return Say("File too large");
        case EBUSY:
            return Say("Device or resource busy");
        case ENXIO:
        case ENODEV:
            return Say("No such device");
        case ETXTBSY:
            return Say("Text file busy");
        default:
            return std::strerror(error);
    }
}

std::string SayFileResult(const FileResult& result) {
    // Success gives an empty string; a refusal of None falls through to the error number, and a
    // negative number, having no system text, reads "unknown error".
    if (result.ok())
        return {};
    if (CurrentLanguage() == Language::English)
        return result.Describe();
    switch (result.refusal) {
        case FileRefusal::None:
            break;
        case FileRefusal::Folder:
            return Say("it is a folder, not a file");
        case FileRefusal::NamedPipe:
            return Say("it is a named pipe (FIFO), not a file");
        case FileRefusal::Device:
            return Say("it is a device, not a file");
        case FileRefusal::Socket:
            return Say("it is a socket, not a file");
        case FileRefusal::Other:
            return Say("it is not a regular file");
        case FileRefusal::NotText:
            return Say("it holds binary data, not text");
    }
    return result.error < 0 ? Say("unknown error") : SaySystemError(result.error);
}

}  // namespace tavik::cli
