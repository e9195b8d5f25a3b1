/*
 * Tests the output-volume controls against a sound server that the test starts and points the
 * process environment at. Each case builds a slider and bar wired as the main window wires them,
 * then drives the slider by keys, the mouse or setValue. It waits until volumeBusy turns false,
 * then compares the slider, the bar and the sink's per-channel volumes read back as 16-bit levels.
 * init puts both channels back to full before every case, so no case sees another's volume. Other
 * cases cover a missing server, a frozen server, how often the change handler runs, and following
 * a volume set by another mixer.
 */
#include "SinkVolume.h"
#include "platform/sound/PulseStereoVolume.h"
#include "ui/volume/OutputVolume.h"

#include <QElapsedTimer>
#include <QProgressBar>
#include <QSlider>
#include <QStyleOptionSlider>
#include <QTest>

#include <csignal>

using namespace OutputVolume;

namespace
{

using Levels = QList<quint16>;

// A slider whose handle the test can find.
class VolumeSlider : public QSlider
{
public:
    VolumeSlider() : QSlider(Qt::Horizontal) {}
    // Asks the current style for the handle's sub-control rectangle, built from the slider's own
    // style options, so clicks and drags land on the handle whatever the style or widget size.
    QPoint handleCentre() const
    {
        QStyleOptionSlider option;
        initStyleOption(&option);
        return style()
            ->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this)
            .center();
    }
};

// The slider and bar of the volume frame, wired the way the main window wires them.
struct VolumeControls {
    VolumeSlider slider;
    QProgressBar bar;

    VolumeControls()
    {
        setUpVolumeControls(&slider, &bar);
        // Every change the slider reports runs TBWavOutChange on this slider and bar; the bar
        // checks in each test rely on this handler keeping the bar equal to the slider.
        onEverySliderChange(&slider, &slider, [this] { TBWavOutChange(&slider, &bar); });
    }
};

// Ways of driving a slider, shared by the data-driven cases; Q_DECLARE_METATYPE below is what lets
// Action be a QTest data column.
enum class Action { KeyPageUp, KeyEnd, KeyHome, SetValue150, SetValue100, PressHandle, Drag };

void perform(Action action, VolumeSlider& slider)
{
    switch (action) {
    case Action::KeyPageUp:
        QTest::keyClick(&slider, Qt::Key_PageUp);
        break;
    case Action::KeyEnd:
        QTest::keyClick(&slider, Qt::Key_End);
        break;
    case Action::KeyHome:
        QTest::keyClick(&slider, Qt::Key_Home);
        break;
    case Action::SetValue150:
        slider.setValue(150);
        break;
    case Action::SetValue100:
        slider.setValue(100);
        break;
    case Action::PressHandle:
        QTest::mouseClick(&slider, Qt::LeftButton, {}, slider.handleCentre());
        break;
    case Action::Drag: {
        const QPoint from = slider.handleCentre();
        QTest::mousePress(&slider, Qt::LeftButton, {}, from);
        // The move of 60 pixels and the release each report a change, which is why the drag row
        // expects two handler runs.
        QTest::mouseMove(&slider, from + QPoint(60, 0));
        QTest::mouseRelease(&slider, Qt::LeftButton, {}, from + QPoint(60, 0));
        break;
    }
    }
}

} // namespace

Q_DECLARE_METATYPE(Action)

class TestOutputVolume : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void startUpTakesTheLeftChannel_data();
    void startUpTakesTheLeftChannel();
    void movingTheSliderSetsBothChannels_data();
    void movingTheSliderSetsBothChannels();
    void actionThatKeepsThePositionWritesAgain();
    void withoutServerNothingBreaks();
    void stuckServerNeverHoldsTheSlider();
    void everyChangeReportRunsTheHandlerOnce_data();
    void everyChangeReportRunsTheHandlerOnce();
    void followsTheOutputChangedElsewhere_data();
    void followsTheOutputChangedElsewhere();

private:
    Levels sinkLevels() const;
    PulseServer server_;
};

// Converts each channel's server volume to the 16-bit level scale, so results compare directly
// with slider level × 256.
Levels TestOutputVolume::sinkLevels() const
{
    Levels levels;
    for (quint32 volume : sinkVolume(server_))
        levels << levelOfServerVolume(volume);
    return levels;
}

void TestOutputVolume::initTestCase()
{
    QString error;
    QVERIFY2(server_.start(&error), qPrintable(error));
    server_.applyToProcessEnvironment();
}

void TestOutputVolume::init()
{
    // The missing-server case relies on this reset when it expects both channels still at 0xFFFF.
    QVERIFY(setSinkVolume(server_, {PA_VOLUME_NORM, PA_VOLUME_NORM}));
}

