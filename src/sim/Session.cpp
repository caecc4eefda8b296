/*
 * Holds the modem's side of the challenge and reply. MakeChallenge draws a fresh random block and
 * opens a challenge, and CheckReply accepts at most one reply to it, deriving the session key on
 * success. Open and Seal then work under that key until the next challenge or Reset.
 */
#include "sim/Session.h"

#include <algorithm>

#include "core/protocol/Crc.h"
#include "core/protocol/Seal.h"

namespace tavik::sim {

void Session::Reset() {
    sessionKey_.fill(0);
    outstanding_ = false;
    authenticated_ = false;
}

void Session::MakeChallenge(uint16_t id, const std::array<uint8_t, 4>& version, std::mt19937& rng,
                            uint8_t out[kChallengeBytes]) {
    for (auto& b : challengeBlock_)
        b = uint8_t(rng());
    // The challenge holds the ID big-endian at 0, the block enciphered under K at 2, the CRC-32 of
    // the plain block at 18 and the version at 22.
    PutBe16(out, id);
    std::copy(challengeBlock_.begin(), challengeBlock_.end(), out + 2);
    passwordEngine_.SetKey(key_);
    passwordEngine_.Encrypt(out + 2, 16);
    PutBe32(out + 18, Crc32Mpeg(challengeBlock_.data(), 16));
    std::copy(version.begin(), version.end(), out + 22);
    sessionKey_.fill(0);
    authenticated_ = false;
    outstanding_ = true;
}

Session::Reply Session::CheckReply(const uint8_t* reply) {
    if (!outstanding_)
        return Reply::Ignored;
    // This is cleared before any check, so a refused reply needs a fresh challenge and any second
    // reply is Ignored.
    outstanding_ = false;
    std::array<uint8_t, 20> block{};
    std::copy(reply + 2, reply + 22, block.begin());
    passwordEngine_.SetKey(key_);
    passwordEngine_.Decrypt(block.data(), 16);
    // Reply bytes 18 to 21 carry the CRC-32 of the deciphered block, so the CRC over all 20 bytes
    // comes out zero when they match.
    if (Crc32Mpeg(block.data(), 20) != 0)
        return Reply::Refused;
    for (std::size_t k = 0; k < kProofPairs.size(); ++k) {
        uint8_t proof = challengeBlock_[kProofPairs[k].first] ^ challengeBlock_[kProofPairs[k].second];
        if (reply[22 + k] != proof)
            return Reply::Refused;
    }
    // The derivation key is the first 8 bytes of the modem's block followed by the first 8 of the
    // configurator's, and S is K enciphered under it.
    Key derivation{};
    std::copy(challengeBlock_.begin(), challengeBlock_.begin() + 8, derivation.begin());
    std::copy(block.begin(), block.begin() + 8, derivation.begin() + 8);
    sessionKey_ = key_;
    derivationEngine_.SetKey(derivation);
    derivationEngine_.Encrypt(sessionKey_.data(), 16);
    authenticated_ = true;
    return Reply::Accepted;
}

bool Session::Open(uint8_t* area, std::size_t length) {
    if (!authenticated_ || length == 0 || length % 16 != 0)
        return false;
    return OpenWith(sessionEngine_, sessionKey_, area, length);
}

std::size_t Session::Seal(uint8_t* area, std::size_t n, std::mt19937& rng) {
    std::array<uint8_t, 16> filler{};
    for (auto& b : filler)
        b = uint8_t(rng());
    return SealWith(sessionEngine_, sessionKey_, area, n, filler.data());
}

}  // namespace tavik::sim
