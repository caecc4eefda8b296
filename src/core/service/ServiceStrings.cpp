/*
 * Moves service strings between the modem and the session's string cache, four blocks per group,
 * and splits or joins the identification text's bar-ended fields. A reading stores each block in
 * the cache as it arrives. A writing formats the text into a container, sends its blocks in order,
 * and puts each accepted block into the cache. The identification is group 0 and the notes are
 * groups 1 to kNoteGroups. A failed local reading empties the groups involved, while a failed
 * remote one leaves the cache as it was.
 */
#include "core/service/ServiceStrings.h"

#include "core/session/ModemSession.h"

namespace tavik {
namespace {

// The local readings and writings wait 1000 ms; a remote one takes the session's remote time-out.
constexpr ExchangeOptions kRead{1000, true, true};
// Same time-out and messages as kRead, but the third field, the login, is not allowed for
// writings.
constexpr ExchangeOptions kWrite{1000, true, false};

}  // namespace

IdentificationFields SplitIdentification(std::string_view text) {
    IdentificationFields f;
    // Fields fill in order, and one stays empty when no "|" ends it: "A12|T7|" gives serial "A12",
    // tunerCode "T7" and no date. Text after the last bar is dropped.
    std::optional<std::string>* fields[] = {&f.serial, &f.tunerCode, &f.date};
    std::size_t start = 0;
    for (auto* field : fields) {
        const std::size_t bar = text.find('|', start);
        if (bar == std::string_view::npos)
            break;
        *field = std::string(text.substr(start, bar - start));
        start = bar + 1;
    }
    return f;
}

std::string JoinIdentification(std::string_view serial, std::string_view tunerCode, std::string_view date) {
    std::string s;
    // Each field is ended by "|", so SplitIdentification gives the three back as long as none of
    // them holds a "|".
    s.append(serial).append("|").append(tunerCode).append("|").append(date).append("|");
    return s;
}

bool ReadStringGroup(ModemSession& session, int group) {
    // Blocks 0 to 3 in order. The first failure ends the reading, and the blocks stored before it
    // stay in the cache.
    for (int b = 0; b < 4; ++b) {
        std::string text;
        if (!session.ReadStringBlock(group, b, text, kRead).ok())
            return false;
        session.Strings().StoreStringBlock(text, group, b);
    }
    return true;
}

bool WriteStringGroup(ModemSession& session, std::string_view text, int group) {
    const auto container = FormatContainer(text);
    // FormatContainer gives nothing for a text that does not fit. Group 0 and kNoteGroups itself
    // are both accepted.
    if (!container || group < 0 || group > kNoteGroups)
        return false;
    for (int b = 0; b < 4; ++b) {
        // Block b is the container's bytes from b * kStringBlockSize on.
        const auto* block = reinterpret_cast<const uint8_t*>(container->data()) + b * kStringBlockSize;
        if (!session.WriteStringBlock(group, b, block, kWrite).ok()) {
            // The modem holds the new text's first blocks and the old text's last ones, or not even
            // that: the cache takes what the modem holds, and knows nothing when it cannot be read.
            if (!ReadStringGroup(session, group))
                session.Strings().ClearStringGroup(group);
            return false;
        }
        // Only a block the modem accepted enters the cache.
        session.Strings().PutWrittenBlock(
            container->substr(std::size_t(b) * kStringBlockSize, kStringBlockSize), group, b);
    }
    return true;
}

std::optional<std::string> ReadIdentification(ModemSession& session) {
    StringCache& cache = session.Strings();
    cache.ResetCounter(0);
    if (!ReadStringGroup(session, 0)) {
        // A remote failure leaves the cache untouched.
        if (!session.IsRemote())
            cache.ClearStringGroup(0);
        return std::nullopt;
    }
    return cache.DecodeStringGroup(0);
}

bool ReadAllNotes(ModemSession& session) {
    StringCache& cache = session.Strings();
    cache.ResetCounter(1);
    for (int g = 1; g <= kNoteGroups; ++g) {
        if (!ReadStringGroup(session, g)) {
            // Every note group is emptied, including those read successfully earlier in this pass.
            if (!session.IsRemote())
                for (int n = 1; n <= kNoteGroups; ++n)
                    cache.ClearStringGroup(n);
            return false;
        }
    }
    return true;
}

}  // namespace tavik
