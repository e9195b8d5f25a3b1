// The level meter: its hold marks and lights over time (a clock of the test's own), and what
// it paints.
#include "ui/meter/LevelMeter.h"

#include <QImage>
#include <QTest>

#include <cmath>

using namespace std::chrono_literals;
using TimePoint = MeterReading::Clock::time_point;

namespace
{
const TimePoint Start = TimePoint{} + 1h;

LevelPeaks mono(float peak, bool fullScale = false)
{
    LevelPeaks p;
    p.channels = 1;
    p.peak = {peak, 0};
    p.fullScale = fullScale;
    return p;
}

float fromDb(double db)
{
    return float(std::pow(10.0, db / 20.0));
}

// How far a bar is filled: the run of painted pixels from its left along its middle.
int filledLength(const QImage& image, const QRect& bar)
{
    const int y = bar.center().y();
    int x = bar.left();
    while (x <= bar.right() && image.pixelColor(x, y) != QColor(Qt::white))
        ++x;
    return x - bar.left();
}

// Where a bar's hold mark ends: the last painted pixel from its left along its middle.
int markEnd(const QImage& image, const QRect& bar)
{
    const int y = bar.center().y();
    int x = bar.right();
    while (x >= bar.left() && image.pixelColor(x, y) == QColor(Qt::white))
        --x;
    return x + 1 - bar.left();
}

// Counts the meter's paint events.
class PaintCounter : public QObject
{
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};
} // namespace

class TestLevelMeter : public QObject
{
    Q_OBJECT

    TimePoint now_ = Start;
    std::shared_ptr<LevelMailbox> mailbox_;
    std::unique_ptr<LevelMeter> meter_;

    void offer(const LevelPeaks& peaks)
    {
        mailbox_->offer(peaks);
        QCoreApplication::processEvents(); // the meter is told through its event queue
        now_ += 40ms;
    }

    QImage shot() { return meter_->grab().toImage(); }

private slots:
    void init()
    {
        now_ = Start;
        mailbox_ = std::make_shared<LevelMailbox>();
        meter_ = std::make_unique<LevelMeter>(mailbox_, nullptr, [this] { return now_; });
        meter_->resize(249, 24);
        meter_->setRunning(true);
    }
    void cleanup() { meter_.reset(); }

    // Each row: peaks shown at the given times (ms), the hold mark looked at a moment later.
    void holdMark_data()
    {
        QTest::addColumn<QList<int>>("times");
        QTest::addColumn<QList<float>>("levels");
        QTest::addColumn<int>("lookAt");
        QTest::addColumn<float>("hold");

        QTest::newRow("held just before 1.5 s")
            << QList<int>{0, 100} << QList<float>{.8f, .2f} << 1499 << .8f;
        QTest::newRow("falls back at 1.5 s")
            << QList<int>{0, 100} << QList<float>{.8f, .2f} << 1500 << .2f;
        QTest::newRow("falls to the level of its moment")
            << QList<int>{0, 100, 1400} << QList<float>{.8f, .3f, .6f} << 1500 << .6f;
        QTest::newRow("a louder peak starts the time again")
            << QList<int>{0, 1000, 1200} << QList<float>{.5f, .9f, .1f} << 2400 << .9f;
        QTest::newRow("which then runs out")
            << QList<int>{0, 1000, 1200} << QList<float>{.5f, .9f, .1f} << 2500 << .1f;
        QTest::newRow("a steady level holds itself")
            << QList<int>{0, 1000, 2000} << QList<float>{.4f, .4f, .4f} << 5000 << .4f;
    }

    void holdMark()
    {
        QFETCH(QList<int>, times);
        QFETCH(QList<float>, levels);
        QFETCH(int, lookAt);
        QFETCH(float, hold);
        MeterReading reading;
        for (int i = 0; i < times.size(); ++i)
            reading.show(mono(levels[i]), Start + std::chrono::milliseconds(times[i]));
        const auto at = Start + std::chrono::milliseconds(lookAt);
        const auto next = reading.nextFall();
        QCOMPARE(reading.fallBack(at), next && *next <= at);
        QCOMPARE(reading.hold(0), hold);
        QCOMPARE(reading.level(0), levels.last());
    }

    void lights()
    {
        MeterReading reading;
        QVERIFY(!reading.show(mono(0), Start) || !reading.clipped());
        reading.show(mono(fromDb(-0.1)), Start);
        QVERIFY(!reading.clipped()); // loud, not full scale
        QVERIFY(reading.show(mono(1, true), Start));
        QVERIFY(reading.clipped());
        reading.show(mono(0), Start + 10s);
        QVERIFY(reading.clipped()); // until the next Record
        QVERIFY(reading.lightDropout());
        QVERIFY(!reading.lightDropout());
        reading.zero(); // paused: the lights stay
        QVERIFY(reading.clipped() && reading.droppedOut());
        QVERIFY(reading.clearLights());
        QVERIFY(!reading.clipped() && !reading.droppedOut());
    }

