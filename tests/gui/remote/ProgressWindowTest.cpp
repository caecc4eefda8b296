// The progress window "Передача": the local modem's report as it shows it, when it closes by itself, and
// that nothing but its job (or its "OK" after a failure) closes it.

#include <QLabel>

#include "gui/remote/RemoteFixture.h"

namespace tavik::gui::test {
namespace {

using P = CRemoteInfoDlg;

class ProgressWindowTest : public RemoteWindowTest {
  protected:
    void SetUp() override { Start(); }
    QString Value(P* p, int id) { return FindControlAs<QLabel>(p, id)->text(); }
};

TEST_F(ProgressWindowTest, ShowsEachSessionStateWithItsWayOut) {
    struct Case {
        quint8 state;
        const char* text;
        bool okShown;
    };
    QPointer<P> p = P::Open(W().Worker(), &W(), false);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->windowTitle(), QStringLiteral("Передача"));
    EXPECT_FALSE(FindControl(p, P::kOkId)->isVisibleTo(p));
    for (const Case& c : {Case{1, "Передача...", false}, Case{2, "OK", false}, Case{3, "Нет связи", true},
                          Case{4, "Ошибка пароля", true}, Case{0, "Ошибка", true}, Case{9, "Ошибка", true}}) {
        p->ShowProgress(0x0A0B, 3, c.state);
        EXPECT_EQ(Value(p, P::kStateId), QString::fromUtf8(c.text)) << int(c.state);
        EXPECT_EQ(FindControl(p, P::kOkId)->isVisibleTo(p), c.okShown) << int(c.state);
    }
    EXPECT_EQ(Value(p, P::kPeerId), QStringLiteral("0A0B"));
    EXPECT_EQ(Value(p, P::kCountId), QStringLiteral("3"));
    // Escape does nothing; "OK" closes it.
    p->reject();
    EXPECT_TRUE(p->isVisible());
    QTest::mouseClick(FindControlAs<QPushButton>(p, P::kOkId), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return p.isNull(); }, 2000));
}

TEST_F(ProgressWindowTest, ClosesItselfOnOkOrWhenItsJobEnds) {
    QPointer<P> p = P::Open(W().Worker(), &W());
    p->ShowProgress(kNear, 1, 1);
    EXPECT_TRUE(p->isVisible());
    // The worker relays the local modem's report to it.
    emit W().Worker().remoteProgress(kNear, 1, 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return p.isNull(); }, 2000));

    // A job that ends while the state still reads "Передача..." closes it too.
    p = P::Open(W().Worker(), &W());
    p->ShowProgress(kNear, 1, 1);
    P::Finish(p);
    ASSERT_TRUE(QTest::qWaitFor([&] { return p.isNull(); }, 2000));
    P::Finish(p);  // gone already: nothing happens
}

// Any room can put the window around a remote job; it is gone before the job's result is handled.
TEST_F(ProgressWindowTest, PostWithProgressClosesTheWindowWhateverTheResult) {
    for (const bool succeeds : {true, false}) {
        std::optional<bool> result;
        ASSERT_TRUE(PostWithProgress(
            W().Worker(), &W(), [succeeds](ModemSession&) { return succeeds; }, [&](bool r) { result = r; }));
        EXPECT_NE(ProgressWindow(), nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 5000));
        EXPECT_EQ(*result, succeeds);
        ASSERT_TRUE(QTest::qWaitFor([&] { return ProgressWindow() == nullptr; }, 2000));
    }
}

}  // namespace
}  // namespace tavik::gui::test
