// The real program recording straight into the compressed formats: Record, Stop and the file
// that decodes to the tone fed; killed mid-recording, the file decodes to what came before
// the kill, and the next start closes what the kill left open (its length reads right).
#include "tests/harness/DecodedSound.h"
#include "tests/harness/FocusedClient.h"
#include "tests/harness/SoundAppTest.h"

#include <QFile>
#include <QTest>

#include <cmath>
#include <csignal>

namespace
{
constexpr int Deadline = 20000;

} // namespace

class TestE2eFormats : public SoundAppTest
{
    Q_OBJECT

    FocusedClient other;

    void startProgram()
    {
        QVERIFY(app->start());
        QVERIFY(other.start(*app));
    }
    void storeFormat(int quality, const QString& format)
    {
        QVERIFY(writeSettingsFile(app->home(),
                                  QStringLiteral("\"Quality\"=dword:%1\n\"RecordFormat\"=\"%2\"")
                                      .arg(quality, 8, 10, QLatin1Char('0'))
                                      .arg(format)
                                      .toUtf8()));
    }
    QString recording(int n, const QString& format) const
    {
        return app->programDirectory() + QStringLiteral("Sonvelle%1.%2").arg(n).arg(format);
    }

    static void table()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<int>("quality");
        QTest::newRow("FLAC High") << "flac" << 1;
        QTest::newRow("Opus Mid") << "opus" << 2;
        QTest::newRow("MP3 Low") << "mp3" << 3;
        QTest::newRow("Ogg Vorbis High") << "ogg" << 1;
    }

private slots:
    void initTestCase() { startDisplay(); }
    void init() { startSoundAndProgram(); }
    void cleanup()
    {
        other.stop();
        endSoundAndProgram();
    }

    void recordAndStop_data() { table(); }
    void recordAndStop()
    {
        QFETCH(QString, format);
        QFETCH(int, quality);
        storeFormat(quality, format);
        startProgram();
        startRecording();
        feed(sineTone(440), 1.0);
        app->key(QStringLiteral("ctrl+s"));
        QVERIFY(app->waitForCaption(QStringLiteral("Sonvelle--Sonvelle1.%1  Saved!").arg(format),
                                    Deadline));
        const DecodedSound d = decodeSound(recording(1, format));
        QVERIFY(d.opened);
        QVERIFY2(d.seconds() >= 0.98, qPrintable(QString::number(d.seconds())));
        QCOMPARE(d.declared, d.frames());
    }

    void killedRecording_data() { table(); }
    void killedRecording()
    {
        QFETCH(QString, format);
        QFETCH(int, quality);
        storeFormat(quality, format);
        startProgram();
        startRecording();
        const double seconds = 1.5;
        feed(sineTone(440), seconds);
        ::kill(pid_t(app->pid()), SIGKILL);
        app->stop();
        other.stop();

        const QString file = recording(1, format);
        const DecodedSound left = decodeSound(file);
        QVERIFY(left.opened);
        QVERIFY2(left.seconds() >= seconds - 0.5,
                 qPrintable(QStringLiteral("%1 s of %2 s").arg(left.seconds()).arg(seconds)));

        // The next start closes the file; its sound stays as it was. An MP3 states no length:
        // libsndfile reckons it from the size, right to within a frame.
        startProgram();
        const auto readsRight = [&] {
            const qint64 declared = decodeSound(file).declared;
            return declared == left.frames() ||
                   (format == QLatin1String("mp3") && qAbs(declared - left.frames()) <= 1152);
        };
        QVERIFY2(waitUntil(readsRight, Deadline),
                 qPrintable(QStringLiteral("states %1 of %2 frames")
                                .arg(decodeSound(file).declared)
                                .arg(left.frames())));
        QCOMPARE(decodeSound(file).frames(), left.frames());
    }
};

QTEST_GUILESS_MAIN(TestE2eFormats)
#include "tst_e2e_formats.moc"
