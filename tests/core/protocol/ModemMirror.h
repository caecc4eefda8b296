#pragma once
// The modem's side of the link, written in the tests from the frame rules alone: it opens the requests that
// the builder makes and makes the answers and challenges that the receive path takes apart.

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "core/protocol/Aes128.h"
#include "core/protocol/Crc.h"
#include "core/protocol/LinkConstants.h"
#include "core/protocol/Seal.h"
#include "core/protocol/TextCodec.h"

namespace tavik::test {

using Bytes = std::vector<uint8_t>;

struct OpenedRequest {
    uint16_t local_id = 0;
    uint16_t target_id = 0;
    uint8_t tx_retry = 0;
    uint8_t tx_timeout = 0;
    char start = 0;
    Bytes plain;  // the opened session area: header onwards, padding and trailer removed
    Bytes block;  // the command block (opened remote layer when sealed for a remote modem)
    bool remote_sealed = false;
};

inline Bytes DecodeLineText(const std::string& text, char& start) {
    Bytes out;
    if (text.size() < 3 || text.substr(text.size() - 2) != "\n\r")
        return out;
    start = text[0];
    const std::string body = text.substr(1, text.size() - 3);
    if (start == '!' || start == '?') {
        if (body.size() % 2)
            return {};
        for (std::size_t i = 0; i < body.size(); i += 2) {
            const int hi = HexDigitValue(body[i]), lo = HexDigitValue(body[i + 1]);
            if (hi < 0 || lo < 0)
                return {};
            out.push_back(uint8_t(hi << 4 | lo));
        }
    } else if (start == '~') {
        if (body.size() % 4)
            return {};
        out.resize(body.size() / 4 * 3 + 3);
        bool ended = false;
        const std::size_t groups = DecodeText64(out.data(), (body + "\n").c_str(), body.size() + 1, ended);
        out.resize(groups * 3);
    }
    return out;
}

class ModemMirror {
  public:
    uint16_t id = 0x0123;
    Key session{};  // S; zero until a reply is accepted
    Key password = kNullKey;
    bool textForm = false;  // answer as "~" (firmware 1.06 and later) instead of "!"

    // Opens a request as the modem does: CRC-16 over the whole frame (ID bytes included), session seal,
    // then the remote seal with remoteKey when the block is sealed for a remote modem.
    std::optional<OpenedRequest> Open(const std::string& text, const Key* remoteKey = nullptr) {
        OpenedRequest r;
        Bytes f = DecodeLineText(text, r.start);
        if (r.start == '~') {
            // 4·ceil(n/3) characters: drop the surplus bytes of the last group.
            const std::size_t n = f.size();
            std::size_t frameLen = 0;
            for (std::size_t cand = 20; cand <= n; cand += 16)
                if ((cand + 2) / 3 * 3 == n)
                    frameLen = cand;
            if (!frameLen)
                return std::nullopt;
            f.resize(frameLen);
        }
        if (f.size() < 20 || (f.size() - 4) % 16 != 0)
            return std::nullopt;
        if (Crc16(f.data(), uint16_t(f.size())) != 0)
            return std::nullopt;
        r.local_id = GetBe16(f.data());
        const std::size_t s = f.size() - 4;
        if (!OpenWith(aes_, session, f.data() + 2, s))
            return std::nullopt;
        r.plain.assign(f.begin() + 2, f.begin() + 2 + s - 4);
        r.target_id = GetBe16(r.plain.data());
        r.tx_retry = r.plain[2];
        r.tx_timeout = r.plain[3];
        if (r.plain[4] != 0x05) {
            r.block.assign(r.plain.begin() + 4, r.plain.end());
            return r;
        }
        const uint8_t inner = r.plain[5];
        if (inner == 0) {
            r.block.assign(r.plain.begin() + 6, r.plain.end());
            return r;
        }
        if (!remoteKey || 6u + inner > r.plain.size())
            return std::nullopt;
        Bytes b(r.plain.begin() + 6, r.plain.begin() + 6 + inner);
        if (!OpenWith(aes_, *remoteKey, b.data(), b.size()))
            return std::nullopt;
        b.resize(b.size() - 4);
        r.block = b;
        r.remote_sealed = true;
        return r;
    }

