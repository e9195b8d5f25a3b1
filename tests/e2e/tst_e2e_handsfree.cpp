// Recording without a hand on the keys, in the real recorder driven over a private session
// bus, its input a sample counter fed into a private sound server: a recording timed with
// --for ends after exactly that much sound, --split cuts one without losing or repeating a
// frame, --at starts one at its time and not before, and wrong arguments record nothing.
#include "tests/harness/SoundAppTest.h"
#include "tests/harness/SoundChecks.h"
#include "tests/harness/WavTestFiles.h"

#include <QDateTime>
#include <QFile>
#include <QTest>

#include <algorithm>
#include <cmath>

namespace
{
constexpr int Deadline = 20000;
constexpr int Rate = 44100; // quality 1: 16-bit stereo
} // namespace

class TestE2eHandsFree : public SoundAppTest
{
    Q_OBJECT

    // Runs `sonvelle args` beside the recorder; its exit code and what it said on stderr.
    std::pair<int, QString> sonvelle(const QStringList& args)
    {
        QProcess process;
        process.setProcessEnvironment(app->environment());
        process.start(QStringLiteral(SONVELLE_EXECUTABLE), args);
        if (!process.waitForFinished(Deadline)) {
            process.kill();
            process.waitForFinished();
            return {-1, QStringLiteral("did not finish")};
        }
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                QString::fromLocal8Bit(process.readAllStandardError())};
    }

    void useVoiceActivation()
    {
        QVERIFY(writeSettingsFile(app->home(), "\"Quality\"=dword:00000001\n"
                                               "\"VoiceActivated\"=dword:00000001\n"
                                               "\"VoiceStartLevel\"=dword:00000028\n"
                                               "\"VoiceStopSeconds\"=dword:00000002\n"
                                               "\"PreRollSeconds\"=dword:00000001"));
    }

