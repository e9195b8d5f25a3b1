#include "recording/WavHeader.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

Q_DECLARE_METATYPE(QualityPreset)

class TestWavHeader : public QObject
{
    Q_OBJECT

    static QByteArray header(const char* fmtTail)
    {
        // "RIFF", 36, "WAVE", "fmt ", 16, then the format fields, then "data", 0.
        QByteArray bytes("RIFF\x24\0\0\0WAVEfmt \x10\0\0\0", 20);
        bytes += QByteArray(fmtTail, 16);
        bytes += QByteArray("data\0\0\0\0", 8);
        return bytes;
    }

private slots:
    void presetBytes_data()
    {
        QTest::addColumn<QualityPreset>("preset");
        QTest::addColumn<QByteArray>("expected");
        // format tag, channels, rate, byte rate, block align, bits
        QTest::newRow("High") << HighQuality
                              << header("\x01\0\x02\0\x44\xac\0\0\x10\xb1\x02\0\x04\0\x10\0");
        QTest::newRow("Mid") << MidQuality
                             << header("\x01\0\x01\0\x22\x56\0\0\x44\xac\0\0\x02\0\x10\0");
        QTest::newRow("Low") << LowQuality
                             << header("\x01\0\x01\0\x11\x2b\0\0\x11\x2b\0\0\x01\0\x08\0");
    }

    void presetBytes()
    {
        QFETCH(QualityPreset, preset);
        QFETCH(QByteArray, expected);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.wav"));
        createwav(preset, path);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), expected);
    }

    void truncatesALongerFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("old.wav"));
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(100000, 'x'));
        old.close();
        createwav(LowQuality, path);
        QCOMPARE(QFileInfo(path).size(), qint64(WavHeaderSize));
    }

    void failureCarriesTheSystemReason()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("missing/a.wav"));
        try {
            createwav(HighQuality, path);
            QFAIL("no error raised");
        } catch (const EFileError& error) {
            const QString message = QString::fromUtf8(error.what());
            QVERIFY2(message.contains(QStringLiteral("No such file or directory")),
                     qPrintable(message));
            QVERIFY(message.contains(path));
        }
        QVERIFY(!QFile::exists(path));
    }

    void diskFullIsAnError()
    {
        QVERIFY_THROWS_EXCEPTION(EFileError, createwav(HighQuality, QStringLiteral("/dev/full")));
    }

    void checkedPresetDecidesTheHeader_data()
    {
        QTest::addColumn<bool>("high");
        QTest::addColumn<bool>("mid");
        QTest::addColumn<bool>("low");
        QTest::addColumn<int>("channels");
        QTest::addColumn<int>("rate");
        QTest::newRow("High") << true << false << false << 2 << 44100;
        QTest::newRow("Mid") << false << true << false << 1 << 22050;
        QTest::newRow("Low") << false << false << true << 1 << 11025;
    }

    void checkedPresetDecidesTheHeader()
    {
        QFETCH(bool, high);
        QFETCH(bool, mid);
        QFETCH(bool, low);
        QFETCH(int, channels);
        QFETCH(int, rate);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.wav"));
        writeCheckedPresetHeader(high, mid, low, path);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        QCOMPARE(bytes.size(), WavHeaderSize);
        QCOMPARE(qFromLittleEndian<quint16>(bytes.constData() + 22), quint16(channels));
        QCOMPARE(qFromLittleEndian<quint32>(bytes.constData() + 24), quint32(rate));
    }
};

QTEST_GUILESS_MAIN(TestWavHeader)
#include "tst_wavheader.moc"