void TestOutputVolume::startUpTakesTheLeftChannel_data()
{
    // The sink's volumes before, on the server's scale: PA_VOLUME_NORM (0x10000) is level
    // 0xFFFF, and levels map to it linearly.
    QTest::addColumn<QList<quint32>>("before");
    QTest::addColumn<int>("level");
    QTest::addColumn<Levels>("after");

    QTest::newRow("both full") << QList<quint32>{0x10000, 0x10000} << 255
                               << Levels{255 * 256, 255 * 256};
    // 0x1264 maps to a level whose high byte is 0x12, i.e. 18; start-up then writes 18 × 256 to
    // both channels, dropping the right channel's full volume.
    QTest::newRow("left high byte 18, right full")
        << QList<quint32>{0x1264, 0x10000} << 18 << Levels{18 * 256, 18 * 256};
    // A left volume this small maps below 256, so its high byte and the slider level are 0, and
    // the expected sink levels show nothing was written back.
    QTest::newRow("left below 256: sink untouched")
        << QList<quint32>{200, 0x10000} << 0 << Levels{200, 0xFFFF};
}

void TestOutputVolume::startUpTakesTheLeftChannel()
{
    QFETCH(QList<quint32>, before);
    QFETCH(int, level);
    QFETCH(Levels, after);

    QVERIFY(setSinkVolume(server_, before));
    VolumeControls controls;
    GetCurrentPlayVolume(&controls.slider);
    // The read finishes later than the call returns, so the checks wait under QTRY_VERIFY until
    // volumeBusy turns false.
    QTRY_VERIFY(!volumeBusy(&controls.slider));

    QCOMPARE(controls.slider.value(), level);
    QCOMPARE(controls.bar.value(), level);
    QCOMPARE(sinkLevels(), after);
}

void TestOutputVolume::movingTheSliderSetsBothChannels_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<Action>("action");
    QTest::addColumn<int>("level");

    QTest::newRow("program sets 150") << 0 << Action::SetValue150 << 150;
    // From 75, one page step up reaching 100 implies a page step of 25.
    QTest::newRow("page up to 100") << 75 << Action::KeyPageUp << 100;
    QTest::newRow("end key") << 75 << Action::KeyEnd << 255;
}

void TestOutputVolume::movingTheSliderSetsBothChannels()
{
    QFETCH(int, start);
    QFETCH(Action, action);
    QFETCH(int, level);

    VolumeControls controls;
    controls.slider.setValue(start);
    perform(action, controls.slider);
    QTRY_VERIFY(!volumeBusy(&controls.slider));

    QCOMPARE(controls.slider.value(), level);
    QCOMPARE(controls.bar.value(), level);
    // The slider level is the high byte of the level written, and both channels get the same
    // value.
    QCOMPARE(sinkLevels(), (Levels{quint16(level * 256), quint16(level * 256)}));
}

void TestOutputVolume::actionThatKeepsThePositionWritesAgain()
{
    VolumeControls controls;
    controls.slider.setValue(255);
    // The sink is changed underneath a slider already at 255; End then leaves the slider where it
    // is, yet both channels must be written back to full.
    QVERIFY(setSinkVolume(server_, {PA_VOLUME_NORM / 2, PA_VOLUME_NORM / 4}));

    perform(Action::KeyEnd, controls.slider);
    QTRY_VERIFY(!volumeBusy(&controls.slider));

    QCOMPARE(sinkLevels(), (Levels{255 * 256, 255 * 256}));
}

void TestOutputVolume::withoutServerNothingBreaks()
{
    const QByteArray address = qgetenv("PULSE_SERVER");
    // A socket path that cannot exist makes every connection fail; the old address is restored
    // before the checks, because a failing QCOMPARE returns early and would leave the environment
    // pointing nowhere.
    qputenv("PULSE_SERVER", "unix:/nonexistent/sonvelle-test/native");
    QElapsedTimer clock;
    clock.start();

    VolumeControls controls;
    GetCurrentPlayVolume(&controls.slider);
    QTRY_VERIFY(!volumeBusy(&controls.slider));
    const int levelAtStart = controls.slider.value();
    controls.slider.setValue(100);
    QTRY_VERIFY(!volumeBusy(&controls.slider));
    const qint64 elapsed = clock.elapsed();
    qputenv("PULSE_SERVER", address);

    // With no server the level starts at 0 and the bar still follows the slider. Both waits must
    // finish within 1.5 s. The real sink keeps the full volume init set.
    QCOMPARE(levelAtStart, 0);
    QCOMPARE(controls.bar.value(), 100);
    QVERIFY2(elapsed < 1500, qPrintable(QString::number(elapsed)));
    QCOMPARE(sinkLevels(), (Levels{0xFFFF, 0xFFFF}));
}

