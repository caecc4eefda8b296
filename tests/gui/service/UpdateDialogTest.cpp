// The firmware update dialog in the window, against the simulated modem: the file check, and the local
// update to its end and closed at each stage. The remote way has its own suite, on a fake host.

#include <QDir>
#include <QLabel>
#include <QLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <atomic>
#include <string>

#include "core/protocol/TestImage.h"
#include "gui/service/ServiceWindow.h"

namespace tavik::gui::test {
namespace {

using tavik::test::MakeImage;

constexpr char kDone[] = "Обновление ПО выполнено успешно.";
constexpr char kNotConfirmed[] =
    "Подтверждение обновления ПО не получено, дождитесь перезагрузки контроллера.";
constexpr char kSameVersion[] =
    "Образ ПО передан полностью и контроллер перезапустился, но версия ПО в файле та же, что была в "
    "контроллере: установку новой версии проверить по версии нельзя.";

class UpdateDialog : public ServiceWindow {
  protected:
    CUpdatePODlg* Open(const std::string& path) {
        W().WindowSettings().updateFile = path;
        W().Action(ServiceCommands::kUpdateCommand)->trigger();
        CUpdatePODlg* dialog = S().UpdateDialog();
        if (!dialog) {
            ADD_FAILURE() << "no update dialog";
            return nullptr;
        }
        EXPECT_EQ(dialog->SendingWay(), CUpdatePODlg::Way::Local);
        // The file is loaded and the first poll answered when no job of the dialog is in flight.
        EXPECT_TRUE(QTest::qWaitFor([&] { return dialog->Polls() >= 1 && !dialog->JobInFlight(); }, kWaitMs));
        return dialog;
    }
    static QString Text(QWidget* dialog, int id) { return FindControlAs<QLabel>(dialog, id)->text(); }
    static QPushButton* Button(QWidget* dialog, int id) { return FindControlAs<QPushButton>(dialog, id); }
    bool Closed() {
        return QTest::qWaitFor([&] { return S().UpdateDialog() == nullptr; }, kWaitMs);
    }
    std::array<uint8_t, 4> ModemVersion() {
        return OnModem([](sim::Modem& m) { return m.version; });
    }
};

TEST_F(UpdateDialog, SmallImageToSuccessThenIdleAgain) {
    const std::string path = WriteFile("new.prg", MakeImage(20, {1, 9, 1, 0}));
    CUpdatePODlg* dialog = Open(path);
    EXPECT_FALSE(W().MonitorRunning()) << "the link monitor rests while the dialog is open";
    EXPECT_EQ(Text(dialog, CUpdatePODlg::kModemVersionId), "mcv01.06 prf01.00");
    EXPECT_EQ(Text(dialog, CUpdatePODlg::kFileVersionId), "mcv01.09 prf01.00");
    EXPECT_EQ(Text(dialog, CUpdatePODlg::kFileId),
              QString::fromStdString(".." + path.substr(path.size() - 20)));
    EXPECT_EQ(h.trace.Requests("GetUpdCtx"), 1) << "one poll when the dialog opens";

    std::vector<int> progress;
    QObject::connect(FindControlAs<QProgressBar>(dialog, CUpdatePODlg::kProgressId),
                     &QProgressBar::valueChanged, [&](int v) { progress.push_back(v); });
    bool sawConfirming = false;
    QObject::connect(dialog, &CUpdatePODlg::stateChanged, [&](CUpdatePODlg::State s) {
        if (s == CUpdatePODlg::State::Confirming) {
            sawConfirming = FindControl(dialog, CUpdatePODlg::kUpdatingId)->isVisible() &&
                            !FindControl(dialog, CUpdatePODlg::kProgressId)->isVisible();
            // The label stands where the bar stood, below the versions, not over them.
            dialog->layout()->activate();
            EXPECT_EQ(FindControl(dialog, CUpdatePODlg::kUpdatingId)->geometry(),
                      FindControl(dialog, CUpdatePODlg::kProgressId)->geometry());
            EXPECT_GT(FindControl(dialog, CUpdatePODlg::kUpdatingId)->geometry().top(),
                      FindControl(dialog, CUpdatePODlg::kModemVersionId)->geometry().bottom());
            EXPECT_FALSE(Button(dialog, CUpdatePODlg::kUpdateId)->isEnabled());
            EXPECT_FALSE(Button(dialog, CUpdatePODlg::kChooseId)->isEnabled());
        }
    });
    QTest::mouseClick(Button(dialog, CUpdatePODlg::kUpdateId), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return WasShown(kDone); }, kWaitMs));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return dialog->CurrentState() == CUpdatePODlg::State::Idle; }, kWaitMs));
    EXPECT_TRUE(sawConfirming);
    EXPECT_EQ(ModemVersion(), (std::array<uint8_t, 4>{1, 9, 1, 0}));
    // 21 blocks, 8 at a time: three requests, then the bar goes back to 0.
    EXPECT_EQ(progress, (std::vector<int>{38, 76, 100, 0}));
    EXPECT_EQ(h.trace.Requests("SetUpdBlk"), 3);
    EXPECT_TRUE(Button(dialog, CUpdatePODlg::kUpdateId)->isEnabled());
    EXPECT_TRUE(dialog->isVisible()) << "the dialog stays open after a success";
    // Polling resumes at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog->Polls() >= 2; }, kWaitMs));

    QTest::mouseClick(Button(dialog, CUpdatePODlg::kCloseId), Qt::LeftButton);
    ASSERT_TRUE(Closed());
    EXPECT_TRUE(W().MonitorRunning());
    EXPECT_EQ(W().CurrentSettings().updateFile, path);
}

