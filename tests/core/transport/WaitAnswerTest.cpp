// The answer wait and the plain transaction against a scripted line: what is tested when, what wins,
// how long the wait lasts, and what the operator and the window are told.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/protocol/Auth.h"
#include "core/protocol/Commands.h"
#include "core/transport/CSerialPort.h"
#include "core/transport/Recorders.h"
#include "core/transport/ScriptedDevice.h"
#include "core/transport/SerialTexts.h"
#include "core/protocol/ProtocolContext.h"

namespace tavik::test {
namespace {

using Events = std::vector<std::string>;

class ScriptedPortTest : public ::testing::Test {
  protected:
    ScriptedPortTest() {
        ProtoInit(*ctx, kNullKey, image.data());
        ctx->crypto.time_source = &clock;
        port.SetOperator(&person);
        port.SetObserver(&observer);
        port.SetDevicePath("/dev/scripted");
        EXPECT_TRUE(port.OpenDefault());
        // The open reads the line until it has been quiet a while: times below count from there.
        opened = clock.NowMs();
        observer.events.clear();
    }

    // Every request is answered with text, delayMs after it was written.
    void AnswerEveryWrite(const std::string& text, int64_t delayMs, int64_t gapMs = 0) {
        device.onWrite = [this, text, delayMs, gapMs](const std::string&, int64_t now) {
            device.Deliver(now + delayMs, text, gapMs);
        };
    }