private slots:
    void initTestCase() { startDisplayAndBus(); }
    void init() { startSoundAndProgramOnBus(1); }
    void cleanup() { endSoundAndProgram(); }

    void recordForEndsAfterExactlyThatMuchSound()
    {
        QVERIFY(app->start());
        const auto [code, errors] = sonvelle({"--record", "--for", "3"});
        QVERIFY2(code == 0, qPrintable(errors));
        QVERIFY(waitUntil([&] { return capturing(); }, Deadline));
        const qint64 first = feeder->framesFed();
        feed(sampleCounter(), 4.0);
        QVERIFY(app->waitForCaption(QStringLiteral("Sonvelle--Sonvelle1.wav  Saved!"), Deadline));
        const WavContent wav = readWav(recording(1));
        QVERIFY(wav.valid);
        QCOMPARE(wav.frames(), 3 * Rate);
        VERIFY_COUNTER_RUN(wav.data, 2, first, 3 * Rate);
        QVERIFY(!QFile::exists(recording(2)));
    }

    void splitGoesOnInTheNextFileWithoutAGap()
    {
        QVERIFY(app->start());
        QVERIFY(sonvelle({"--record"}).first == 0);
        QVERIFY(waitUntil([&] { return capturing(); }, Deadline));
        // The split comes while sound flows in.
        const qint64 first = feeder->framesFed();
        feeder->feed(sampleCounter(), 3.0);
        QVERIFY(waitForSound(recording(1), Deadline, 0.9).valid);
        QCOMPARE(sonvelle({"--split"}).first, 0);
        QVERIFY(app->waitForCaption(QStringLiteral("Sonvelle--Sonvelle1.wav  Saved!"), Deadline));
        QVERIFY(feeder->waitUntilFed(Deadline));
        QVERIFY(waitForSound(recording(2), Deadline, 0.3).valid);
        QCOMPARE(sonvelle({"--stop"}).first, 0);
        QVERIFY(app->waitForCaption(QStringLiteral("Sonvelle--Sonvelle2.wav  Saved!"), Deadline));

        const WavContent one = readWav(recording(1));
        const WavContent two = readWav(recording(2));
        QVERIFY(one.valid && two.valid);
        QVERIFY(one.frames() > 0 && two.frames() > 0);
        // Joined, the two parts are one unbroken run of the counter.
        VERIFY_COUNTER_RUN(one.data + two.data, 2, first, one.frames() + two.frames());
    }

    void recordAtStartsAtItsTimeAndNotBefore()
    {
        QVERIFY(app->start());
        const QDateTime at = QDateTime::currentDateTime().addSecs(4);
        const QDateTime whole = at.addMSecs(-at.time().msec());
        QVERIFY(sonvelle({"--record", "--at", whole.toString(QStringLiteral("HH:mm:ss"))}).first ==
                0);
        QVERIFY(waitUntil([&] { return capturing(); }, Deadline));
        const QDateTime began = QDateTime::currentDateTime();
        QVERIFY2(began >= whole, qPrintable(began.toString(Qt::ISODateWithMs)));
        QVERIFY2(whole.msecsTo(began) <= 1000,
                 qPrintable(QStringLiteral("%1 ms late").arg(whole.msecsTo(began))));
        feed(sampleCounter(), 0.5); // a recording that caught no sound leaves no file
        QCOMPARE(sonvelle({"--stop"}).first, 0);
        QVERIFY(app->waitForCaption(QStringLiteral("Sonvelle--Sonvelle1.wav  Saved!"), Deadline));
    }

    // Voice activation, 1 s of pre-roll, stopping after 2 s of quiet: the file begins 1 s
    // before the tone and ends 2 s after it; the next file, which caught nothing, is taken
    // away at Stop.
    void voiceRecordsTheBurstWithItsPreRoll()
    {
        useVoiceActivation();
        QVERIFY(app->start());
        startRecording();
        feeder->feed(silence(), 2.0);
        feeder->feed(sineTone(440), 1.0);
        feeder->feed(silence(), 3.0);
        QVERIFY(feeder->waitUntilFed(Deadline));
        QVERIFY(app->waitForCaption(QStringLiteral("Sonvelle--Sonvelle1.wav  Saved!"), Deadline));
        QCOMPARE(sonvelle({"--stop"}).first, 0);
        QVERIFY(app->waitForCaption(QStringLiteral("Sonvelle--Sonvelle2.wav  没有录到声音，未保存"),
                                    Deadline));

        const WavContent wav = readWav(recording(1));
        QVERIFY(wav.valid);
        const QList<double> samples = firstChannel(wav.data, wav.channels, wav.bits);
        const qsizetype firstLoud =
            std::find_if(samples.begin(), samples.end(), [](double v) { return qAbs(v) > 0.05; }) -
            samples.begin();
        const double lead = double(firstLoud) / wav.rate;
        QVERIFY2(qAbs(lead - 1.0) <= 0.03, qPrintable(QStringLiteral("tone after %1 s").arg(lead)));
        const Loudness loud = loudness(wav.data, wav.channels);
        const double after = double(loud.quietAtEnd) / wav.rate;
        QVERIFY2(qAbs(after - 2.0) <= 0.1, qPrintable(QStringLiteral("%1 s after").arg(after)));
        QVERIFY(!QFile::exists(recording(2)));
    }

    // Steady quiet under the start level never starts a file.
    void voiceIgnoresSteadyQuiet()
    {
        useVoiceActivation();
        QVERIFY(app->start());
        startRecording();
        feed(sineTone(440, std::sqrt(2.0) * std::pow(10.0, -56.0 / 20)), 3.0);
        QCOMPARE(sonvelle({"--stop"}).first, 0);
        QVERIFY(app->waitForCaption(QStringLiteral("Sonvelle--Sonvelle1.wav  没有录到声音，未保存"),
                                    Deadline));
        QVERIFY(!QFile::exists(recording(1)));
        QVERIFY(!QFile::exists(recording(2)));
    }

    void wrongArgumentsRecordNothing_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("error");
        // The harness runs the program in an English terminal.
        QTest::newRow("bad duration")
            << QStringList{"--record", "--for", "1x"} << "invalid duration \"1x\" for --for";
        QTest::newRow("bad time") << QStringList{"--record", "--at", "25:00"}
                                  << "invalid time \"25:00\" for --at";
        QTest::newRow("no value") << QStringList{"--record", "--for"} << "--for needs a value";
        QTest::newRow("--at with --toggle")
            << QStringList{"--toggle", "--at", "12:00"} << "--at goes only with --record";
        QTest::newRow("--for with --stop")
            << QStringList{"--stop", "--for", "5"} << "--for goes only with --record or --toggle";
    }
    void wrongArgumentsRecordNothing()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, error);
        QVERIFY(app->start());
        const auto [code, errors] = sonvelle(args);
        QCOMPARE(code, 2);
        QVERIFY2(errors.contains(error), qPrintable(errors));
        QVERIFY(!capturing());
        QVERIFY(!QFile::exists(recording(1)));
    }
};

QTEST_GUILESS_MAIN(TestE2eHandsFree)
#include "tst_e2e_handsfree.moc"