TEST_F(UpdateDialog, CloseDuringTransferIsHeardWithinOneRequest) {
    CUpdatePODlg* dialog = Open(WriteFile("big.prg", MakeImage(400)));
    // The update's first request waits in the line while the operator closes the dialog.
    h.device.Hold(true);
    QTest::mouseClick(Button(dialog, CUpdatePODlg::kUpdateId), Qt::LeftButton);
    ASSERT_TRUE(h.device.WaitUntilHeld());
    QTest::mouseClick(Button(dialog, CUpdatePODlg::kCloseId), Qt::LeftButton);
    EXPECT_TRUE(dialog->isVisible()) << "open until the request in flight is answered";
    h.device.Release();
    ASSERT_TRUE(Closed());
    EXPECT_EQ(h.trace.Requests("SetUpdBlk"), 1) << "the block request after the poll, and no other";
    EXPECT_FALSE(WasShown(kDone));
    EXPECT_EQ(ModemVersion(), (std::array<uint8_t, 4>{1, 6, 1, 0}));
    EXPECT_EQ(OnModem([](sim::Modem& m) { return m.store.Held(); }), 8u);
    EXPECT_TRUE(W().MonitorRunning());
}

TEST_F(UpdateDialog, CloseWhileConfirmingWaitsForTheRestartAndItsMessage) {
    CUpdatePODlg* dialog = Open(WriteFile("new.prg", MakeImage(12, {1, 8, 1, 0})));
    bool openAfterClick = false;
    QObject::connect(dialog, &CUpdatePODlg::stateChanged, [&](CUpdatePODlg::State s) {
        if (s == CUpdatePODlg::State::Confirming) {
            QTest::mouseClick(Button(dialog, CUpdatePODlg::kCloseId), Qt::LeftButton);
            openAfterClick = dialog->isVisible();
        }
    });
    QTest::mouseClick(Button(dialog, CUpdatePODlg::kUpdateId), Qt::LeftButton);
    ASSERT_TRUE(Closed());
    EXPECT_TRUE(openAfterClick);
    EXPECT_TRUE(WasShown(kDone)) << "the confirmation ran to its end";
    EXPECT_EQ(ModemVersion()[1], 8);
}

