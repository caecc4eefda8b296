// Firmware update against the simulated modem: image files, the local and the remote loop, resumption.
#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "ServiceFixture.h"
#include "core/data/NotAFile.h"
#include "core/data/TempFolder.h"
#include "core/protocol/Crc.h"
#include "core/protocol/Firmware.h"
#include "core/protocol/Md5.h"
#include "core/protocol/TestImage.h"
#include "core/service/FirmwareUpdate.h"

namespace tavik {
namespace {

using test::MakeImage;

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

TEST(ImageFile, LoadingAndChecking) {
    testing::TempFolder dir;
    std::vector<uint8_t> buffer(kImageBufferSize + 16, 0xEE);
    UpdateState u;
    u.image = buffer.data();

    WriteFile(dir.File("good.prg"), MakeImage(10));
    ImageFile f = LoadImageFile(dir.File("good.prg"), u);
    EXPECT_EQ(f.status, ImageLoad::Ok);
    EXPECT_EQ(f.version, "mcv01.07 prf01.00");

    EXPECT_EQ(LoadImageFile(dir.File("missing.prg"), u).status, ImageLoad::NotFound);

    auto bad = MakeImage(10);
    bad[100] ^= 1;
    WriteFile(dir.File("bad.prg"), bad);
    EXPECT_EQ(LoadImageFile(dir.File("bad.prg"), u).status, ImageLoad::FileError);

    auto largest = MakeImage(2047);
    WriteFile(dir.File("largest.prg"), largest);
    EXPECT_EQ(LoadImageFile(dir.File("largest.prg"), u).status, ImageLoad::Ok);
    largest.push_back(0);
    WriteFile(dir.File("large.prg"), largest);
    EXPECT_EQ(LoadImageFile(dir.File("large.prg"), u).status, ImageLoad::FileError) << "one byte too many";
    EXPECT_EQ(buffer[kImageBufferSize], 0xEE) << "nothing read past the buffer";

    auto truncated = MakeImage(10);
    truncated.resize(truncated.size() - 64);
    WriteFile(dir.File("short.prg"), truncated);
    EXPECT_EQ(LoadImageFile(dir.File("short.prg"), u).status, ImageLoad::FileError);

    // A folder, a named pipe or a device is no file, not a damaged one; the pipe is not waited on.
    for (const auto& bad : testing::NotAFiles(dir)) {
        SCOPED_TRACE(bad.name);
        const auto [returned, status] =
            testing::UnlessItBlocks(dir.File("pipe.tvk"), [&] { return LoadImageFile(bad.path, u).status; });
        ASSERT_TRUE(returned) << "the image was waited for";
        EXPECT_EQ(status, ImageLoad::NotFound);
    }
}

TEST(ImageFile, ShortPathAndStatusTexts) {
    EXPECT_EQ(ShortPathText("12345678901234567890"), "12345678901234567890");
    EXPECT_EQ(ShortPathText("/12345678901234567890"), "..12345678901234567890");
    // Characters are counted, not bytes: twenty Cyrillic letters fit, and none is cut in half.
    const std::string path = "/home/оператор/прошивка/tvk.prg";  // 31 characters
    EXPECT_EQ(ShortPathText(path), "..тор/прошивка/tvk.prg");
    EXPECT_EQ(ShortPathText("прошивка_новая_тавик"), "прошивка_новая_тавик");
    // Each window words the modem's report on a remote session as it always has; 0 and values above 4
    // are errors.
    struct Case {
        RemoteStateView view;
        const char* expected[6];
    } cases[] = {
        {RemoteStateView::Update, {"Error", "Передача...", "OK", "Нет связи", "Ошибка пароля", "Error"}},
        {RemoteStateView::Connection,
         {"Error", "Подключение...", "OK", "Нет связи", "Ошибка пароля", "Error"}},
        {RemoteStateView::Progress, {"Ошибка", "Передача...", "OK", "Нет связи", "Ошибка пароля", "Ошибка"}},
    };
    for (const Case& c : cases)
        for (uint8_t s = 0; s < 6; ++s)
            EXPECT_STREQ(RemoteStateText(RemoteStateOf(s), c.view), c.expected[s]) << int(s);
    EXPECT_EQ(RemoteStateOf(200), RemoteState::Other);
}

class UpdateOnModem : public ::testing::Test {
  protected:
    void Load(const std::vector<uint8_t>& img) {
        std::copy(img.begin(), img.end(), sim.session.Image());
        sim.session.Update().image_len = img.size();
        ASSERT_TRUE(CheckImage(sim.session.Update()));
    }
    test::SimPort sim;
    WakeEvent wake;
};

TEST_F(UpdateOnModem, FullImageInterruptedAndResumedIsInstalled) {
    const auto img = MakeImage(2047, {1, 9, 1, 0});
    Load(img);
    std::mt19937 rng(7);
    const int stopAfter = 5 + int(rng() % 200);
    int requests = 0;
    EXPECT_EQ(RunLocalUpdate(sim.session, wake,
                             [&](int) {
                                 if (++requests == stopAfter)
                                     wake.Set();
                             }),
              UpdateOutcome::Cancelled);
    const uint32_t held = sim.Modem([](sim::Modem& m) { return m.store.Held(); });
    EXPECT_EQ(held, uint32_t(stopAfter) * 8);

    wake.Reset();
    std::vector<int> percents;
    EXPECT_EQ(RunLocalUpdate(sim.session, wake, [&](int p) { percents.push_back(p); }), UpdateOutcome::Done);
    ASSERT_FALSE(percents.empty());
    EXPECT_EQ(percents.back(), 100);
    EXPECT_EQ(int(percents.size()), (2048 - int(held) + 7) / 8) << "resumed where the modem stood";
    EXPECT_EQ(sim.Modem([](sim::Modem& m) { return m.version; }), (std::array<uint8_t, 4>{1, 9, 1, 0}));
    EXPECT_EQ(sim.session.LocalAnswer().fw_number, 109u) << "the restarted modem's challenge was answered";
}

TEST_F(UpdateOnModem, ModemHoldingAnotherImageStartsAgainFromTheHeader) {
    Load(MakeImage(40, {1, 7, 1, 0}, 1));
    int stopAt = 0;
    RunLocalUpdate(sim.session, wake, [&](int) {
        if (++stopAt == 2)
            wake.Set();
    });
    ASSERT_EQ(sim.Modem([](sim::Modem& m) { return m.store.Held(); }), 16u);

    wake.Reset();
    Load(MakeImage(40, {1, 8, 1, 0}, 2));  // same size, other body: the held digest disagrees
    std::vector<int> percents;
    EXPECT_EQ(RunLocalUpdate(sim.session, wake, [&](int p) { percents.push_back(p); }), UpdateOutcome::Done);
    EXPECT_EQ(percents.size(), 6u) << "41 blocks from block 0, 8 at a time";
    EXPECT_EQ(sim.Modem([](sim::Modem& m) { return m.version[1]; }), 8);
}

TEST_F(UpdateOnModem, ModemThatDoesNotComeBackIsNotConfirmed) {
    Load(MakeImage(8));
    int calls = 0;
    const auto outcome = RunLocalUpdate(sim.session, wake, [&](int p) {
        if (p == 100)
            sim.device.Unplug();  // the modem vanishes before it can ask for a login
        ++calls;
    });
    EXPECT_EQ(outcome, UpdateOutcome::NotConfirmed);
    EXPECT_EQ(calls, 2);
}

TEST_F(UpdateOnModem, RemoteUpdateSendsTwoBlocksPerRequest) {
    sim::ModemSetup remote;
    remote.id = 0x0777;
    remote.password = "pw";
    sim.line.Locked([&](sim::AirNetwork& net) { net.AddRemote(remote); });
    Load(MakeImage(9, {2, 0, 1, 0}));
    EXPECT_EQ(RunRemoteUpdate(sim.session, wake, nullptr), UpdateOutcome::Failed) << "no remote target";
    sim.Target(0x0777, "bad");
    EXPECT_EQ(RunRemoteUpdate(sim.session, wake, nullptr), UpdateOutcome::Failed);

    sim.Target(0x0777, "pw");
    std::vector<int> percents;
    EXPECT_EQ(RunRemoteUpdate(sim.session, wake, [&](int p) { percents.push_back(p); }), UpdateOutcome::Done);
    EXPECT_EQ(percents.size(), 5u) << "10 blocks, 2 per request";
    EXPECT_EQ(sim.Remote(0x0777, [](sim::Modem& m) { return m.version[0]; }), 2);
}

// The modem's store made to hold the whole image without the modem's own install and restart: a modem
// that reports every block held but never restarted.
void FillStoreWithoutRestart(sim::Modem& m, const std::vector<uint8_t>& img) {
    std::array<uint8_t, 4> untouched{};
    const uint32_t blocks = uint32_t(img.size() / 64);
    for (uint32_t first = 0; first < blocks; first += 8)
        m.store.Write(uint8_t((first == 0 ? 0x80 : 0) | 7), first, img.data() + first * 64,
                      img.size() - first * 64, 8, untouched);
}

// An update counts only when the last block's answer shows the whole image, the modem restarted and it
// reports the image's version; an image of the version the modem had confirms the transfer and the
// restart only.
TEST_F(UpdateOnModem, OutcomeFollowsTheRestartAndTheReportedVersion) {
    struct Case {
        const char* name;
        bool remote;
        std::array<uint8_t, 4> version;
        UpdateOutcome expected;
    };
    const std::array<uint8_t, 4> old{1, 6, 1, 0};  // what the simulated modems run
    for (const Case& c : {Case{"local, new version", false, {1, 9, 1, 0}, UpdateOutcome::Done},
                          Case{"local, same version", false, old, UpdateOutcome::SameVersion},
                          Case{"remote, new version", true, {2, 0, 1, 0}, UpdateOutcome::Done},
                          Case{"remote, same version", true, old, UpdateOutcome::SameVersion}}) {
        SCOPED_TRACE(c.name);
        test::SimPort port;
        if (c.remote) {
            sim::ModemSetup remote;
            remote.id = 0x0777;
            port.line.Locked([&](sim::AirNetwork& net) { net.AddRemote(remote); });
            port.Target(0x0777, "");
        }
        const auto img = MakeImage(20, c.version);
        std::copy(img.begin(), img.end(), port.session.Image());
        port.session.Update().image_len = img.size();
        WakeEvent stop;
        const UpdateOutcome outcome = c.remote ? RunRemoteUpdate(port.session, stop, nullptr)
                                               : RunLocalUpdate(port.session, stop, nullptr);
        EXPECT_EQ(int(outcome), int(c.expected));
        const auto resets = [&](sim::Modem& m) { return m.resetCount; };
        EXPECT_EQ(c.remote ? port.Remote(0x0777, resets) : port.Modem(resets), 1) << "restarted once";
    }
}

// A modem that reports the whole image held but never restarts has not been updated, whether the
// version it reports is the image's or not, and whether or not a block was sent.
TEST_F(UpdateOnModem, WholeImageHeldWithoutARestartIsNotConfirmed) {
    const auto img = MakeImage(20, {1, 6, 1, 0});  // the version the modem already runs
    Load(img);
    sim.Modem([&](sim::Modem& m) {
        FillStoreWithoutRestart(m, img);
        return 0;
    });
    sim.session.SetResends(2);  // with resends, the modem is asked instead of waiting for its challenge
    EXPECT_EQ(int(RunLocalUpdate(sim.session, wake, nullptr)), int(UpdateOutcome::NotConfirmed));

    sim::ModemSetup remote;
    remote.id = 0x0777;
    sim.line.Locked([&](sim::AirNetwork& net) { net.AddRemote(remote); });
    sim.Remote(0x0777, [&](sim::Modem& m) {
        FillStoreWithoutRestart(m, img);
        return 0;
    });
    sim.Target(0x0777, "");
    std::vector<int> percents;
    EXPECT_EQ(int(RunRemoteUpdate(sim.session, wake, [&](int p) { percents.push_back(p); })),
              int(UpdateOutcome::NotConfirmed));
    EXPECT_EQ(percents, std::vector<int>{100}) << "no block was needed";
}

}  // namespace
}  // namespace tavik

namespace tavik {
namespace {

// The dialogs pause between block requests so that their buttons are heard; a caller without buttons
// sends the next block as soon as the answer is in.
TEST(UpdatePause, DialogPauseCostsTimeAndNoPauseDoesNot) {
    const auto img = MakeImage(100);
    int64_t elapsed[2];
    for (int64_t pause : {kDialogBlockPauseMs, int64_t(0)}) {
        test::SimPort sim;
        std::copy(img.begin(), img.end(), sim.session.Image());
        sim.session.Update().image_len = img.size();
        WakeEvent wake;
        const int64_t start = sim.clock.NowMs();
        int requests = 0;
        ASSERT_EQ(RunLocalUpdate(
                      sim.session, wake, [&](int) { ++requests; }, pause),
                  UpdateOutcome::Done);
        ASSERT_EQ(requests, 13);
        elapsed[pause == 0] = sim.clock.NowMs() - start;
    }
    EXPECT_GE(elapsed[0] - elapsed[1], 12 * kDialogBlockPauseMs);
}

}  // namespace
}  // namespace tavik
