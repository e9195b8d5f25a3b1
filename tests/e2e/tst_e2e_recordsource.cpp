// What the real program records from, by the stored RecordSource: the system sound (what the
// default output plays), following the default output when it is switched mid-recording, and
// an input that is not there. A private X display and a private PulseAudio server whose pipe
// source (the default input) is fed a tone of its own, so sound from it would show.
#include "tests/harness/SoundAppTest.h"
#include "tests/harness/SoundChecks.h"
#include "tests/harness/WavTestFiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace
{
constexpr int Deadline = 20000;
const PcmFormat Played{44100, 2};
constexpr double InputHertz = 440; // fed to the default input, never to be recorded here

// The window's recording quality High (44100 Hz stereo 16 bit) and the given source.
QByteArray settings(const QByteArray& source)
{
    return "\"Quality\"=dword:00000001\n\"RecordSource\"=\"" + source + "\"";
}

// Of the first channel: the longest run of samples quieter than `floor`, between the first and
// the last loud one.
qsizetype longestQuiet(const QList<double>& samples, double floor = 0.05)
{
    qsizetype longest = 0;
    qsizetype run = 0;
    for (double x : trimSilence(samples, floor)) {
        run = std::abs(x) < floor ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}
} // namespace

class TestE2eRecordSource : public SoundAppTest
{
    Q_OBJECT

    QTemporaryDir dir;
    std::vector<std::unique_ptr<QProcess>> players;

    QStringList sinkInputs() const
    {
        QStringList numbers;
        for (const QString& line :
             pulse->pactl({"list", "short", "sink-inputs"}).split(u'\n', Qt::SkipEmptyParts))
            numbers << line.section(u'\t', 0, 0);
        return numbers;
    }

    // paplay playing a tone for a minute, to the default output, or kept on the named sink:
    // moved there by hand, which the server remembers, so a change of the default output
    // leaves it there, unless the sink was the default output at the time.
    void play(double hertz, const QString& sink = {})
    {
        const QString file = dir.filePath(QStringLiteral("tone%1.wav").arg(hertz));
        QVERIFY(writeFile(file, pcmWav(quint16(Played.channels), quint32(Played.rate),
                                       sineTone(hertz)(Played, 0, 60 * Played.rate))));
        const QStringList before = sinkInputs();
        auto player = std::make_unique<QProcess>();
        player->setProcessEnvironment(pulse->environment());
        player->start(QStringLiteral("paplay"), {file});
        QVERIFY(player->waitForStarted(5000));
        players.push_back(std::move(player));
        QString input;
        QVERIFY(waitUntil(
            [&] {
                for (const QString& number : sinkInputs())
                    if (!before.contains(number))
                        input = number;
                return !input.isEmpty();
            },
            Deadline));
        if (!sink.isEmpty())
            QVERIFY(!pulse->pactl({"move-sink-input", input, sink}).isNull());
    }

    // The program's one recording stream: its number and the source it records from.
    QPair<QString, QString> recordingStream() const
    {
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("Source Output #(\\d+).*?\\n\\s*Source: (\\d+)"),
                               QRegularExpression::DotMatchesEverythingOption)
                .match(pulse->recordingStreams());
        return m.hasMatch() ? qMakePair(m.captured(1), m.captured(2)) : QPair<QString, QString>();
    }
    QString monitorIndexOf(const QString& sink) const
    {
        for (const QString& line : pulse->pactl({"list", "short", "sources"}).split(u'\n'))
            if (line.section(u'\t', 1, 1) == sink + QStringLiteral(".monitor"))
                return line.section(u'\t', 0, 0);
        return {};
    }

    WavContent stopAndRead()
    {
        app->key(QStringLiteral("ctrl+s"));
        if (!app->waitForCaption(QStringLiteral("Sonvelle--Sonvelle1.wav  Saved!")))
            return {};
        return readWav(recording(1));
    }

private slots:
    void initTestCase() { startDisplay(); }
    void init()
    {
        startSoundAndProgram();
        feeder->feed(sineTone(InputHertz), 60);
    }
    void cleanup()
    {
        for (const auto& player : players) {
            player->kill();
            player->waitForFinished(5000);
        }
        players.clear();
        endSoundAndProgram();
    }

    void systemSoundIsWhatTheOutputPlays()
    {
        QVERIFY(writeSettingsFile(app->home(), settings("system")));
        play(660);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(app->start());
        startRecording();
        QVERIFY(waitForSound(recording(1), Deadline, 2.0).seconds() >= 2.0);
        const WavContent wav = stopAndRead();
        QVERIFY(wav.valid);
        const QList<double> samples = trimSilence(firstChannel(wav.data, 2, 16));
        QVERIFY2(samples.size() > Played.rate, qPrintable(QString::number(samples.size())));
        const double hertz = toneFrequency(samples, int(wav.rate));
        QVERIFY2(std::abs(hertz - 660) < 660 * 0.02, qPrintable(QString::number(hertz)));
        const double tone = powerAt(samples, int(wav.rate), 660);
        const double input = powerAt(samples, int(wav.rate), InputHertz);
        // PipeWire's graph runs at 48 kHz: its resampling leaves a residue near -40 dB.
        const double apart = pulse->isPipeWire() ? 1e-3 : 1e-4;
        QVERIFY2(input < tone * apart, qPrintable(QStringLiteral("%1 vs %2").arg(input).arg(tone)));
    }

    // Speakers to headphones mid-recording: the same stream goes on, now from the new
    // output's monitor, with no quiet gap in the file.
    void systemSoundFollowsTheDefaultOutput()
    {
        if (pulse->isPipeWire())
            QSKIP("PipeWire's session manager moves a player kept on a sink by hand along with "
                  "the default output, so the two outputs' tones cannot be told apart here");
        QVERIFY(
            !pulse->pactl({"load-module", "module-null-sink", "sink_name=sonvelle_out2"}).isNull());
        QVERIFY(!pulse->pactl({"set-default-sink", "sonvelle_out2"}).isNull());
        play(550, QStringLiteral("sonvelle_out"));
        QVERIFY(!pulse->pactl({"set-default-sink", "sonvelle_out"}).isNull());
        play(660, QStringLiteral("sonvelle_out2"));
        if (QTest::currentTestFailed())
            return;
        QVERIFY(writeSettingsFile(app->home(), settings("system")));
        QVERIFY(app->start());
        startRecording();
        const QPair<QString, QString> before = recordingStream();
        QCOMPARE(before.second, monitorIndexOf(QStringLiteral("sonvelle_out")));
        QVERIFY(waitForSound(recording(1), Deadline, 1.5).seconds() >= 1.5);
        QElapsedTimer sinceSwitch;
        sinceSwitch.start();
        QVERIFY(!pulse->pactl({"set-default-sink", "sonvelle_out2"}).isNull());
        QVERIFY(waitUntil(
            [&] {
                return recordingStream().second == monitorIndexOf(QStringLiteral("sonvelle_out2"));
            },
            Deadline));
        QCOMPARE(recordingStream().first, before.first); // moved, not opened again
        const double wanted = 1.5 + sinceSwitch.elapsed() / 1000.0 + 1.5;
        QVERIFY(waitForSound(recording(1), Deadline, wanted).seconds() >= wanted);
        const WavContent wav = stopAndRead();
        QVERIFY(wav.valid);

        const QList<double> samples = firstChannel(wav.data, 2, 16);
        const qsizetype second = wav.rate;
        const QList<double> first = samples.mid(second / 4, second);
        const QList<double> last = samples.mid(samples.size() - second - second / 4, second);
        QVERIFY(powerAt(first, int(wav.rate), 550) > 100 * powerAt(first, int(wav.rate), 660));
        QVERIFY(powerAt(last, int(wav.rate), 660) > 100 * powerAt(last, int(wav.rate), 550));
        QVERIFY(powerAt(samples, int(wav.rate), InputHertz) <
                1e-4 * powerAt(samples, int(wav.rate), 550));
        // PipeWire moves a stream between two cycles of its graph: up to one cycle (1024
        // frames at 48 kHz) may be quiet.
        const qsizetype quiet = longestQuiet(samples);
        const qsizetype allowed = pulse->isPipeWire() ? wav.rate / 40 : wav.rate / 100;
        QVERIFY2(quiet < allowed, qPrintable(QStringLiteral("%1 quiet samples").arg(quiet)));
    }

    void missingInputGivesTheRecordError_data()
    {
        QTest::addColumn<QByteArray>("source");
        QTest::newRow("no such input") << QByteArray("alsa_input.unplugged");
        QTest::newRow("an output's monitor") << QByteArray("sonvelle_out.monitor");
        // The settings file's \0 is a NUL: the server would read the name only up to it.
        QTest::newRow("a real input's name, then a NUL") << QByteArray("sonvelle_in\\0evil");
    }

    // Record's error box, no recording stream, and no file left to grow.
    void missingInputGivesTheRecordError()
    {
        QFETCH(QByteArray, source);
        QVERIFY(writeSettingsFile(app->home(), settings(source)));
        QVERIFY(app->start());
        app->key(QStringLiteral("ctrl+r"));
        QVERIFY(waitUntil(
            [&] {
                return !app->xdotool({"search", "--onlyvisible", "--name", "^Error$"}).isEmpty();
            },
            Deadline));
        QVERIFY(waitUntil([&] { return !QFile::exists(recording(1)); }, Deadline));
        QVERIFY(pulse->recordingStreams().trimmed().isEmpty());
        QCOMPARE(QDir(app->programDirectory()).entryList({QStringLiteral("*.wav")}), QStringList());
        QVERIFY(app->running());
    }
};

QTEST_GUILESS_MAIN(TestE2eRecordSource)
#include "tst_e2e_recordsource.moc"
