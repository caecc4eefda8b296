/*
 * Holds the modem's service-string blocks and packs or unpacks the 512-character container they
 * form. Slot maps group 0 to the identification blocks and groups 1 to 7 to four consecutive note
 * slots each. Stored readings advance counters that decide when a group may be decoded; written
 * blocks are put in place without counting.
 */
#include "core/session/StringCache.h"

#include <cstdio>

namespace tavik {
namespace {

constexpr std::string_view kMarker = "12345";
const std::string kEmpty;

}  // namespace

std::optional<std::string> FormatContainer(std::string_view text) {
    if (text.size() > kMaxServiceText)
        return std::nullopt;
    char head[16];
    // The 13-character head plus at most 499 characters fills 512 exactly: "abc" gives "12345003",
    // "12345", "abc" and then 496 '0' characters.
    std::snprintf(head, sizeof head, "12345%03u12345", unsigned(text.size()));
    std::string c = head;
    c.append(text);
    c.resize(kContainerSize, '0');
    return c;
}

std::string DecodeContainer(std::string_view joined) {
    if (joined.size() < 13 || joined.substr(0, 5) != kMarker || joined.substr(8, 5) != kMarker)
        return {};
    std::size_t n = 0;
    for (char c : joined.substr(5, 3)) {
        if (c < '0' || c > '9')
            return {};
        n = n * 10 + std::size_t(c - '0');
    }
    // substr stops at the end of the string, so a length larger than the joined blocks hold
    // returns the shorter text.
    return std::string(joined.substr(13, n));
}

void StringCache::Clear() {
    for (auto& s : notes_)
        s.clear();
    for (auto& s : ident_)
        s.clear();
    noteCounter_ = identCounter_ = 0;
}

std::string* StringCache::Slot(int group, int block) {
    if (block < 0 || block > 3)
        return nullptr;
    if (group == 0)
        return &ident_[std::size_t(block)];
    if (group >= 1 && group <= kNoteGroups)
        return &notes_[std::size_t((group - 1) * 4 + block)];
    return nullptr;
}

const std::string& StringCache::Block(int group, int block) const {
    // Slot only looks up a pointer and changes nothing, so the cast lets one mapping serve both
    // the const and non-const paths.
    auto* self = const_cast<StringCache*>(this);
    const std::string* s = self->Slot(group, block);
    return s ? *s : kEmpty;
}

bool StringCache::StoreStringBlock(std::string_view text, int group, int block) {
    std::string* slot = Slot(group, block);
    if (!slot)
        return false;
    *slot = std::string(text);
    if (group == 0)
        return ++identCounter_ == 4;
    // One counter serves all seven note groups, and it reports true only at exactly 28 stores.
    return ++noteCounter_ == 28;
}

void StringCache::ClearStringGroup(int group) {
    for (int b = 0; b < 4; ++b)
        StoreStringBlock("", group, b);
}

void StringCache::ResetCounter(int group) {
    if (group == 0)
        identCounter_ = 0;
    else
        noteCounter_ = 0;
}

std::string StringCache::DecodeStringGroup(int group) const {
    if (group == 0) {
        if (identCounter_ != 4)
            return {};
    } else if (group < 1 || group > kNoteGroups || noteCounter_ % 4 != 0) {
        return {};
    }
    std::string joined;
    for (int b = 0; b < 4; ++b)
        joined += Block(group, b);
    return DecodeContainer(joined);
}

bool StringCache::PutWrittenBlock(std::string_view text, int group, int block) {
    std::string* slot = Slot(group, block);
    if (!slot)
        return false;
    *slot = std::string(text);
    return true;
}

}  // namespace tavik
