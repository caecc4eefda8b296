// The update dialog's remote way on a fake host, against a simulated remote modem through the local
// one: the update that fails out of range and is tried again, the whole image held without a restart,
// and the close that gives up the remote exchange.

#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "core/protocol/TestImage.h"
#include "gui/controls/ControlTag.h"
#include "gui/link/FakeWindowHost.h"
#include "gui/service/CUpdatePODlg.h"

namespace tavik::gui::test {
namespace {

using tavik::test::MakeImage;

// Compared by exact text with the messages in the operator's script, so any change of wording on
// the dialog's side makes WasShown miss it.
constexpr char kDone[] = "Обновление ПО выполнено успешно.";
// The second test expects this message instead of kDone when the remote modem holds the image but
// does not restart.
constexpr char kNotConfirmed[] =
    "Подтверждение обновления ПО не получено, дождитесь перезагрузки контроллера.";
// Remote exchanges over the simulated air take their time under the sanitizers.
constexpr int kRemoteWaitMs = 10000;

// Each test gets its own temporary directory for image files and a fake window host whose rig
// carries the simulated air, the clock, the trace and the operator's script.
class RemoteUpdate : public ::testing::Test {
  protected:
    // The order matters: the remote modem is added to the air before the port opens, the monitor
    // is stopped so its polls do not mix with the dialog's exchanges, and the session's target is
    // set on the worker and awaited before any test body runs.
    RemoteUpdate() {
        sim::ModemSetup far;
        far.id = 0x0456;
        far.password = "far";
        far.version = {1, 5, 1, 0};
        // Out of range at first, so the first test sees the update fail; the other tests call
        // SetInRange(true) before opening the dialog.
        far.inRange = false;
        host.rig.line.Locked([&](sim::AirNetwork& air) {
            air.AddRemote(far);
            return 0;
        });
        EXPECT_TRUE(host.rig.OpenPort());
        host.Worker().StopMonitor();
        bool set = false;
        host.Worker().Post(
            [](ModemSession& s) {
                s.SetTarget(RemoteTarget{0x0456, "far", 3, 10});
            },
            [&] { set = true; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return set; }, kRemoteWaitMs));
    }
    void SetInRange(bool in) {
        // The air is shared with the worker thread, so it is changed only under the line's lock;
        // the assignment's value is returned only because Locked passes a result back.
        host.rig.line.Locked([&](sim::AirNetwork& air) { return air.Remote(0x0456)->inRange = in; });
    }
    CUpdatePODlg* Open(const std::string& path) {
        return new CUpdatePODlg(CUpdatePODlg::Way::Remote, host.Worker(), host.Person(),
                                QString::fromStdString(path), host.Window());
    }
    // A failed open is only an EXPECT, so the test goes on and the dialog then meets a missing or
    // empty file.
    std::string WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) {
        const std::string path = dir.path().toStdString() + "/" + name;
        QFile f(QString::fromStdString(path));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
        return path;
    }
    static QString Text(QWidget* dialog, int id) { return FindControlAs<QLabel>(dialog, id)->text(); }
    static QPushButton* Button(QWidget* dialog, int id) { return FindControlAs<QPushButton>(dialog, id); }
    // The texts shown to the operator.
    std::vector<std::string> Shown() {
        std::vector<std::string> texts;
        for (const auto& m : host.rig.person.script.shown)
            texts.push_back(m.text);
        return texts;
    }
    // Any message with exactly this text counts, wherever it came in the script.
    bool WasShown(const std::string& text) {
        for (const auto& m : host.rig.person.script.shown)
            if (m.text == text)
                return true;
        return false;
    }

    QTemporaryDir dir;
    FakeWindowHost host;
};

