#pragma once
// The modem's side of authentication: its password key K, the session key S, the outstanding challenge
// and the check of the configurator's reply. Frames are sealed and opened under S.

#include <array>
#include <cstddef>
#include <cstdint>
#include <random>

#include "core/protocol/Aes128.h"
#include "core/protocol/LinkConstants.h"

namespace tavik::sim {

class Session {
  public:
    enum class Reply { Ignored, Accepted, Refused };
    static constexpr std::size_t kChallengeBytes = 26;  // without the CRC-16

    void SetPasswordKey(const Key& key) { key_ = key; }
    const Key& PasswordKey() const { return key_; }
    bool Authenticated() const { return authenticated_; }
    bool ChallengeOutstanding() const { return outstanding_; }

    // Forgets S and any outstanding challenge (restart).
    void Reset();
    // A fresh challenge: ID, R_m enciphered under K, CRC-32 of R_m, version bytes. Ends the session.
    void MakeChallenge(uint16_t id, const std::array<uint8_t, 4>& version, std::mt19937& rng,
                       uint8_t out[kChallengeBytes]);
    // reply: the 26 bytes of a reply frame (ID first, CRC-16 already checked).
    Reply CheckReply(const uint8_t* reply);
    // The sealed area of a request, opened in place under S. False when not authenticated or not valid.
    bool Open(uint8_t* area, std::size_t length);
    // Seals n plaintext bytes in place under S with random filler; the area must hold the sealed length.
    std::size_t Seal(uint8_t* area, std::size_t n, std::mt19937& rng);

  private:
    Key key_ = kNullKey;
    Key sessionKey_{};
    std::array<uint8_t, 16> challengeBlock_{};
    bool outstanding_ = false;
    bool authenticated_ = false;
    // One engine per key role, so switching between them never re-keys.
    Aes128 passwordEngine_;
    Aes128 sessionEngine_;
    Aes128 derivationEngine_;
};

}  // namespace tavik::sim