// A server that takes connections and never answers: dragging the slider across its range
// costs the window nothing, and the last level reaches the output once the server is back.
void TestOutputVolume::stuckServerNeverHoldsTheSlider()
{
    VolumeControls controls;
    // SIGSTOP freezes the server process, so it holds its connections but never answers; SIGCONT
    // resumes it before any check can return early.
    QVERIFY(::kill(pid_t(server_.pid()), SIGSTOP) == 0);
    QElapsedTimer clock;
    clock.start();
    // Levels 0, 10, …, 250: 26 setValue calls, all of which must return within 500 ms while the
    // server is frozen.
    for (int level = 0; level <= 250; level += 10)
        controls.slider.setValue(level);
    const qint64 elapsed = clock.elapsed();
    QVERIFY(::kill(pid_t(server_.pid()), SIGCONT) == 0);

    QVERIFY2(elapsed < 500, qPrintable(QString::number(elapsed)));
    QCOMPARE(controls.bar.value(), 250);
    QTRY_VERIFY_WITH_TIMEOUT(!volumeBusy(&controls.slider), 10000);
    QCOMPARE(sinkLevels(), (Levels{250 * 256, 250 * 256}));
}

void TestOutputVolume::everyChangeReportRunsTheHandlerOnce_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<Action>("action");
    QTest::addColumn<int>("calls");

    QTest::newRow("key that moves") << 100 << Action::KeyPageUp << 1;
    QTest::newRow("key at the top end") << 255 << Action::KeyEnd << 1;
    QTest::newRow("key at the bottom end") << 0 << Action::KeyHome << 1;
    QTest::newRow("program sets a new value") << 100 << Action::SetValue150 << 1;
    // Setting the value the slider already has reports no change, so the handler never runs.
    QTest::newRow("program sets the same value") << 100 << Action::SetValue100 << 0;
    QTest::newRow("click on the handle") << 100 << Action::PressHandle << 1;
    QTest::newRow("drag: one move, then the release") << 100 << Action::Drag << 2;
}

void TestOutputVolume::everyChangeReportRunsTheHandlerOnce()
{
    QFETCH(int, start);
    QFETCH(Action, action);
    QFETCH(int, calls);

    // A bare slider, not wired by setUpVolumeControls, so only the counting handler runs; it is
    // shown and exposed so that mouse actions hit a laid-out handle.
    VolumeSlider slider;
    slider.setRange(0, maximumLevel);
    slider.setPageStep(pageStep);
    slider.resize(300, 30);
    slider.setValue(start);
    slider.show();
    QVERIFY(QTest::qWaitForWindowExposed(&slider));
    int handled = 0;
    onEverySliderChange(&slider, &slider, [&handled] { ++handled; });

    perform(action, slider);

    QCOMPARE(handled, calls);
}

void TestOutputVolume::followsTheOutputChangedElsewhere_data()
{
    // What another mixer sets (pactl set-sink-volume), on the server's scale.
    QTest::addColumn<QList<quint32>>("set");
    QTest::newRow("both 30 %") << QList<quint32>{0x4CCD, 0x4CCD};
    QTest::newRow("left 50 %, right 20 %") << QList<quint32>{0x8000, 0x3333};
    QTest::newRow("silent") << QList<quint32>{0, 0};
}

// The slider shows a volume set elsewhere, and writes nothing back: the output keeps what the
// other mixer set, balance included.
void TestOutputVolume::followsTheOutputChangedElsewhere()
{
    QFETCH(QList<quint32>, set);
    VolumeControls controls;
    GetCurrentPlayVolume(&controls.slider);
    // Starts following the sink, so changes made by other programs move the slider.
    followPlayVolume(&controls.slider);
    QTRY_VERIFY(!volumeBusy(&controls.slider));
    QCOMPARE(controls.slider.value(), 255);

    QVERIFY(setSinkVolume(server_, set));
    // The expected level is the left channel's high byte: 0x4CCD maps to a level near 0x4CCC,
    // giving 0x4C = 76.
    const int level = levelOfServerVolume(set[0]) >> 8;
    QTRY_COMPARE(controls.slider.value(), level);
    QCOMPARE(controls.bar.value(), level);
    QVERIFY(!volumeBusy(&controls.slider)); // a write back would be on its way now
    // The sink must hold exactly what was set, right channel included, so showing the level wrote
    // nothing back.
    QCOMPARE(sinkVolume(server_), set);

    // The user's own level still goes to the output, and is not taken back by its echo.
    QTest::keyClick(&controls.slider, Qt::Key_End);
    QTRY_VERIFY(!volumeBusy(&controls.slider));
    // Polled, because the write reaches the server later; the slider then stays at 255, so the
    // echo of its own write did not move it.
    QTRY_COMPARE(sinkLevels(), (Levels{255 * 256, 255 * 256}));
    QCOMPARE(controls.slider.value(), 255);
}

QTEST_MAIN(TestOutputVolume)
#include "tst_output_volume.moc"