TEST_F(UpdateDialog, ModemThatNeverComesBackClosesTheDialogWithTheError) {
    CUpdatePODlg* dialog = Open(WriteFile("new.prg", MakeImage(12, {1, 8, 1, 0})));
    // The session under way goes on; the restarted modem asks for a password nobody knows.
    OnModem([](sim::Modem& m) {
        m.session.SetPasswordKey(sim::PasswordKey("changed"));
        return 0;
    });
    QTest::mouseClick(Button(dialog, CUpdatePODlg::kUpdateId), Qt::LeftButton);
    ASSERT_TRUE(Closed());
    EXPECT_TRUE(WasShown("Подтверждение обновления ПО не получено, дождитесь перезагрузки контроллера."));
    EXPECT_FALSE(WasShown(kDone));
}

TEST_F(UpdateDialog, ImageOfTheModemsOwnVersionConfirmsOnlyTheTransferAndTheRestart) {
    CUpdatePODlg* dialog = Open(WriteFile("same.prg", MakeImage(12, {1, 6, 1, 0})));
    QTest::mouseClick(Button(dialog, CUpdatePODlg::kUpdateId), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return WasShown(kSameVersion); }, kWaitMs))
        << testing::PrintToString(Shown());
    EXPECT_FALSE(WasShown(kDone));
    EXPECT_EQ(OnModem([](sim::Modem& m) { return m.resetCount; }), 1) << "the modem did restart";
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return dialog->CurrentState() == CUpdatePODlg::State::Idle; }, kWaitMs));
}

// The modem is lost in the middle of the transfer: the operator is told that the update stopped, at which
// block (the first one no answer confirmed), and that "Обновить ПО" goes on; it does, from where the modem
// stands.
TEST_F(UpdateDialog, TransferCutByALostModemSaysWhereItStoppedAndResumes) {
    CUpdatePODlg* dialog = Open(WriteFile("big.prg", MakeImage(40, {1, 9, 1, 0})));
    // The update asks three questions before its blocks; the third block request reaches the modem, and
    // then the line is cut, its answer with it.
    std::atomic<int> requests{0};
    h.line.SetTrace([&](const std::string& line) {
        if (line.find(" request ") != std::string::npos && ++requests == 6)
            h.device.off = true;
    });
    QTest::mouseClick(Button(dialog, CUpdatePODlg::kUpdateId), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return h.device.off.load(); }, kWaitMs));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return dialog->CurrentState() == CUpdatePODlg::State::Idle; }, kWaitMs));
    h.line.SetTrace({});
    EXPECT_TRUE(
        WasShown("Обновление ПО остановлено на блоке 17 из 41. Нажмите «Обновить ПО», чтобы продолжить "
                 "с этого блока."))
        << testing::PrintToString(Shown());
    EXPECT_FALSE(WasShown(kDone));
    const uint32_t held = OnModem([](sim::Modem& m) { return m.store.Held(); });
    EXPECT_EQ(held, 24u) << "the lost answer's blocks are held all the same";

    h.device.off = false;
    const int blocks = h.trace.Requests("SetUpdBlk");
    QTest::mouseClick(Button(dialog, CUpdatePODlg::kUpdateId), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return WasShown(kDone); }, kWaitMs)) << testing::PrintToString(Shown());
    EXPECT_EQ(h.trace.Requests("SetUpdBlk") - blocks, int(41 - held + 7) / 8) << "from where the modem stood";
}