TEST_F(RemoteUpdate, OutOfRangeOffersRetryThenSucceedsInRange) {
    const std::string path = WriteFile("far.prg", MakeImage(9, {2, 1, 1, 0}));
    auto* dialog = Open(path);
    bool shown = false;
    // Update is clicked only after this signal, so the image has been read and shown before the
    // remote exchange begins.
    QObject::connect(dialog, &CUpdatePODlg::imageShown, [&] { shown = true; });
    dialog->show();
    dialog->Start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown; }, kRemoteWaitMs));
    QPushButton* update = Button(dialog, CUpdatePODlg::kUpdateId);
    // Before anything is sent, the identity caption and the state value are disabled and the
    // updating indicator is hidden.
    for (int id : {CUpdatePODlg::kIdCaptionId, CUpdatePODlg::kStateValueId})
        EXPECT_FALSE(FindControl(dialog, id)->isEnabled()) << id;
    EXPECT_FALSE(FindControl(dialog, CUpdatePODlg::kUpdatingId)->isVisible());

    bool statusOnWhileSending = false;
    // The flag is OR-ed on every progress signal, so the state value having been enabled at any
    // point during sending is kept even though it is disabled again after the failure.
    QObject::connect(&host.Worker(), &LinkWorker::remoteProgress, [&] {
        statusOnWhileSending =
            statusOnWhileSending || FindControl(dialog, CUpdatePODlg::kStateValueId)->isEnabled();
    });
    QTest::mouseClick(update, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->CurrentState() == CUpdatePODlg::State::Failed; },
                                kRemoteWaitMs));
    EXPECT_TRUE(statusOnWhileSending);
    EXPECT_EQ(update->text(), QString::fromUtf8("Повторить"));
    EXPECT_TRUE(update->isEnabled());
    // After the failure the remote's identity is shown as four hex digits: 0x0456 gives "0456".
    EXPECT_EQ(Text(dialog, CUpdatePODlg::kStateValueId), QString::fromUtf8("Нет связи"));
    EXPECT_EQ(Text(dialog, CUpdatePODlg::kIdValueId), "0456");
    EXPECT_FALSE(FindControl(dialog, CUpdatePODlg::kStateValueId)->isEnabled());

    SetInRange(true);
    // The operator retries a little later, when the local modem has given up the failed session.
    host.rig.clock.Advance(5000);
    // The count before the retry, so the retry can be shown to issue at least one more
    // update-context request.
    const int contexts = host.rig.trace.Requests("GetUpdCtx");
    bool closed = false;
    QObject::connect(dialog, &QDialog::finished, [&] { closed = true; });
    QTest::mouseClick(update, Qt::LeftButton);
    // On a timeout the texts shown so far are printed to explain where the update stopped.
    ASSERT_TRUE(QTest::qWaitFor([&] { return closed; }, kRemoteWaitMs)) << testing::PrintToString(Shown());
    EXPECT_TRUE(WasShown(kDone));
    EXPECT_GT(host.rig.trace.Requests("GetUpdCtx"), contexts) << "the retry starts with the update context";
    EXPECT_EQ(Text(dialog, CUpdatePODlg::kPercentId), "100 %");
    // The remote's version started at 1 in the fixture; 2 is the first number of the image's
    // version given to MakeImage.
    EXPECT_EQ(host.rig.line.Locked([](sim::AirNetwork& air) { return air.Remote(0x0456)->version[0]; }), 2);
    delete dialog;
}

// A remote modem that reports the whole image held but never restarts is not called updated, though no
// block had to be sent.
TEST_F(RemoteUpdate, WholeImageHeldWithoutARestartIsNotConfirmed) {
    const auto img = MakeImage(9, {2, 1, 1, 0});
    SetInRange(true);
    // The loop runs for first = 0 and first = 8 and writes the image from byte first * 64 into the
    // remote's store, so the remote already holds the image before the dialog opens.
    host.rig.line.Locked([&](sim::AirNetwork& air) {
        std::array<uint8_t, 4> untouched{};
        for (uint32_t first = 0; first < 10; first += 8)
            air.Remote(0x0456)->store.Write(uint8_t((first == 0 ? 0x80 : 0) | 7), first,
                                            img.data() + first * 64, img.size() - first * 64, 8, untouched);
        return 0;
    });
    const std::string path = WriteFile("far.prg", img);
    auto* dialog = Open(path);
    bool shown = false;
    QObject::connect(dialog, &CUpdatePODlg::imageShown, [&] { shown = true; });
    dialog->show();
    dialog->Start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown; }, kRemoteWaitMs));
    QTest::mouseClick(Button(dialog, CUpdatePODlg::kUpdateId), Qt::LeftButton);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return dialog->CurrentState() == CUpdatePODlg::State::Failed; }, kRemoteWaitMs))
        << testing::PrintToString(Shown());
    EXPECT_FALSE(WasShown(kDone));
    EXPECT_TRUE(WasShown(kNotConfirmed));
    // No block was sent at all, yet the update still ends Failed with kNotConfirmed.
    EXPECT_EQ(host.rig.trace.Requests("SetUpdBlk"), 0);
    delete dialog;
}

TEST_F(RemoteUpdate, CloseGivesUpTheRemoteExchange) {
    SetInRange(true);
    const std::string path = WriteFile("far.prg", MakeImage(200, {2, 1, 1, 0}));
    auto* dialog = Open(path);
    bool shown = false, closed = false;
    QObject::connect(dialog, &CUpdatePODlg::imageShown, [&] { shown = true; });
    QObject::connect(dialog, &QDialog::finished, [&] { closed = true; });
    dialog->show();
    dialog->Start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown; }, kRemoteWaitMs));
    // The first remote request waits in the line while the operator closes the dialog.
    host.rig.device.Hold(true);
    QTest::mouseClick(Button(dialog, CUpdatePODlg::kUpdateId), Qt::LeftButton);
    ASSERT_TRUE(host.rig.device.WaitUntilHeld());
    QTest::mouseClick(Button(dialog, CUpdatePODlg::kCloseId), Qt::LeftButton);
    // Close while a request is held does not finish the dialog at once; finished comes only after
    // Release lets the exchange end.
    EXPECT_FALSE(closed);
    host.rig.device.Release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return closed; }, kRemoteWaitMs));
    EXPECT_FALSE(WasShown(kDone));
    EXPECT_EQ(host.rig.trace.Requests("SetUpdBlk"), 0) << "given up in the update context's exchange";
    // The remote keeps version 1 from the fixture: nothing of the new image was applied.
    EXPECT_EQ(host.rig.line.Locked([](sim::AirNetwork& air) { return air.Remote(0x0456)->version[0]; }), 1);
    delete dialog;
}

}  // namespace
}  // namespace tavik::gui::test
