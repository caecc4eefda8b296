// Building a request and receiving its answer allocates nothing: the context's buffers are all there is.
// This executable counts every allocation, by operator new and by libcrypto's allocator.
#include <gtest/gtest.h>

#include <openssl/crypto.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "LinkFixture.h"

namespace {

std::atomic<long> allocations{0};

void* CountingMalloc(size_t n, const char*, int) {
    ++allocations;
    return std::malloc(n);
}
void* CountingRealloc(void* p, size_t n, const char*, int) {
    ++allocations;
    return std::realloc(p, n);
}
void CountingFree(void* p, const char*, int) {
    std::free(p);
}

// libcrypto's allocator must be replaced before its first allocation.
const bool cryptoHooked = CRYPTO_set_mem_functions(CountingMalloc, CountingRealloc, CountingFree) == 1;

}  // namespace

void* operator new(std::size_t n) {
    ++allocations;
    if (void* p = std::malloc(n ? n : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace tavik {
namespace {

using test::Bytes;

TEST(NoAllocation, RequestAndAnswerOfEveryKind) {
    ASSERT_TRUE(cryptoHooked);
    {  // the counter sees both kinds of allocation
        const long before = allocations.load();
        delete new int(1);
        Aes128 engine;
        ASSERT_GE(allocations.load() - before, 2);
    }
    test::Link link(KeyFromPassword("pw"));
    link.modem.password = KeyFromPassword("pw");
    ASSERT_TRUE(link.Login({1, 6, 2, 0}));
    const Key remote = KeyFromPassword("remote");
    Profile profile;
    link.ctx->request.profile_out = &profile;

    Bytes wire(108);
    ProfileToWire(profile, wire.data());
    Bytes profileItem = {0x91};
    profileItem.insert(profileItem.end(), wire.begin(), wire.end());
    const std::string localAnswer = link.modem.Answer(profileItem);
    Bytes hw = {0x92, 1, 29};
    hw.resize(3 + 29, 0);
    Bytes remoteItems = hw;
    const Bytes wrapped = test::ModemMirror::RemCfgDataItem(0x0456, remote, profileItem);
    remoteItems.insert(remoteItems.end(), wrapped.begin(), wrapped.end());
    const std::string remoteAnswer = link.modem.Answer(remoteItems);

    // Warm up: the first use of each cipher engine may set up libcrypto's per-thread state.
    for (int round = 0; round < 2; ++round) {
        const long before = allocations.load();
        MakeRequest(*link.ctx, flag::GetProfile);
        ComMsg(*link.ctx, localAnswer.data(), uint16_t(localAnswer.size()));
        MakeRequest(*link.ctx, flag::SetProfile);
        link.ctx->request.remote_key = remote;
        link.ctx->request.target_id = 0x0456;
        MakeRequest(*link.ctx, flag::GetProfile);
        ComMsg(*link.ctx, remoteAnswer.data(), uint16_t(remoteAnswer.size()));
        if (round == 1)
            EXPECT_EQ(allocations.load() - before, 0) << "allocations in one round of exchanges";
    }
    EXPECT_EQ(link.ctx->local_answer.resp_flags & (flag::GetProfile | flag::RemCfgData),
              flag::GetProfile | flag::RemCfgData);
    EXPECT_EQ(link.ctx->remote_answer.resp_flags, flag::GetProfile);
}

}  // namespace
}  // namespace tavik
