/*
 * Checks conversion between a packed 32-bit volume word and a 0–255 slider level. The word holds
 * the left channel in its low 16 bits and the right in its high 16 bits. The level is the left
 * channel's high byte, and writing a level puts level × 256 in both halves, clamping levels
 * outside the range to 0 or 255.
 */
#include "ui/volume/VolumeLevel.h"

#include <QTest>

class TestVolumeLevel : public QObject
{
    Q_OBJECT
private slots:
    void levelOfWord_data();
    void levelOfWord();
    void wordOfLevel_data();
    void wordOfLevel();
};

void TestVolumeLevel::levelOfWord_data()
{
    QTest::addColumn<quint32>("word");
    QTest::addColumn<int>("level");
    QTest::newRow("both full") << 0xFFFFFFFFu << 255;
    QTest::newRow("both silent") << 0u << 0;
    // The low byte 100 in the left half is dropped, leaving 18.
    QTest::newRow("left high byte 18, right full") << (0xFFFFu << 16 | (18 * 256 + 100)) << 18;
    QTest::newRow("left below 256") << (0xFFFFu << 16 | 0xFFu) << 0;
    QTest::newRow("right alone counts for nothing") << 0xFFFF0000u << 0;
    QTest::newRow("left alone is enough") << 0x0000FFFFu << 255;
    QTest::newRow("written level 100") << 0x64006400u << 100;
}

void TestVolumeLevel::levelOfWord()
{
    QFETCH(quint32, word);
    QFETCH(int, level);
    QCOMPARE(sliderLevelOfVolumeWord(word), level);
}

void TestVolumeLevel::wordOfLevel_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<quint32>("word");
    QTest::newRow("silent") << 0 << 0u;
    QTest::newRow("100: both channels 100 x 256") << 100 << 0x64006400u;
    QTest::newRow("255: both channels 255 x 256") << 255 << 0xFF00FF00u;
    QTest::newRow("above the range") << 300 << 0xFF00FF00u;
    QTest::newRow("below the range") << -5 << 0u;
}

void TestVolumeLevel::wordOfLevel()
{
    QFETCH(int, level);
    QFETCH(quint32, word);
    QCOMPARE(volumeWordOfSliderLevel(level), word);
}

QTEST_APPLESS_MAIN(TestVolumeLevel)
#include "tst_volume_level.moc"
