// Writes small, valid seed inputs for every fuzz target, so that fuzzing starts from real frames.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/profile/Profile.h"
#include "core/protocol/Auth.h"
#include "core/protocol/Crc.h"
#include "core/protocol/Md5.h"
#include "core/protocol/Seal.h"
#include "core/protocol/TextCodec.h"

namespace fs = std::filesystem;
using namespace tavik;
using Bytes = std::vector<uint8_t>;

// Creates the target directory on demand; a seed of the same name is overwritten.
static void Write(const fs::path& dir, const std::string& name, const Bytes& b) {
    fs::create_directories(dir);
    std::ofstream(dir / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

// Builds the text form of a frame: the start character, the body as Text64 when it is '~' and as
// hex otherwise, then "\n\r". EncodeText64 reads a copy with two zero bytes appended, but is told
// the frame's own length.
static Bytes Text(const Bytes& frame, char start) {
    std::string t(1, start);
    Bytes padded = frame;
    padded.resize(frame.size() + 2, 0);
    std::vector<char> chars(4 * frame.size() + 8);
    std::size_t n = start == '~'
                        ? EncodeText64(chars.data(), padded.data(), frame.size(), chars.size())
                        : std::size_t(EncodeHex(chars.data(), frame.data(), frame.size()) - chars.data());
    t.append(chars.data(), n);
    t += "\n\r";
    return Bytes(t.begin(), t.end());
}

// An answer frame sealed under the all-zero session key of a fresh context.
static Bytes Answer(const Bytes& items, char start) {
    // Layout: 0x0123 big-endian, the sealed items, then a big-endian CRC-16 of the sealed bytes; 4
    // + SealedLength bytes are reserved.
    Bytes f(2 + SealedLength(items.size()) + 2);
    PutBe16(f.data(), 0x0123);
    std::memcpy(f.data() + 2, items.data(), items.size());
    static const uint8_t filler[16] = {};
    // SealWith returns the sealed length s, which places the CRC directly after the sealed bytes.
    const std::size_t s = SealWith(ThreadAes(), Key{}, f.data() + 2, items.size(), filler);
    PutBe16(f.data() + 2 + s, Crc16(f.data() + 2, uint16_t(s)));
    return Text(f, start);
}

int main(int argc, char** argv) {
    const fs::path root = argc > 1 ? argv[1] : "fuzz/corpus";
    Profile p;
    SetDefaultProfile(p, 0x0123, -25552, -25552);
    Bytes wire(108);
    ProfileToWire(p, wire.data());
    Bytes profileItem = {0x91};
    profileItem.insert(profileItem.end(), wire.begin(), wire.end());
    Bytes hw = {0x92, 1, 29};
    for (int i = 0; i < 29; ++i)
        hw.push_back(uint8_t(i * 3));
    Bytes journal = {0x98, 250, 4, 255, 1, 250, 2};
    for (int r = 0; r < 2; ++r)
        for (int i = 0; i < 17; ++i)
            journal.push_back(uint8_t(i == 8 ? 0x01 + r : i * 11));
    Bytes upd = {0x94};
    upd.resize(37, 0);
    Bytes tech = {0x96, 0x01, 0x00, 0x10, 0x00, 0x00, 0x04, 1, 2, 3, 4};
    Bytes strings = {0x9A, 0x25, 0x9B, 0x12};
    strings.resize(4 + 128, 'a');
    // Sealed under KeyFromPassword("fuzz"), the key FreshContext puts in request.remote_key, so a
    // fuzzed context can open this inner item.
    Bytes remoteInner = {0x90, 0x95};
    Bytes sealedInner(16);
    std::memcpy(sealedInner.data(), remoteInner.data(), 2);
    SealRemote(KeyFromPassword("fuzz"), sealedInner.data(), 2);
    Bytes remote = {0xA2, 0, 0x04, 0x56, 0, 16};
    remote.insert(remote.end(), sealedInner.begin(), sealedInner.end());

    // Each set becomes four seeds: a hex and a Text64 answer for receive, and two raw copies for
    // receive_sealed that differ only in their first byte.
    const Bytes itemSets[] = {profileItem, hw, journal, upd, tech, strings, {0x90, 0x95, 0x97}, remote};
    int k = 0;
    for (const auto& items : itemSets) {
        Write(root / "receive", "hex" + std::to_string(k), Answer(items, '!'));
        Write(root / "receive", "t64_" + std::to_string(k), Answer(items, '~'));
        Bytes plain = {0};  // even first byte: sent as it is
        plain.insert(plain.end(), items.begin(), items.end());
        Write(root / "receive_sealed", "local" + std::to_string(k), plain);
        plain[0] = 1;  // odd: wrapped in a RemCfgData item
        Write(root / "receive_sealed", "remote" + std::to_string(k), plain);
        ++k;
    }
    // A challenge under the null key.
    Bytes ch(28);
    // Frame: 0x0123, rm encrypted under kNullKey at 2, CRC-32/MPEG of the plain rm at 18, bytes 22
    // and 23 set, and a CRC-16 of bytes 2 to 25 at 26.
    PutBe16(ch.data(), 0x0123);
    uint8_t rm[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    std::memcpy(ch.data() + 2, rm, 16);
    ThreadAes().SetKey(kNullKey);
    ThreadAes().Encrypt(ch.data() + 2, 16);
    PutBe32(ch.data() + 18, Crc32Mpeg(rm, 16));
    ch[22] = 1;
    ch[23] = 6;
    PutBe16(ch.data() + 26, Crc16(ch.data() + 2, 24));
    Bytes challenge = Text(ch, '?');
    // Two stray bytes, then the challenge, then a hex answer, so the receive target starts from
    // junk and two frames back to back.
    Bytes mixed = Bytes{'x', 'y'};
    mixed.insert(mixed.end(), challenge.begin(), challenge.end());
    Bytes a = Answer(hw, '!');
    mixed.insert(mixed.end(), a.begin(), a.end());
    Write(root / "receive", "challenge", mixed);

    Write(root / "text64", "alphabet", Bytes(kText64Alphabet, kText64Alphabet + 64));
    Write(root / "text64", "frame", Answer(hw, '~'));
    Write(root / "profile", "default", wire);
    // The journal items without their leading 0x98 byte.
    Write(root / "airj", "two", Bytes(journal.begin() + 1, journal.end()));

    // A valid image of 3 body blocks followed by a context of a modem holding 2 blocks.
    Bytes img(64 * 4, 0);
    // Three body blocks of bytes 64 to 255, each holding its own index; bytes 26 and 27 are set
    // after the CRC, which covers only bytes 0 to 19.
    img[0] = 3;
    for (std::size_t i = 64; i < img.size(); ++i)
        img[i] = uint8_t(i);
    Md5Digest(img.data() + 64, 192, img.data() + 4);
    const uint32_t crc = Crc32IsoHdlc(img.data(), 20);
    for (int i = 0; i < 4; ++i)
        img[20 + i] = uint8_t(crc >> (8 * i));
    img[27] = 1;
    img[26] = 7;
    // The 36-byte context fuzz_image reads from the end of its input: 2 at 0, 3 at 2, the image
    // digest at 4, and a partial MD5 of the first body block at 20.
    Bytes ctx(36, 0);
    PutBe16(ctx.data(), 2);
    PutBe16(ctx.data() + 2, 3);
    std::memcpy(ctx.data() + 4, img.data() + 4, 16);
    Md5Partial(img.data() + 64, 64, ctx.data() + 20);
    Bytes image = img;
    image.insert(image.end(), ctx.begin(), ctx.end());
    Write(root / "image", "resume", image);
    std::printf("seeds written to %s\n", root.c_str());
    return 0;
}