TEST_F(UpdateDialog, FileThatFailsTheCheckThenAValidOne) {
    auto bad = MakeImage(10);
    bad[100] ^= 0x01;  // the body no longer matches its digest
    CUpdatePODlg* dialog = Open(WriteFile("bad.prg", bad));
    EXPECT_EQ(Text(dialog, CUpdatePODlg::kFileId), QString::fromUtf8("Ошибка файла"));
    EXPECT_EQ(Text(dialog, CUpdatePODlg::kFileVersionId), QString::fromUtf8("Неизвестно"));
    EXPECT_FALSE(Button(dialog, CUpdatePODlg::kUpdateId)->isEnabled());

    // Cancelling the file dialog changes nothing.
    chosenFile.clear();
    QTest::mouseClick(Button(dialog, CUpdatePODlg::kChooseId), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(Text(dialog, CUpdatePODlg::kFileId), QString::fromUtf8("Ошибка файла"));

    const std::string good = WriteFile("good.prg", MakeImage(10, {1, 7, 1, 0}));
    chosenFile = QString::fromStdString(good);
    bool shown = false;
    QObject::connect(dialog, &CUpdatePODlg::imageShown, [&] { shown = true; });
    QTest::mouseClick(Button(dialog, CUpdatePODlg::kChooseId), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown; }, kWaitMs));
    EXPECT_EQ(Text(dialog, CUpdatePODlg::kFileVersionId), "mcv01.07 prf01.00");
    EXPECT_TRUE(Button(dialog, CUpdatePODlg::kUpdateId)->isEnabled());

    // A file that is gone.
    shown = false;
    chosenFile = QString::fromStdString(h.dir.path().toStdString() + "/missing.prg");
    QTest::mouseClick(Button(dialog, CUpdatePODlg::kChooseId), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown; }, kWaitMs));
    EXPECT_EQ(Text(dialog, CUpdatePODlg::kFileId), QString::fromUtf8("Файл не найден"));
    EXPECT_FALSE(Button(dialog, CUpdatePODlg::kUpdateId)->isEnabled());

    QTest::mouseClick(Button(dialog, CUpdatePODlg::kCloseId), Qt::LeftButton);
    ASSERT_TRUE(Closed());
    EXPECT_EQ(QString::fromStdString(W().CurrentSettings().updateFile), chosenFile)
        << "the last choice is kept";
}

TEST_F(UpdateDialog, PathOfTwentyCharactersIsShownWholeAndOfTwentyOneCut) {
    // Relative paths, so that their length is ours to choose; Cyrillic letters count as one each.
    const QString old = QDir::currentPath();
    QDir::setCurrent(h.dir.path());
    ASSERT_TRUE(QDir().mkdir(QString::fromUtf8("прошивки")));
    const auto image = MakeImage(4);
    struct Case {
        const char* path;
        const char* shown;
    };
    const Case cases[] = {{"прошивки/1234567.prg", "прошивки/1234567.prg"},
                          {"прошивки/12345678.prg", "..рошивки/12345678.prg"}};
    for (const Case& c : cases) {
        ASSERT_EQ(QString::fromUtf8(c.path).size(), c.shown[0] == '.' ? 21 : 20);
        QFile f(QString::fromUtf8(c.path));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(reinterpret_cast<const char*>(image.data()), qint64(image.size()));
        f.close();
        CUpdatePODlg* dialog = Open(c.path);
        EXPECT_EQ(Text(dialog, CUpdatePODlg::kFileId), QString::fromUtf8(c.shown));
        QTest::mouseClick(Button(dialog, CUpdatePODlg::kCloseId), Qt::LeftButton);
        ASSERT_TRUE(Closed());
    }
    QDir::setCurrent(old);
}

TEST_F(UpdateDialog, IdlePollsFollowTheirPeriod) {
    const std::string path = WriteFile("new.prg", MakeImage(4));
    S().SetOptions([&] {
        ServiceCommands::Options o;
        o.update.idlePollMs = 10;
        return o;
    }());
    CUpdatePODlg* dialog = Open(path);
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog->Polls() >= 3; }, kWaitMs));
    EXPECT_EQ(h.trace.Requests("SetUpdBlk"), 0);
    QTest::keyClick(dialog, Qt::Key_Escape);
    ASSERT_TRUE(Closed());
    // A poll timer left running after the close would be due within one period; timers fire in the
    // order they are due, so it fires before a timer of three periods started now. Its poll, posted to
    // the worker, is counted once the worker has run the job posted after it.
    OnSession([](ModemSession&) { return 0; });
    const int polls = h.trace.Requests("GetUpdCtx");
    bool laterTimer = false;
    QTimer::singleShot(3 * 10, [&] { laterTimer = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return laterTimer; }, kWaitMs));
    OnSession([](ModemSession&) { return 0; });
    EXPECT_EQ(h.trace.Requests("GetUpdCtx"), polls) << "no poll after the dialog closed";
}

}  // namespace
}  // namespace tavik::gui::test
