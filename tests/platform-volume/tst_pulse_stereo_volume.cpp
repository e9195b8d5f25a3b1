/*
 * Checks the pure conversions, with no server running: between 16-bit levels and PulseAudio's
 * volume scale, and between stereo levels and a channel volume laid out by a channel map.
 * channelMap and channelVolume build the PulseAudio structures from text and lists. valuesOf turns
 * a result back into a list. Data rows cover the ends of the scale, swapped channel orders, mono,
 * 5.1 and maps the conversions must refuse.
 */
#include "platform/sound/PulseStereoVolume.h"

#include <QTest>

Q_DECLARE_METATYPE(StereoLevels)

namespace
{

pa_channel_map channelMap(const char* text)
{
    pa_channel_map map;
    // Text that does not parse leaves a map of zero channels, which the "no channels" row uses to
    // test refusal.
    if (!pa_channel_map_parse(&map, text))
        pa_channel_map_init(&map); // invalid: zero channels
    return map;
}

pa_cvolume channelVolume(const QList<pa_volume_t>& values)
{
    pa_cvolume volume;
    pa_cvolume_init(&volume);
    // The channel count comes from the list; the values past it stay as pa_cvolume_init left them.
    volume.channels = quint8(values.size());
    for (int i = 0; i < values.size(); ++i)
        volume.values[i] = values[i];
    return volume;
}

QList<pa_volume_t> valuesOf(const pa_cvolume& volume)
{
    // Copies only the used channels, so comparisons ignore the unused tail of the array.
    return {volume.values, volume.values + volume.channels};
}

constexpr pa_volume_t norm = PA_VOLUME_NORM;

} // namespace

class TestPulseStereoVolume : public QObject
{
    Q_OBJECT
private slots:
    void everyLevelSurvivesTheServerScale();
    void scaleEnds_data();
    void scaleEnds();
    void readsLevels_data();
    void readsLevels();
    void writesLevels_data();
    void writesLevels();
};

void TestPulseStereoVolume::everyLevelSurvivesTheServerScale()
{
    pa_volume_t previous = 0;
    // All 65536 levels: each must survive the trip to a server volume and back, and volumes must
    // strictly rise, so no two levels share one.
    for (quint32 level = 0; level <= 0xFFFF; ++level) {
        const pa_volume_t volume = serverVolumeOfLevel(quint16(level));
        QCOMPARE(levelOfServerVolume(volume), quint16(level));
        QVERIFY(level == 0 || volume > previous);
        previous = volume;
    }
}

void TestPulseStereoVolume::scaleEnds_data()
{
    QTest::addColumn<pa_volume_t>("volume");
    QTest::addColumn<quint16>("level");
    QTest::newRow("silence") << pa_volume_t(PA_VOLUME_MUTED) << quint16(0);
    QTest::newRow("100 %") << norm << quint16(0xFFFF);
    QTest::newRow("50 %") << norm / 2 << quint16(0x8000);
    // Any volume above PA_VOLUME_NORM is clamped to the full level rather than wrapping.
    QTest::newRow("above 100 % reads as full") << norm * 2 << quint16(0xFFFF);
    QTest::newRow("server maximum") << pa_volume_t(PA_VOLUME_MAX) << quint16(0xFFFF);
}

void TestPulseStereoVolume::scaleEnds()
{
    QFETCH(pa_volume_t, volume);
    QFETCH(quint16, level);
    QCOMPARE(levelOfServerVolume(volume), level);
}

void TestPulseStereoVolume::readsLevels_data()
{
    QTest::addColumn<QString>("map");
    QTest::addColumn<QList<pa_volume_t>>("volumes");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<StereoLevels>("levels");

    QTest::newRow("stereo") << "front-left,front-right" << QList<pa_volume_t>{norm / 2, norm}
                            << true << StereoLevels{0x8000, 0xFFFF};
    // The map says the first value is the right channel: right norm/2 reads 0x8000 and left 0
    // reads 0.
    QTest::newRow("right first") << "front-right,front-left" << QList<pa_volume_t>{norm / 2, 0}
                                 << true << StereoLevels{0, 0x8000};
    QTest::newRow("mono on both sides")
        << "mono" << QList<pa_volume_t>{norm / 2} << true << StereoLevels{0x8000, 0x8000};
    // Left side is front-left 0 and rear-left norm/2, giving 0x8000; right side is front-right
    // norm/4 and rear-right 0, giving 0x4000. Centre and lfe at full count for neither side.
    QTest::newRow("5.1: loudest of each side")
        << "front-left,front-right,front-center,lfe,rear-left,rear-right"
        << QList<pa_volume_t>{0, norm / 4, norm, norm, norm / 2, 0} << true
        << StereoLevels{0x8000, 0x4000};
    // Both rows must yield no levels; their levels column goes unused.
    QTest::newRow("channel count differs from map")
        << "front-left,front-right" << QList<pa_volume_t>{norm} << false << StereoLevels{};
    QTest::newRow("no channels") << "" << QList<pa_volume_t>{} << false << StereoLevels{};
}

void TestPulseStereoVolume::readsLevels()
{
    QFETCH(QString, map);
    QFETCH(QList<pa_volume_t>, volumes);
    QFETCH(bool, readable);
    QFETCH(StereoLevels, levels);

    const std::optional<StereoLevels> read =
        stereoLevelsOf(channelVolume(volumes), channelMap(map.toLatin1().constData()));
    QCOMPARE(read.has_value(), readable);
    if (readable)
        QCOMPARE(*read, levels);
}

// Every row writes left 100 %, right silent.
void TestPulseStereoVolume::writesLevels_data()
{
    QTest::addColumn<QString>("map");
    QTest::addColumn<QList<pa_volume_t>>("volumes");

    QTest::newRow("stereo") << "front-left,front-right" << QList<pa_volume_t>{norm, 0};
    QTest::newRow("right first") << "front-right,front-left" << QList<pa_volume_t>{0, norm};
    QTest::newRow("mono takes the left level") << "mono" << QList<pa_volume_t>{norm};
    // Both left channels get the full level, both right ones 0, and centre and lfe follow the left
    // level.
    QTest::newRow("5.1: sides by side, the rest left")
        << "front-left,front-right,front-center,lfe,rear-left,rear-right"
        << QList<pa_volume_t>{norm, 0, norm, norm, norm, 0};
}

void TestPulseStereoVolume::writesLevels()
{
    QFETCH(QString, map);
    QFETCH(QList<pa_volume_t>, volumes);

    const std::optional<pa_cvolume> written =
        channelVolumeOf({0xFFFF, 0}, channelMap(map.toLatin1().constData()));
    QVERIFY(written.has_value());
    QCOMPARE(valuesOf(*written), volumes);
}

QTEST_APPLESS_MAIN(TestPulseStereoVolume)
#include "tst_pulse_stereo_volume.moc"
