// The Air page: what a record shows and stores back, the bands and the 25 kHz grid, the delay spin,
// the code list and its interleaving box, the threshold slider with the speed remembered for its
// conversion, the signal level with its bar (pixel by pixel), and the two Calibration page controls
// kept in step.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QSlider>
#include <QTest>
#include <cstdlib>
#include <random>
#include <thread>

#include "core/profile/Profile.h"
#include "core/profile/ProfileUnits.h"
#include "gui/Input.h"
#include "gui/controls/ControlTag.h"
#include "gui/pages/CTab3_Air.h"
#include "gui/pages/PageFixture.h"

namespace tavik::gui {
namespace {

using A = CTab3_Air;

// Records what the Air page tells the Calibration page.
class RecordingCalibration : public CalibrationLink {
  public:
    void SetWorkingFrequencyText(const QString& text) override { frequencies << text; }
    void SelectPowerLevel(int level) override { levels.push_back(level); }
    QStringList frequencies;
    std::vector<int> levels;
};

class AirPageTest : public PageFixture<CTab3_Air> {
  protected:
    AirPageTest() { page.resize(700, 500); }
    void Choose(int id, int position) {
        auto* box = C<QComboBox>(id);
        box->setFocus();
        while (box->currentIndex() < position)
            QTest::keyClick(box, Qt::Key_Down);
        while (box->currentIndex() > position)
            QTest::keyClick(box, Qt::Key_Up);
    }
    Profile Stored(Profile base) {
        EXPECT_TRUE(page.StoreProfile(base));
        return base;
    }
    static Profile Record(int khz, uint32_t radio = 0, uint8_t rssiThr = 30, uint8_t txDelay = 4) {
        Profile p;
        p.WorkFreq = KhzToFreqCode(khz);
        p.TxFreq = p.WorkFreq;
        p.RadioCfg = radio;
        p.RssiThr = rssiThr;
        p.TxDelay = txDelay;
        return p;
    }
    AnswerSet Level(uint8_t raw) {
        AnswerSet a;
        a.hw_level = raw;
        return a;
    }
    // Rendered into a full-colour image: the screen's own format may drop the low bits of a colour.
    QImage Picture() {
        QImage image(page.size(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        page.render(&image);
        return image;
    }
};

TEST_F(AirPageTest, LoadShowsEveryField) {
    uint32_t radio = 0;
    radio = M2Code.Set(radio, 11);
    radio = Randomize.Set(radio, 1);
    radio = AirSpeed.Set(radio, 3);
    radio = Fec.Set(radio, 4);
    radio = Interleave.Set(radio, 1);
    radio = TxPower.Set(radio, 5);
    radio = Gauss.Set(radio, 1);
    page.LoadProfile(Record(433920, radio, 100, 9));
    EXPECT_EQ(Text(A::kFrequencyId), QStringLiteral("433920"));
    EXPECT_EQ(C<QLabel>(A::kBandLabelId)->text(), QStringLiteral("(433 - 447 МГц)"));
    EXPECT_EQ(Combo(A::kPowerId), QStringLiteral("2.50"));
    EXPECT_EQ(Combo(A::kSpeedId), QStringLiteral("19200"));
    EXPECT_EQ(Combo(A::kRandomizeId), QStringLiteral("Вкл"));
    EXPECT_EQ(Combo(A::kFecId), QStringLiteral("HAM (12.8)"));
    EXPECT_EQ(C<QComboBox>(A::kFecId)->currentIndex(), 4);
    EXPECT_TRUE(C<QCheckBox>(A::kInterleaveId)->isChecked());
    EXPECT_TRUE(C<QCheckBox>(A::kInterleaveId)->isEnabled());
    EXPECT_TRUE(C<QCheckBox>(A::kGaussId)->isChecked());
    EXPECT_EQ(Text(A::kM2CodeId), QStringLiteral("11"));
    EXPECT_EQ(Text(A::kTxDelayId), QStringLiteral("4.5"));
    // Raw 100 at speed code 3: 150 - 134 = 16 dBm, beyond the slider, which stops at its end.
    EXPECT_EQ(Text(A::kThresholdId), QStringLiteral("16"));
    EXPECT_EQ(C<QSlider>(A::kThresholdSliderId)->value(), 62);
    EXPECT_FALSE(C(A::kRssiEnableId)->isVisible());
}

TEST_F(AirPageTest, FrequencyLoadsIntoItsBand) {
    struct Case {
        int16_t code;
        const char* shown;
        const char* band;
    };
    const Case cases[] = {
        // A frequency in no band is shown as the record holds it (a band edge used to stand in for it and
        // be written); the band shown stays.
        {int16_t(0x9C30), "308240", "(402 - 406 МГц)"},
        {-6800, "402000", "(402 - 406 МГц)"},
        {-4800, "412000", "(412 - 427 МГц)"},
        {-416, "433920", "(433 - 447 МГц)"},
        {6600, "469000", "(450 - 469 МГц)"},
        {6601, "469005", "(450 - 469 МГц)"},
    };
    for (const Case& c : cases) {
        Profile p;
        p.WorkFreq = c.code;
        page.LoadProfile(p);
        EXPECT_EQ(Text(A::kFrequencyId), QString::fromLatin1(c.shown)) << c.code;
        EXPECT_EQ(C<QLabel>(A::kBandLabelId)->text(), QString::fromUtf8(c.band)) << c.code;
    }
    EXPECT_EQ(page.SelectBandFor(308240), 0);
    EXPECT_EQ(page.BandMinimum(), 450000) << "no band: the band shown stays";
    EXPECT_EQ(page.SelectBandFor(450000), 4);
    EXPECT_EQ(page.SelectBandFor(447000), 3);
    page.SetBand(2);
    EXPECT_EQ(page.BandMaximum(), 427000);
    EXPECT_EQ(Text(A::kFrequencyId), QStringLiteral("427000"));
    page.SetBand(5);
    page.SetBand(0);
    EXPECT_EQ(page.BandMaximum(), 427000);
}

TEST_F(AirPageTest, SpinMovesOnTheGridAndWrapsWithinTheBand) {
    struct Case {
        int from, direction, to;
    };
    const Case cases[] = {
        {447000, +1, 433000}, {433000, -1, 447000},
        {433010, +1, 433025}, {433010, -1, 447000},  // 432985 truncates to 432975, below the band
        {440000, +1, 440025}, {440012, -1, 439975},
    };
    for (const Case& c : cases) {
        page.LoadProfile(Record(c.from));
        ASSERT_EQ(page.BandMinimum(), 433000);
        Spin(A::kFrequencySpinId, c.direction);
        EXPECT_EQ(Text(A::kFrequencyId), QString::number(c.to)) << c.from << " " << c.direction;
    }
}

// A typed frequency outside the band used to be changed to the band's edge when the field was left, and
// that edge was written. It stays as typed: the label follows it into its band, and a frequency in no band
// is stored as typed for the write's check to refuse by name.
TEST_F(AirPageTest, TypedFrequencyStaysAsTypedWhenTheFieldIsLeft) {
    struct Case {
        const char* typed;
        const char* band;
    };
    const Case cases[] = {
        {"470000", "(450 - 469 МГц)"}, {"420000", "(412 - 427 МГц)"}, {"500000", "(450 - 469 МГц)"}};
    auto* edit = C<QLineEdit>(A::kFrequencyId);
    for (const Case& c : cases) {
        page.LoadProfile(Record(460000));
        edit->setFocus();
        edit->selectAll();
        test::TypeText(edit, QString::fromLatin1(c.typed));
        C(A::kM2CodeId)->setFocus();
        EXPECT_EQ(edit->text(), QString::fromLatin1(c.typed)) << c.typed;
        EXPECT_EQ(C<QLabel>(A::kBandLabelId)->text(), QString::fromUtf8(c.band)) << c.typed;
        Profile stored;
        EXPECT_TRUE(page.StoreProfile(stored)) << c.typed;
        EXPECT_EQ(FreqCodeToKhz(stored.WorkFreq), std::atoi(c.typed) / 5 * 5) << c.typed;
        EXPECT_EQ(stored.TxFreq, stored.WorkFreq) << c.typed;
    }
    // One the record cannot hold is no value (the field takes six digits, the record about 272 to 600 MHz).
    edit->setText(QStringLiteral("45"));
    Profile stored;
    EXPECT_FALSE(page.StoreProfile(stored));
}

TEST_F(AirPageTest, DelaySpinStepsHalfMillisecondsAndWraps) {
    struct Case {
        uint8_t code;
        int direction;
        const char* shown;
        uint8_t stored;
    };
    const Case cases[] = {{0, +1, "0.5", 1}, {1, -1, "128.0", 0}, {4, +1, "2.5", 5}, {255, +1, "128.0", 0}};
    for (const Case& c : cases) {
        page.LoadProfile(Record(440000, 0, 30, c.code));
        if (c.code == 0)
            EXPECT_EQ(Text(A::kTxDelayId), QStringLiteral("128.0"));
        Spin(A::kTxDelaySpinId, c.direction);
        EXPECT_EQ(Text(A::kTxDelayId), QString::fromLatin1(c.shown)) << int(c.code);
        EXPECT_EQ(Stored(Profile{}).TxDelay, c.stored) << int(c.code);
    }
}

TEST_F(AirPageTest, CodeSevenShowsAsOffAndDisablesInterleaving) {
    page.LoadProfile(Record(440000, Fec.Set(Interleave.Set(0, 1), 7)));
    EXPECT_EQ(Combo(A::kFecId), QStringLiteral("Отключено"));
    EXPECT_FALSE(C(A::kInterleaveId)->isEnabled());
    EXPECT_EQ(Fec.Get(Stored(Profile{}).RadioCfg), 6u);

    Choose(A::kFecId, 3);
    EXPECT_TRUE(C(A::kInterleaveId)->isEnabled());
    Choose(A::kFecId, 6);
    EXPECT_FALSE(C(A::kInterleaveId)->isEnabled());
}

TEST_F(AirPageTest, ThresholdUsesTheSpeedOfTheLoadedRecord) {
    // Raw 30 at speed code 0: 45 - 145 = -100 dBm.
    page.LoadProfile(Record(440000, AirSpeed.Set(0, 0), 30));
    EXPECT_EQ(Text(A::kThresholdId), QStringLiteral("-100"));
    EXPECT_EQ(C<QSlider>(A::kThresholdSliderId)->value(), 7);
    // The operator picks 9600 baud; the threshold is still converted with K of 4800 baud.
    Choose(A::kSpeedId, 1);
    const Profile stored = Stored(Profile{});
    EXPECT_EQ(AirSpeed.Get(stored.RadioCfg), 1u);
    EXPECT_EQ(stored.RssiThr, 30);  // ((-100 + 145) x 2) / 3; K 136 would give 24
    EXPECT_EQ(page.RememberedSpeedCode(), 0u);

    // The slider moved by the operator shows position - 107, and that is stored.
    auto* slider = C<QSlider>(A::kThresholdSliderId);
    slider->setFocus();
    QTest::keyClick(slider, Qt::Key_Right);
    QTest::keyClick(slider, Qt::Key_Right);
    EXPECT_EQ(Text(A::kThresholdId), QStringLiteral("-98"));
    EXPECT_EQ(Stored(Profile{}).RssiThr, RssiDbmToRaw(-98, 0));
    QTest::keyClick(slider, Qt::Key_Home);
    EXPECT_EQ(Text(A::kThresholdId), QStringLiteral("-107"));
}

// Whole dBm cannot hold every code: -86 dBm at 9600 baud is written as 33, which reads as -87. Storing
// the untouched page must give 33 again, not 32, or the threshold creeps down with every write.
TEST_F(AirPageTest, UntouchedThresholdKeepsTheCodeItWasReadWith) {
    page.LoadProfile(Record(440000, AirSpeed.Set(0, 1), 33));
    EXPECT_EQ(Text(A::kThresholdId), QStringLiteral("-87"));
    EXPECT_EQ(Stored(Profile{}).RssiThr, 33);

    // Moved and brought back, it shows what was read, and that is what it stores.
    auto* slider = C<QSlider>(A::kThresholdSliderId);
    slider->setFocus();
    QTest::keyClick(slider, Qt::Key_Right);
    QTest::keyClick(slider, Qt::Key_Left);
    EXPECT_EQ(Stored(Profile{}).RssiThr, 33);

    // An edited threshold is converted as the page always converts it.
    QTest::keyClick(slider, Qt::Key_Right);
    QTest::keyClick(slider, Qt::Key_Right);
    EXPECT_EQ(Text(A::kThresholdId), QStringLiteral("-85"));
    EXPECT_EQ(Stored(Profile{}).RssiThr, RssiDbmToRaw(-85, 1));

    // Every code at every speed survives a load and a store, also those beyond the slider's ends.
    for (unsigned speed = 0; speed < 4; ++speed) {
        for (int raw = 0; raw < 256; ++raw) {
            page.LoadProfile(Record(440000, AirSpeed.Set(0, speed), uint8_t(raw)));
            ASSERT_EQ(Stored(Profile{}).RssiThr, raw) << "speed " << speed;
        }
    }
}

TEST_F(AirPageTest, StoreKeepsEveryBitThePageDoesNotEdit) {
    std::mt19937 rng(3);
    const uint32_t pageRadioBits = 0x001E07FF;  // bits 0-10 and 17-20
    for (int i = 0; i < 200; ++i) {
        Profile source;
        source.RadioCfg = rng();
        const int khz = 402000 + 5 * int(rng() % 800);  // band 1
        source.WorkFreq = KhzToFreqCode(khz);
        source.TxFreq = int16_t(rng());
        source.RssiThr = uint8_t(rng());
        source.TxDelay = uint8_t(rng());
        page.LoadProfile(source);

        Profile target;
        target.TxFreq = int16_t(rng());
        target.WorkFreq = int16_t(rng());
        target.RadioCfg = rng();
        target.ProtoCfg = rng();
        target.PortCfg = rng();
        target.MYID = uint16_t(rng());
        target.FltOr = uint16_t(rng());
        target.PacLen = uint8_t(rng());
        target.RssiThr = uint8_t(rng());
        target.TxDelay = uint8_t(rng());
        target.TxFreqCorr = int8_t(rng());
        target.Phase = uint8_t(rng());
        const Profile stored = Stored(target);

        uint32_t expectedRadio = source.RadioCfg;
        if (Fec.Get(expectedRadio) == 7)
            expectedRadio = Fec.Set(expectedRadio, 6);
        EXPECT_EQ(stored.RadioCfg & pageRadioBits, expectedRadio & pageRadioBits) << i;
        EXPECT_EQ(stored.RadioCfg & ~pageRadioBits, target.RadioCfg & ~pageRadioBits) << i;
        // Both frequencies from the one field, whatever TxFreq was.
        EXPECT_EQ(stored.WorkFreq, source.WorkFreq) << i;
        EXPECT_EQ(stored.TxFreq, source.WorkFreq) << i;
        EXPECT_EQ(stored.TxDelay, source.TxDelay) << i;
        // A threshold the operator did not touch goes back with the code it came with.
        EXPECT_EQ(stored.RssiThr, source.RssiThr) << i;

        Profile rest = stored;
        rest.RadioCfg = target.RadioCfg;
        rest.WorkFreq = target.WorkFreq;
        rest.TxFreq = target.TxFreq;
        rest.TxDelay = target.TxDelay;
        rest.RssiThr = target.RssiThr;
        EXPECT_EQ(rest, target) << i;
    }
}

TEST_F(AirPageTest, SignalLevelIsShownAndDrawnAsABar) {
    page.LoadProfile(Record(440000, AirSpeed.Set(0, 1)));  // K 136
    const QRect box = page.BarBox();
    const int top = box.top();
    // The bar lies left of the level field and nothing but the page draws on it.
    EXPECT_EQ(top, C(A::kLevelId)->mapTo(&page, QPoint(0, 0)).y());
    EXPECT_GT(C(A::kLevelId)->mapTo(&page, QPoint(0, 0)).x(), 310);
    for (QWidget* child : page.findChildren<QWidget*>()) {
        if (!child->isVisible() || qobject_cast<QGroupBox*>(child) || child->objectName() == "barArea" ||
            child->objectName() == "rssiBar") {
            continue;
        }
        const QRect area(child->mapTo(&page, QPoint(0, 0)), child->size());
        EXPECT_FALSE(area.intersects(box.adjusted(0, 0, 0, 1))) << child->objectName().toStdString();
    }

    const QColor face = QApplication::palette(&page).color(QPalette::Button);
    const QColor red(255, 0, 0), green(0, 255, 0), black(0, 0, 0);
    struct Case {
        uint8_t raw;
        const char* shown;
        int barLevel;
        int right;  // first pixel after the fill; 0 when nothing is filled
    };
    const Case cases[] = {
        {64, "-40", -45, 308},  // 96 - 136: above the top, drawn as -45
        {11, "-120", -107, 0},  // 16 - 136: below the bottom, only the frame
        {28, "-94", -94, 70},   // 300 x 13 / 62 + 8 = 70: green from 66 on
        {26, "-97", -97, 56},   // weak, red only: 300 x 10 / 62 + 8 = 56
    };
    for (const Case& c : cases) {
        page.ShowRssi(Level(c.raw));
        EXPECT_EQ(Text(A::kLevelId), QString::fromLatin1(c.shown));
        EXPECT_EQ(page.BarLevel(), c.barLevel);
        const QImage image = Picture();
        SCOPED_TRACE(c.shown);
        // Frame: the four lines at 10, 309, top and top + 18; the box's background at its left column.
        EXPECT_EQ(image.pixelColor(10, top + 9), black);
        EXPECT_EQ(image.pixelColor(309, top + 9), black);
        EXPECT_EQ(image.pixelColor(150, top), black);
        EXPECT_EQ(image.pixelColor(150, top + 18), black);
        EXPECT_EQ(image.pixelColor(9, top + 9), face);
        EXPECT_EQ(image.pixelColor(11, top + 9), face);
        if (c.right == 0) {
            EXPECT_EQ(image.pixelColor(12, top + 9), face);
            EXPECT_EQ(image.pixelColor(150, top + 9), face);
            continue;
        }
        // The fill: rows top + 2 to top + 16, columns 12 to right - 1.
        EXPECT_EQ(image.pixelColor(12, top + 2), red);
        EXPECT_EQ(image.pixelColor(12, top + 1), face);
        EXPECT_EQ(image.pixelColor(12, top + 17), face);
        EXPECT_EQ(image.pixelColor(c.right, top + 9), face);
        if (c.barLevel >= -95) {
            EXPECT_EQ(image.pixelColor(65, top + 9), red);
            EXPECT_EQ(image.pixelColor(66, top + 9), green);
            EXPECT_EQ(image.pixelColor(c.right - 1, top + 16), green);
        } else {
            EXPECT_EQ(image.pixelColor(c.right - 1, top + 16), red);
        }
    }
}

TEST_F(AirPageTest, SignalLevelFromAnotherThreadReachesTheWindow) {
    // Before any record: the speed of the default record (9600 baud, K 136).
    std::thread monitor([this] { page.ShowRssi(Level(64)); });
    monitor.join();
    EXPECT_TRUE(QTest::qWaitFor([&] { return Text(A::kLevelId) == QStringLiteral("-40"); }, 2000));
    EXPECT_EQ(page.BarLevel(), -45);

    // After a record at 4800 baud, K 145.
    page.LoadProfile(Record(440000, AirSpeed.Set(0, 0)));
    std::thread again([this] { page.ShowRssi(Level(64)); });
    again.join();
    EXPECT_TRUE(QTest::qWaitFor([&] { return Text(A::kLevelId) == QStringLiteral("-49"); }, 2000));
}

TEST_F(AirPageTest, CalibrationPageFollowsFrequencyAndPower) {
    RecordingCalibration calibration;
    page.SetCalibrationLink(&calibration);
    page.LoadProfile(Record(440000, TxPower.Set(0, 6)));
    ASSERT_FALSE(calibration.frequencies.isEmpty());
    EXPECT_EQ(calibration.frequencies.last(), QStringLiteral("440000"));
    EXPECT_EQ(calibration.levels, std::vector<int>{6});

    Spin(A::kFrequencySpinId, +1);
    EXPECT_EQ(calibration.frequencies.last(), QStringLiteral("440025"));
    Choose(A::kPowerId, 2);
    EXPECT_EQ(calibration.levels.back(), 2);

    // The Calibration page's own choice moves the list and is not echoed back.
    const std::size_t calls = calibration.levels.size();
    page.SelectPowerPosition(7);
    EXPECT_EQ(Combo(A::kPowerId), QStringLiteral("3.50"));
    EXPECT_EQ(calibration.levels.size(), calls);
    EXPECT_EQ(TxPower.Get(Stored(Profile{}).RadioCfg), 7u);
    page.SetCalibrationLink(nullptr);
    Spin(A::kFrequencySpinId, +1);  // no link: nothing to tell
}

TEST_F(AirPageTest, ControlsCarryTheParameterDescriptions) {
    EXPECT_EQ(C(A::kFrequencyId)->toolTip(), QStringLiteral("Рабочая частота"));
    EXPECT_EQ(C(A::kM2CodeId)->toolTip(),
              QStringLiteral("Число бит, передаваемые без инверсии последнего бита"));
    for (int id : {A::kPowerId, A::kSpeedId, A::kFecId, A::kInterleaveId}) {
        EXPECT_FALSE(C(id)->toolTip().isEmpty()) << id;
    }
}

}  // namespace
}  // namespace tavik::gui