    // Bars on a dB scale from -60 dBFS (nothing) to 0 dBFS (all of it).
    void barLength_data()
    {
        QTest::addColumn<float>("peak");
        QTest::addColumn<bool>("fullScale");
        QTest::addColumn<double>("share");

        QTest::newRow("silence") << 0.f << false << 0.0;
        QTest::newRow("-66 dBFS") << fromDb(-66) << false << 0.0;
        QTest::newRow("-30 dBFS") << fromDb(-30) << false << 0.5;
        QTest::newRow("-6 dBFS") << fromDb(-6) << false << 0.9;
        QTest::newRow("a hair under full scale") << 32767.f / 32768 << false << 1.0;
        QTest::newRow("full scale") << 1.f << true << 1.0;
    }

    void barLength()
    {
        QFETCH(float, peak);
        QFETCH(bool, fullScale);
        QFETCH(double, share);
        offer(mono(peak, fullScale));
        const QImage image = shot();
        const QRect bar = meter_->barRect(0);
        QVERIFY(qAbs(filledLength(image, bar) - share * bar.width()) <= 3);
        const QColor clip = image.pixelColor(meter_->clipLightRect().center());
        QCOMPARE(clip == LevelMeter::ClipColour, fullScale);
        QVERIFY(image.pixelColor(meter_->dropoutLightRect().center()) != LevelMeter::DropoutColour);
    }

    void stereoBars()
    {
        meter_->setChannels(2);
        LevelPeaks p;
        p.channels = 2;
        p.peak = {fromDb(-30), fromDb(-6)};
        offer(p);
        const QImage image = shot();
        const QRect left = meter_->barRect(0), right = meter_->barRect(1);
        QVERIFY(!left.intersects(right));
        QVERIFY(qAbs(filledLength(image, left) - left.width() / 2) <= 3);
        QVERIFY(qAbs(filledLength(image, right) - 0.9 * right.width()) <= 3);
    }

    // A loud peak, then a quiet one and nothing more (the capture sends nothing while the
    // peaks stay the same): the meter's own timer lets the mark fall back to the level on the
    // screen once its time is up.
    void holdMarkFallsWithNoNewPeaks()
    {
        meter_->show();
        QVERIFY(QTest::qWaitForWindowExposed(meter_.get()));
        offer(mono(fromDb(-6)));
        offer(mono(fromDb(-30)));
        const QRect bar = meter_->barRect(0);
        const QImage held = shot();
        const int level = filledLength(held, bar);
        QVERIFY(qAbs(level - bar.width() / 2) <= 3);
        QVERIFY(qAbs(markEnd(held, bar) - 0.9 * bar.width()) <= 3);

        now_ += MeterReading::HoldTime; // the clock is past the hold time when the timer fires
        QTRY_COMPARE_WITH_TIMEOUT(markEnd(shot(), bar), level, 10000);
        QCOMPARE(meter_->reading().hold(0), fromDb(-30));
    }

    // Paused (or not listening): the bars at zero whatever comes; the lights stay lit.
    void stoppedShowsZero()
    {
        offer(mono(1, true));
        meter_->lightDropout();
        meter_->setRunning(false);
        offer(mono(.5f));
        const QImage image = shot();
        QCOMPARE(filledLength(image, meter_->barRect(0)), 0);
        QCOMPARE(image.pixelColor(meter_->clipLightRect().center()), LevelMeter::ClipColour);
        QCOMPARE(image.pixelColor(meter_->dropoutLightRect().center()), LevelMeter::DropoutColour);
        meter_->clearLights();
        const QImage cleared = shot();
        QVERIFY(cleared.pixelColor(meter_->clipLightRect().center()) != LevelMeter::ClipColour);
        QVERIFY(cleared.pixelColor(meter_->dropoutLightRect().center()) !=
                LevelMeter::DropoutColour);
    }

    // Repainted when what it shows changes, not for the same peaks again, and never sooner
    // than a thirtieth of a second after the last peaks it took.
    void repaints()
    {
        meter_->show();
        QVERIFY(QTest::qWaitForWindowExposed(meter_.get()));
        PaintCounter counter;
        meter_->installEventFilter(&counter);
        offer(mono(.5f));
        QTRY_COMPARE(counter.paints, 1);
        offer(mono(.5f));
        QTest::qWait(50);
        QCOMPARE(counter.paints, 1);
        // Twice in the same moment: the second waits for its turn, then shows.
        offer(mono(.25f));
        now_ -= 40ms;
        mailbox_->offer(mono(.75f));
        QCoreApplication::processEvents();
        QCOMPARE(meter_->reading().level(0), .25f);
        now_ += 40ms;
        QTRY_COMPARE(meter_->reading().level(0), .75f);
    }
};

QTEST_MAIN(TestLevelMeter)
#include "tst_ui_levelmeter.moc"
