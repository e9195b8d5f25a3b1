// The capture's seam: every block captured passes the further sinks as it goes to the file,
// and the file's data goes to the disk while the recording runs, not only at its end.
#include "platform/sound/CaptureWorker.h"
#include "recording/WavHeader.h"
#include "tests/harness/PulseServer.h"
#include "tests/harness/SoundChecks.h"
#include "tests/harness/WavTestFiles.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace
{
constexpr int Deadline = 20000;

// Every data sync of the program's files passes here (the libraries are linked into this
// test): which file it was, and when.
struct DataSync {
    dev_t device;
    ino_t inode;
    qint64 atMs;
};
QMutex syncsMutex;
QList<DataSync> syncsSeen;
QElapsedTimer sinceStart;

// The moments (ms of sinceStart) at which the file at path had its data synced.
QList<qint64> dataSyncsOf(const QString& path)
{
    struct stat st {
    };
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    QMutexLocker lock(&syncsMutex);
    QList<qint64> at;
    for (const DataSync& s : syncsSeen)
        if (s.device == st.st_dev && s.inode == st.st_ino)
            at << s.atMs;
    return at;
}

// Keeps what passes; can be told to fail.
class RecordingSink : public CaptureSink
{
public:
    QByteArray taken;
    int syncs = 0;
    bool failing = false;

    bool write(const char* data, qsizetype bytes) override
    {
        if (failing)
            return false;
        taken.append(data, bytes);
        return true;
    }
    bool sync() override
    {
        ++syncs;
        return true;
    }
    QString errorString() const override { return QStringLiteral("told to fail"); }
};
} // namespace

extern "C" int fdatasync(int fd)
{
    struct stat st {
    };
    if (::fstat(fd, &st) == 0) {
        QMutexLocker lock(&syncsMutex);
        syncsSeen << DataSync{st.st_dev, st.st_ino, sinceStart.elapsed()};
    }
    return int(::syscall(SYS_fdatasync, fd));
}

class TestCapturePipeline : public QObject
{
    Q_OBJECT

    PulseServer pulse;
    std::unique_ptr<PcmFeeder> feeder;
    QTemporaryDir dir;

private slots:
    void initTestCase()
    {
        sinceStart.start();
        QString error;
        QVERIFY2(pulse.start(&error), qPrintable(error));
        pulse.applyToProcessEnvironment();
        feeder = std::make_unique<PcmFeeder>(pulse.fifoPath(), pulse.sourceFormat());
    }

    void sinksSeeWhatTheFileGetsAndAreSynced()
    {
        const QString path = dir.filePath(QStringLiteral("tap.wav"));
        createwav(HighQuality, path);
        CaptureWorker worker(std::make_unique<WavAppender>(path));
        auto tap = std::make_shared<RecordingSink>();
        auto failing = std::make_shared<RecordingSink>();
        failing->failing = true;
        worker.addSink(tap);
        worker.addSink(failing);
        QCOMPARE(worker.start(), QString());
        const qint64 started = sinceStart.elapsed();

        // A recording of several sync intervals, at real time; the worker's timers run
        // meanwhile.
        const qint64 before = feeder->framesFed();
        feeder->feed(sampleCounter(), 4.5);
        QTRY_VERIFY_WITH_TIMEOUT(feeder->waitUntilFed(0), Deadline);
        const qint64 fed = feeder->framesFed() - before;
        QTRY_VERIFY_WITH_TIMEOUT(readWav(path).frames() >= fed, Deadline);
        const qint64 ended = sinceStart.elapsed();
        const QList<qint64> whileRecording = dataSyncsOf(path);
        QCOMPARE(worker.finish(), QString());

        // The file's own data went to the disk while it was recorded, never more than 2 s
        // apart, from the start to the end, without a Save.
        QList<qint64> moments{started};
        moments << whileRecording << ended;
        QString gaps;
        qint64 longest = 0;
        for (qsizetype i = 1; i < moments.size(); ++i) {
            gaps += QString::number(moments[i] - moments[i - 1]) + QLatin1Char(' ');
            longest = qMax(longest, moments[i] - moments[i - 1]);
        }
        const QString seen = QStringLiteral("ms between the start, each data sync of the file "
                                            "and the end: ") +
                             gaps;
        qInfo("%s", qPrintable(seen));
        QVERIFY2(whileRecording.size() >= 2, qPrintable(seen));
        QVERIFY2(longest <= 2000, qPrintable(seen));
        QVERIFY(tap->syncs >= 1); // the further sinks are synced with it

        const WavContent wav = readWav(path);
        QCOMPARE(qint64(wav.frames()), fed);
        QCOMPARE(counterBreaks(wav.data, 2), 0);
        QCOMPARE(tap->taken, wav.data);
        QCOMPARE(failing->syncs, 0); // let go at its first failure
    }

    // "mic+system": the sinks get the mix of the input and what the output plays, as the
    // file does.
    void sinksSeeTheMixOfInputAndSystemSound()
    {
        const QString path = dir.filePath(QStringLiteral("mix.wav"));
        createwav(HighQuality, path);
        CaptureWorker worker(std::make_unique<WavAppender>(path),
                             RecordSource{RecordSource::Kind::MicAndSystem, {}});
        auto tap = std::make_shared<RecordingSink>();
        worker.addSink(tap);
        QCOMPARE(worker.start(), QString());

        const QString played = dir.filePath(QStringLiteral("played.wav"));
        const PcmFormat format{44100, 2};
        QVERIFY(writeFile(played, pcmWav(2, 44100, sineTone(660, 0.4)(format, 0, 3 * 44100))));
        QProcess paplay;
        paplay.start(QStringLiteral("paplay"), {played});
        QVERIFY(paplay.waitForStarted(5000));
        QTRY_VERIFY_WITH_TIMEOUT(!tap->taken.isEmpty(), Deadline); // the output's sound runs
        feeder->feed(sineTone(440, 0.4), 1.0);
        QVERIFY(feeder->waitUntilFed(Deadline));
        QVERIFY(paplay.waitForFinished(Deadline));
        QCOMPARE(worker.finish(), QString());

        const WavContent wav = readWav(path);
        QCOMPARE(tap->taken, wav.data);
        const QList<double> samples = firstChannel(wav.data, 2, 16);
        int both = 0; // quarter seconds with both tones at full strength
        for (qsizetype at = 0; at + 44100 / 4 <= samples.size(); at += 44100 / 4) {
            const QList<double> quarter = samples.mid(at, 44100 / 4);
            both += powerAt(quarter, 44100, 440) > 0.03 && powerAt(quarter, 44100, 660) > 0.03;
        }
        QVERIFY2(both >= 3, qPrintable(QString::number(both)));
    }
};

QTEST_GUILESS_MAIN(TestCapturePipeline)
#include "tst_capturepipeline.moc"
