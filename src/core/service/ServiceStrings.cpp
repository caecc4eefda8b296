#include "core/service/ServiceStrings.h"

#include <cstdio>
#include <cstring>

#include "core/protocol/Commands.h"
#include "core/transport/CSerialPort.h"

namespace tavik {
namespace {

constexpr std::string_view kMarker = "12345";
const std::string kEmpty;

// A block's text as the modem returned it: 128 characters, cut at the first zero byte (a block that was
// never written reads as zeros).
std::string BlockText(const uint8_t* data) {
    const void* zero = std::memchr(data, 0, kStringBlockSize);
    const std::size_t n = zero ? std::size_t(static_cast<const uint8_t*>(zero) - data) : kStringBlockSize;
    return std::string(reinterpret_cast<const char*>(data), n);
}

}  // namespace

std::optional<std::string> FormatContainer(std::string_view text) {
    if (text.size() > kMaxServiceText)
        return std::nullopt;
    char head[16];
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
    return std::string(joined.substr(13, n));
}

IdentificationFields SplitIdentification(std::string_view text) {
    IdentificationFields f;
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
    s.append(serial).append("|").append(tunerCode).append("|").append(date).append("|");
    return s;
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

bool StringCache::ReadStringGroup(CSerialPort& port, ProtocolContext& ctx, int group) {
    for (int b = 0; b < 4; ++b) {
        ctx.param_a = uint32_t(group);
        ctx.param_b = uint32_t(b);
        if (port.Transact(1000, int32_t(flag::GetString), true, true) < 1)
            return false;
        if (ctx.local_answer.item_a != uint32_t(group) || ctx.local_answer.item_b != uint32_t(b))
            return false;
        StoreStringBlock(BlockText(ctx.local_answer.item_data.data()), group, b);
    }
    return true;
}

bool StringCache::WriteStringGroup(CSerialPort& port, ProtocolContext& ctx, std::string_view text,
                                   int group) {
    const auto container = FormatContainer(text);
    if (!container || !Slot(group, 0))
        return false;
    ctx.string_out = out_.data();
    for (int b = 0; b < 4; ++b) {
        ctx.param_a = uint32_t(group);
        ctx.param_b = uint32_t(b);
        std::memcpy(out_.data(), container->data() + b * kStringBlockSize, kStringBlockSize);
        if (port.Transact(1000, int32_t(flag::SetString), true, false) < 1)
            return false;
        *Slot(group, b) = container->substr(std::size_t(b) * kStringBlockSize, kStringBlockSize);
    }
    return true;
}

bool StringCache::StoreRemoteBlock(CSerialPort& port, ProtocolContext& ctx, const RemoteTarget& target,
                                   LinkObserver* progress, int group, int block) {
    ctx.param_a = uint32_t(group);
    ctx.param_b = uint32_t(block);
    if (port.SetRemoteTarget(target.id, target.password, target.retries, target.timeoutTenths) != 1)
        return false;
    if (port.RemoteTransact(30000, int32_t(flag::GetString), true, true, progress) != remote_result::Data)
        return false;
    if (!(ctx.remote_answer.resp_flags & flag::GetString))
        return false;
    if (ctx.remote_answer.item_a != uint32_t(group) || ctx.remote_answer.item_b != uint32_t(block))
        return false;
    StoreStringBlock(BlockText(ctx.remote_answer.item_data.data()), group, block);
    return true;
}

bool StringCache::ReadRemoteIdentification(CSerialPort& port, ProtocolContext& ctx,
                                           const RemoteTarget& target, LinkObserver* progress) {
    identCounter_ = 0;
    for (int b = 0; b < 4; ++b)
        if (!StoreRemoteBlock(port, ctx, target, progress, 0, b))
            return false;
    return true;
}

bool StringCache::ReadRemoteNotes(CSerialPort& port, ProtocolContext& ctx, const RemoteTarget& target,
                                  LinkObserver* progress) {
    noteCounter_ = 0;
    for (int g = 1; g <= kNoteGroups; ++g)
        for (int b = 0; b < 4; ++b)
            if (!StoreRemoteBlock(port, ctx, target, progress, g, b))
                return false;
    return true;
}

bool StringCache::ReadAllNotes(CSerialPort& port, ProtocolContext& ctx) {
    noteCounter_ = 0;
    for (int g = 1; g <= kNoteGroups; ++g) {
        if (!ReadStringGroup(port, ctx, g)) {
            for (int n = 1; n <= kNoteGroups; ++n)
                ClearStringGroup(n);
            return false;
        }
    }
    return true;
}

std::string StringCache::ReadIdentification(CSerialPort& port, ProtocolContext& ctx) {
    identCounter_ = 0;
    if (!ReadStringGroup(port, ctx, 0))
        ClearStringGroup(0);
    return DecodeStringGroup(0);
}

}  // namespace tavik