    VirtualClock clock;
    ScriptedDevice device{clock};
    std::unique_ptr<ProtocolContext> ctx = std::make_unique<ProtocolContext>();
    std::vector<uint8_t> image = std::vector<uint8_t>(kImageBufferSize);
    ScriptedOperator person;
    RecordingObserver observer;
    CSerialPort port{*ctx, image.data(), device, clock};
    int64_t opened = 0;
};

TEST_F(ScriptedPortTest, TransactReturnsAsSoonAsTheAnswerIsComplete) {
    AnswerEveryWrite(AnswerFrame(ProfileItem()), 37);
    EXPECT_TRUE(port.Transact(1000, flag::GetProfile, true, true).Answered());
    // No polling step: the wait ends when the last character arrives, not at the next poll.
    EXPECT_EQ(clock.NowMs() - opened, 37);
    ASSERT_EQ(device.writes.size(), 1u);
    EXPECT_EQ(device.writes[0].front(), '!');
    EXPECT_EQ(device.purges, 2);  // once when opened, once before the request
    EXPECT_EQ(observer.events, (Events{"transact 0", "answer 1", "transact 1"}));
    EXPECT_EQ(ctx->local_answer.resp_flags, 0u);
    EXPECT_TRUE(person.shown.empty());
}

TEST_F(ScriptedPortTest, SilenceEndsTheWaitExactlyAtTheTimeOut) {
    for (const int64_t timeout : {100, 1000, 15000}) {
        const int64_t start = clock.NowMs();
        EXPECT_EQ(port.Transact(timeout, flag::GetHwInfo, false, false).outcome, WaitOutcome::NoAnswer);
        EXPECT_EQ(clock.NowMs() - start, timeout);
    }
    EXPECT_TRUE(person.shown.empty());  // no messages were asked for

    EXPECT_EQ(port.Transact(1000, flag::GetHwInfo, true, false).outcome, WaitOutcome::NoAnswer);
    ASSERT_EQ(person.shown.size(), 1u);
    EXPECT_EQ(person.shown[0].text, "Радиомодем не отвечает.");
    EXPECT_EQ(person.shown[0].caption, "Ошибка связи");
    EXPECT_EQ(person.shown[0].icon, MessageIcon::Error);
}

// The time-out counts from the last characters received, so a slow answer lives as long as it keeps coming.
TEST_F(ScriptedPortTest, TricklingAnswerKeepsTheWaitAlive) {
    struct Case {
        int64_t gapMs;
        bool answered;
    };
    for (const Case c : {Case{300, true}, Case{999, true}, Case{1001, false}}) {
        SCOPED_TRACE(c.gapMs);
        const std::string answer = AnswerFrame(ProfileItem());
        AnswerEveryWrite(answer, 10, c.gapMs);
        const int64_t start = clock.NowMs();
        EXPECT_EQ(port.Transact(1000, flag::GetProfile, false, false).Answered(), c.answered);
        if (c.answered) {
            // The frame is complete with its terminator, the CR after the LF.
            EXPECT_EQ(clock.NowMs() - start, 10 + c.gapMs * int64_t(answer.size() - 1));
            EXPECT_GT(clock.NowMs() - start, 1000);
        }
        // Let what is left of a given-up answer arrive, so that the next request's purge drops it.
        clock.Advance(c.gapMs * int64_t(answer.size()));
    }
}

TEST_F(ScriptedPortTest, EarlierListEntryWinsAndTheWholeWordIsCleared) {
    struct Case {
        std::vector<uint32_t> list;
        uint32_t answered;
    };
    const std::string both = AnswerFrame(Concat({AckItem(16), AckItem(21)}));  // SetProfile and SetKey acks
    for (const Case& c : {Case{{flag::SetKey, flag::SetProfile}, flag::SetKey},
                          Case{{flag::SetProfile, flag::SetKey}, flag::SetProfile},
                          Case{{flag::GetProfile, flag::SetKey, flag::SetProfile}, flag::SetKey}}) {
        device.Deliver(clock.NowMs() + 5, both);
        const WaitResult r = port.WaitAnswer(1000, c.list.data(), int(c.list.size()), false, false);
        EXPECT_TRUE(r.Got(c.answered)) << WaitOutcomeName(r.outcome) << " " << r.answer;
        // The other answer is lost with the word.
        EXPECT_EQ(ctx->local_answer.resp_flags, 0u);
    }
}

TEST_F(ScriptedPortTest, UnrelatedAnswerIsKeptAndTheWaitGoesOn) {
    device.Deliver(opened + 10, AnswerFrame(AckItem(21)));
    EXPECT_EQ(port.WaitAnswerFor(1000, flag::GetProfile, true, false).outcome, WaitOutcome::NoAnswer);
    EXPECT_EQ(clock.NowMs() - opened, 1010);
    EXPECT_EQ(ctx->local_answer.resp_flags, flag::SetKey);
    EXPECT_EQ(person.shown.size(), 1u);
}

// A flag left from an earlier exchange counts only when characters arrive during this wait.
TEST_F(ScriptedPortTest, StaleFlagCountsOnlyWhenBytesArrive) {
    ctx->local_answer.resp_flags = flag::GetProfile;
    EXPECT_EQ(port.WaitAnswerFor(1000, flag::GetProfile, false, false).outcome, WaitOutcome::NoAnswer);
    EXPECT_EQ(ctx->local_answer.resp_flags, flag::GetProfile);

    device.Deliver(clock.NowMs() + 50, "\a");  // a character that is no frame at all
    const int64_t start = clock.NowMs();
    EXPECT_TRUE(port.WaitAnswerFor(1000, flag::GetProfile, false, false).Answered());
    EXPECT_EQ(clock.NowMs() - start, 50);
}

// A GetString answer names the block it carries: one for another block is an earlier request's, late,
// and the wait goes on for this request's own answer. The request goes out once.
TEST_F(ScriptedPortTest, AnEarlierRequestsAnswerIsNotTakenForThisOnes) {
    const auto stringItem = [](uint8_t selector, uint8_t fill) {
        std::vector<uint8_t> item{0x80 | 27, selector};
        item.resize(2 + kStringBlockSize, fill);
        return item;
    };
    port.SetResends(6);
    ctx->request.param_a = 1;
    ctx->request.param_b = 2;
    device.onWrite = [&](const std::string&, int64_t now) {
        device.Deliver(now + 5, AnswerFrame(stringItem(0x13, 'x')));
        device.Deliver(now + 40, AnswerFrame(stringItem(0x12, 'y')));
    };
    EXPECT_TRUE(port.Transact(1000, flag::GetString, true, true).Answered());
    EXPECT_EQ(ctx->local_answer.item_b, 2u);
    EXPECT_EQ(ctx->local_answer.item_data[0], 'y');
    EXPECT_EQ(device.writes.size(), 1u);
    EXPECT_EQ(port.StaleAnswers(), 1);
    EXPECT_TRUE(person.shown.empty());
}

// A damaged answer is all the modem sends for its request, but the rest of it may still be coming when
// the damage is seen: the request goes out again only when the line has been quiet a while after it, so
// that two answers are never in flight.
TEST_F(ScriptedPortTest, ADamagedAnswerIsResentOnlyAfterTheLineIsQuiet) {
    port.SetResends(6);
    std::string damaged = AnswerFrame(ProfileItem());
    damaged[20] = damaged[20] == 'A' ? 'B' : 'A';
    // The damage ends a frame early: a start character in the middle, and the rest of the answer after.
    damaged.insert(60, "\n\r!");
    std::vector<int64_t> writeTimes;
    int64_t lastCharacter = 0;
    device.onWrite = [&](const std::string&, int64_t now) {
        writeTimes.push_back(now);
        if (writeTimes.size() == 1) {
            device.Deliver(now + 5, damaged, 1);
            lastCharacter = now + 5 + int64_t(damaged.size()) - 1;
        } else {
            device.Deliver(now + 5, AnswerFrame(ProfileItem()));
        }
    };
    EXPECT_TRUE(port.Transact(1000, flag::GetProfile, true, true).Answered());
    ASSERT_EQ(writeTimes.size(), 2u);
    EXPECT_GE(writeTimes[1], lastCharacter + 30) << "sent again while the damaged answer was still coming";
    EXPECT_LE(writeTimes[1], lastCharacter + 60) << "the silence after the damaged frame was sat out whole";
    EXPECT_TRUE(person.shown.empty());
}

TEST_F(ScriptedPortTest, TransactionOnAClosedPortTriesToReopenAndShowsNothing) {
    for (const bool deviceBack : {false, true}) {
        SCOPED_TRACE(deviceBack);
        port.Close();
        observer.events.clear();
        device.refuseOpen = !deviceBack;
        EXPECT_EQ(port.Transact(1000, flag::GetProfile, true, true).outcome, WaitOutcome::WriteFailed);
        EXPECT_EQ(observer.events, (Events{"transact 0", deviceBack ? "port 1" : "port 0", "transact 2"}));
        EXPECT_EQ(port.IsOpen(), deviceBack);
        EXPECT_TRUE(device.writes.empty());
        EXPECT_TRUE(person.shown.empty());
    }
    // The reopened port carries the next transaction.
    AnswerEveryWrite(AnswerFrame(ProfileItem()), 5);
    EXPECT_TRUE(port.Transact(1000, flag::GetProfile, true, true).Answered());
}

TEST_F(ScriptedPortTest, ShortWriteIsReportedWhateverTheMessagesFlag) {
    device.writeLimit = 5;
    EXPECT_EQ(port.Transact(1000, flag::GetProfile, false, false).outcome, WaitOutcome::WriteFailed);
    ASSERT_EQ(person.shown.size(), 1u);
    EXPECT_EQ(person.shown[0].text, "Выбранный COM-порт не найден или занят.");
    EXPECT_EQ(person.shown[0].icon, MessageIcon::Error);
    // The device is still there, so it is not reopened.
    EXPECT_EQ(device.openedNames.size(), 1u);
    EXPECT_EQ(observer.events, (Events{"transact 0", "transact 2"}));
}

TEST_F(ScriptedPortTest, VanishedDeviceEndsTheWaitAndIsReopenedWhenItComesBack) {
    device.onWrite = [this](const std::string&, int64_t) {
        device.gone = true;
        device.refuseOpen = true;
    };
    EXPECT_EQ(port.Transact(1000, flag::GetProfile, true, false).outcome, WaitOutcome::NoAnswer);
    EXPECT_EQ(clock.NowMs(), opened);  // no time-out to sit out: the device is gone
    EXPECT_FALSE(port.IsOpen());
    EXPECT_EQ(observer.events, (Events{"transact 0", "port 0", "transact 2"}));
    ASSERT_EQ(person.shown.size(), 1u);
    EXPECT_EQ(person.shown[0].text, "Радиомодем не отвечает.");

    // Plugged in again: the first transaction reopens the port, the next one talks.
    device.refuseOpen = false;
    AnswerEveryWrite(AnswerFrame(ProfileItem()), 5);
    EXPECT_EQ(port.Transact(1000, flag::GetProfile, true, false).outcome, WaitOutcome::WriteFailed);
    EXPECT_TRUE(port.IsOpen());
    EXPECT_TRUE(port.Transact(1000, flag::GetProfile, true, false).Answered());
}

// A request the builder cannot build must not put the previous request on the line again.
TEST_F(ScriptedPortTest, UnbuildableRequestSendsNothingStale) {
    AnswerEveryWrite(AnswerFrame(ProfileItem()), 5);
    EXPECT_TRUE(port.Transact(1000, flag::GetProfile, false, false).Answered());
    ctx->request.profile_out = nullptr;
    EXPECT_EQ(port.Transact(1000, flag::SetProfile, false, false).outcome, WaitOutcome::NoAnswer);
    EXPECT_EQ(device.writes.size(), 1u);
}

TEST_F(ScriptedPortTest, WaitOnClosedPortReturnsAtOnceWithoutMessage) {
    port.Close();
    EXPECT_EQ(port.WaitAnswerFor(1000, flag::GetProfile, true, true).outcome, WaitOutcome::NoAnswer);
    EXPECT_EQ(clock.NowMs(), opened);
    EXPECT_TRUE(person.shown.empty());
    EXPECT_TRUE(observer.events.empty());
}

TEST_F(ScriptedPortTest, OpenNamesTheDeviceByNumberMapOrPath) {
    port.SetPortNames(PortNames(PortMap{{3, "/dev/ttyUSB0"}}));
    struct Case {
        int port;
        std::string device;
    };
    for (const Case& c : {Case{3, "/dev/ttyUSB0"}, Case{-1, "/dev/ttyUSB0"}, Case{10, "/dev/ttyS9"}}) {
        EXPECT_TRUE(port.Open(c.port, 57600, 'N', 7, 1));
        EXPECT_EQ(device.openedNames.back(), c.device);
    }
    EXPECT_EQ(port.LineSettings(), "baud=57600 parity=N data=7 stop=1");
    port.SetDevicePath("/tmp/link");
    EXPECT_TRUE(port.OpenDefault());
    EXPECT_EQ(device.openedNames.back(), "/tmp/link");
    EXPECT_TRUE(port.Open(2, 57600, 'N', 7, 1));  // a chosen number forgets the path
    EXPECT_EQ(device.openedNames.back(), "/dev/ttyS1");
    EXPECT_EQ(port.PortNumber(), 2);
}

}  // namespace
}  // namespace tavik::test