    // An answer frame: items sealed under S (filler of the modem's own), CRC-16 over the sealed area only.
    std::string Answer(const Bytes& items) const {
        Bytes f(2 + SealedLength(items.size()) + 2 + 3);
        PutBe16(f.data(), id);
        std::memcpy(f.data() + 2, items.data(), items.size());
        const uint8_t filler[16] = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88,
                                    0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0x01, 0x02};
        const std::size_t s = SealWith(aes_, session, f.data() + 2, items.size(), filler);
        PutBe16(f.data() + 2 + s, Crc16(f.data() + 2, uint16_t(s)));
        return Text(f.data(), 2 + s + 2, textForm ? '~' : '!');
    }

    // A RemCfgData item carrying inner items sealed under the remote modem's key.
    static Bytes RemCfgDataItem(uint16_t remoteId, const Key& key, const Bytes& inner) {
        Bytes sealed(SealedLength(inner.size()));
        std::memcpy(sealed.data(), inner.data(), inner.size());
        SealRemote(key, sealed.data(), inner.size());
        Bytes item = {0xA2,
                      0x00,
                      uint8_t(remoteId >> 8),
                      uint8_t(remoteId),
                      uint8_t(sealed.size() >> 8),
                      uint8_t(sealed.size())};
        item.insert(item.end(), sealed.begin(), sealed.end());
        return item;
    }

    // A challenge under the modem's password key; remembers R_m for the reply check.
    std::string Challenge(const uint8_t rm[16], std::array<uint8_t, 4> version = {1, 5, 2, 0}) {
        std::memcpy(rm_, rm, 16);
        uint8_t f[28];
        PutBe16(f, id);
        std::memcpy(f + 2, rm, 16);
        aes_.SetKey(password);
        aes_.Encrypt(f + 2, 16);
        PutBe32(f + 18, Crc32Mpeg(rm, 16));
        std::memcpy(f + 22, version.data(), 4);
        PutBe16(f + 26, Crc16(f + 2, 24));
        return Text(f, 28, '?');
    }

    // Checks a reply and derives S = AES(K) under R_m[0..7] | R_c[0..7].
    bool AcceptReply(const std::string& text) {
        char start = 0;
        Bytes f = DecodeLineText(text, start);
        if (start != '?' || f.size() != 28 || Crc16(f.data(), 28) != 0)
            return false;
        uint8_t rc[20];
        std::memcpy(rc, f.data() + 2, 20);
        aes_.SetKey(password);
        aes_.Decrypt(rc, 16);
        if (Crc32Mpeg(rc, 20) != 0)
            return false;
        for (std::size_t k = 0; k < 4; ++k)
            if (f[22 + k] != (rm_[kProofPairs[k].first] ^ rm_[kProofPairs[k].second]))
                return false;
        Key temp;
        std::memcpy(temp.data(), rm_, 8);
        std::memcpy(temp.data() + 8, rc, 8);
        session = password;
        aes_.SetKey(temp);
        aes_.Encrypt(session.data(), 16);
        return true;
    }

    static std::string Text(const uint8_t* f, std::size_t n, char start) {
        std::string t(1, start);
        if (start == '~') {
            Bytes padded(f, f + n);
            padded.resize(n + 2, 0);
            std::string chars(4 * ((n + 2) / 3), ' ');
            chars.resize(EncodeText64(chars.data(), padded.data(), n, chars.size()));
            t += chars;
        } else {
            std::string hex(2 * n, ' ');
            EncodeHex(hex.data(), f, n);
            t += hex;
        }
        return t + "\n\r";
    }

  private:
    mutable Aes128 aes_;
    uint8_t rm_[16] = {};
};

}  // namespace tavik::test
