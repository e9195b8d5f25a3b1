// What goes wrong around a recording, seen through the window: a file that reaches the
// largest size a WAV can have, the sound server killed, the disk filling up, and files that
// cannot be played.
#include "app/Main.h"
#include "platform/sound/MediaPlayer.h"
#include "tests/harness/PulseServer.h"
#include "tests/harness/SoundChecks.h"
#include "tests/harness/WavTestFiles.h"
#include "tests/session/SessionTestKit.h"
#include "ui/skin/ImagePanel.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <limits>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/statvfs.h>

namespace
{
constexpr int Deadline = 20000;
constexpr int Rate = 44100;
constexpr int FrameBytes = 4; // what the High quality records, and what the source gives

// A disk that fills up, played two ways: a small tmpfs (ENOSPC), mounted over a folder where
// the test may mount one, else in a mount namespace of its own (which a user namespace allows
// without privilege) reached through its holder's /proc/PID/root; or the process's file size
// limit (EFBIG, which binds root too), with SIGXFSZ ignored so that a write past it fails like
// a write to a full disk.
class SmallDisk
{
public:
    enum Kind { Tmpfs, FileSizeLimit };

    SmallDisk(Kind kind, const QString& folder, qint64 bytes)
        : kind_(kind), folder_(folder), bytes_(bytes)
    {
    }
    ~SmallDisk()
    {
        lift();
        if (mounted_)
            ::umount2(QFile::encodeName(folder_).constData(), MNT_DETACH);
        holder_.closeWriteChannel(); // its namespace, and the tmpfs in it, go with it
        if (!holder_.waitForFinished(5000))
            holder_.kill();
        holder_.waitForFinished();
    }
    // False when this kind of disk cannot be had here.
    bool fill()
    {
        if (kind_ == Tmpfs) {
            const QByteArray options = "size=" + QByteArray::number(bytes_);
            mounted_ = ::mount("tmpfs", QFile::encodeName(folder_).constData(), "tmpfs",
                               MS_NOSUID | MS_NODEV, options.constData()) == 0;
            return mounted_ || mountInANamespace(options);
        }
        getrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = rlim_t(bytes_);
        limited_ = setrlimit(RLIMIT_FSIZE, &limit) == 0;
        return limited_;
    }
    // Other disks have room again (the file size limit binds every disk).
    void lift()
    {
        if (limited_)
            setrlimit(RLIMIT_FSIZE, &saved_);
        limited_ = false;
    }
    // What a file of `fileSize` bytes left free.
    qint64 roomLeft(qint64 fileSize) const
    {
        if (kind_ == FileSizeLimit)
            return bytes_ - fileSize;
        // Asked of the folder itself: QStorageInfo goes by the path's text, and would not see
        // a mount behind /proc/PID/root.
        struct statvfs disk {
        };
        return ::statvfs(QFile::encodeName(folder()).constData(), &disk) == 0
                   ? qint64(disk.f_bavail) * qint64(disk.f_frsize)
                   : std::numeric_limits<qint64>::max();
    }
    // Where the files of the small disk go.
    QString folder() const
    {
        return holder_.state() == QProcess::Running
                   ? QStringLiteral("/proc/%1/root%2").arg(holder_.processId()).arg(folder_)
                   : folder_;
    }

private:
    bool mountInANamespace(const QByteArray& options)
    {
        holder_.start(QStringLiteral("unshare"),
                      {"--user", "--map-root-user", "--mount", "sh", "-c",
                       "mount -t tmpfs -o " + QString::fromLatin1(options) +
                           " tmpfs \"$0\" && echo mounted && exec cat",
                       folder_});
        QByteArray said;
        while (!said.contains("mounted") && holder_.waitForReadyRead(10000))
            said += holder_.readAllStandardOutput();
        return said.contains("mounted") && holder_.state() == QProcess::Running;
    }

    Kind kind_;
    QString folder_;
    qint64 bytes_;
    bool mounted_ = false;
    bool limited_ = false;
    rlimit saved_{};
    QProcess holder_; // holds the namespace of a tmpfs mounted without privilege
};

qint64 lastModifiedMs(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() ? info.lastModified().toMSecsSinceEpoch() : -1;
}
} // namespace

class TestRecordingFaults : public WindowSoundTest
{
    Q_OBJECT

    std::unique_ptr<ModalUser> boxes; // a box left open would stall the test

    bool startServer()
    {
        QString error;
        if (!pulse.start(&error)) {
            qWarning("%s", qPrintable(error));
            return false;
        }
        feeder = std::make_unique<PcmFeeder>(pulse.fifoPath(), pulse.sourceFormat());
        return true;
    }

    // Records from `base` in High quality, the source's own format, so that a fed counter
    // reaches the file sample for sample.
    void recordFrom(const QString& base)
    {
        setNumberingBase(*w, base);
        w->sRBHigh->setChecked(true);
        w->sBtnRecord->click();
        settle(*w);
        QVERIFY(boxes->titledTexts().isEmpty());
        QVERIFY(!w->sBtnRecord->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(capturing(), Deadline);
    }

    // Feeds a counter of `seconds`; the number of frames fed.
    qint64 feedCounter(double seconds)
    {
        const qint64 before = feeder->framesFed();
        feeder->feed(sampleCounter(), seconds);
        return feeder->waitUntilFed(Deadline) ? feeder->framesFed() - before : -1;
    }

    void verifyStopSaves(const QString& name)
    {
        w->sBtnStop->click();
        settle(*w);
        QCOMPARE(w->windowTitle(), QStringLiteral("Sonvelle--%1  Saved!").arg(name));
        QCOMPARE(recorded().last(), outPath(name));
    }

    void verifyStopReportsAnError(const QString& name)
    {
        const QStringList before = recorded();
        w->sBtnStop->click();
        settle(*w);
        QCOMPARE(w->windowTitle(), QStringLiteral("Sonvelle--%1  Saved Error").arg(name));
        QCOMPARE(recorded(), before);
        QVERIFY(w->sBtnRecord->isEnabled());
        QVERIFY(!w->sBtnStop->isEnabled());
    }

private slots:
    void initTestCase()
    {
        useHomeAndServer(false);
        QVERIFY(startServer());
    }

    void init()
    {
        boxes = std::make_unique<ModalUser>();
        w = std::make_unique<TFrmMain>();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    }

    void cleanup()
    {
        w.reset();
        boxes.reset();
    }

    void fullFileGoesOnInTheNextNumberedName()
    {
        constexpr quint32 Second = Rate * FrameBytes;
        QVERIFY(writeFile(outPath(QStringLiteral("long2.wav")), "taken"));
        w->MPRec->setFileDataLimit(Second);
        const QString caption = w->windowTitle();
        recordFrom(outPath(QStringLiteral("long.wav")));
        w->sRBLow->setChecked(true); // the files to come keep the recording's format
        // The window thread waits here without handling events while the first file fills:
        // the sound goes on into memory until the window names the next file.
        const qint64 from = feeder->framesFed();
        const qint64 fed = feedCounter(3.5);
        QCOMPARE(fed, qint64(3.5 * Rate));

        const QStringList full{outPath(QStringLiteral("long1.wav")),
                               outPath(QStringLiteral("long3.wav")),
                               outPath(QStringLiteral("long4.wav"))};
        QTRY_COMPARE_WITH_TIMEOUT(recorded(), full, Deadline);
        const QString last = outPath(QStringLiteral("long5.wav"));
        QCOMPARE(w->sEdtPath->text(), last);
        QTRY_VERIFY_WITH_TIMEOUT(readWav(last).frames() >= fed - 3 * Rate, Deadline);
        QCOMPARE(w->windowTitle(), caption); // only Stop writes captions
        QVERIFY(w->iTmrRecTime->isActive());
        verifyStopSaves(QStringLiteral("long5.wav"));
        QCOMPARE(recorded(), full + QStringList{last});

        QByteArray sound;
        for (const QString& path : full + QStringList{last}) {
            const WavContent wav = readWav(path);
            QVERIFY2(wav.valid, qPrintable(path));
            QCOMPARE(wav.channels, 2);
            QCOMPARE(wav.bits, 16);
            QCOMPARE(wav.rate, quint32(Rate));
            if (path != last)
                QCOMPARE(wav.data.size(), qsizetype(Second));
            sound += wav.data;
        }
        VERIFY_COUNTER_RUN(sound, 2, from, fed);
        QCOMPARE(readFile(outPath(QStringLiteral("long2.wav"))), QByteArray("taken"));
    }

    void killedSoundServerFailsTheStopUntilItIsBack()
    {
        const QString path = outPath(QStringLiteral("lost1.wav"));
        recordFrom(outPath(QStringLiteral("lost.wav")));
        QSignalSpy failed(w->MPRec, &TMediaPlayer::recordingFailed);
        const qint64 from = feeder->framesFed();
        const qint64 fed = feedCounter(1.0);
        QTRY_VERIFY_WITH_TIMEOUT(readWav(path).frames() >= fed, Deadline);
        QVERIFY(::kill(pid_t(pulse.pid()), SIGKILL) == 0);
        QVERIFY(failed.wait(Deadline));

        // Everything captured is in the file, completed at once.
        const WavContent wav = readWav(path);
        QVERIFY(wav.valid);
        VERIFY_COUNTER_RUN(wav.data, 2, from, fed);
        // The window says so at once: the clock stops and the file, which holds sound, is listed.
        QTRY_COMPARE_WITH_TIMEOUT(w->windowTitle(),
                                  QStringLiteral("Sonvelle--lost1.wav  Record Error"), 1000);
        QVERIFY(!w->iTmrRecTime->isActive());
        QCOMPARE(recorded(), QStringList{path});
        // Pause has no recording to pause; Stop reports the failure.
        const QString shown = w->iRecTime->text();
        w->sBtnPause->click();
        settle(*w);
        QVERIFY(!w->iTmrRecTime->isActive());
        QCOMPARE(w->iRecTime->text(), shown);
        verifyStopReportsAnError(QStringLiteral("lost1.wav"));
        QCOMPARE(readWav(path).data, wav.data);

        feeder.reset();
        pulse.stop();
        w->sBtnRecord->click();
        settle(*w);
        QCOMPARE(
            boxes->titledTexts(),
            QStringList{QStringLiteral("Error|Init device Error, please rerun this program！")});
        QVERIFY(w->sBtnRecord->isEnabled());
        boxes->boxes.clear();

        QVERIFY(startServer());
        w->sBtnRecord->click();
        settle(*w);
        QVERIFY(boxes->titledTexts().isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(capturing(), Deadline);
        const qint64 againFrom = feeder->framesFed();
        const qint64 again = feedCounter(0.5);
        QTRY_VERIFY_WITH_TIMEOUT(readWav(outPath(QStringLiteral("lost3.wav"))).frames() >= again,
                                 Deadline);
        verifyStopSaves(QStringLiteral("lost3.wav"));
        VERIFY_COUNTER_RUN(readWav(outPath(QStringLiteral("lost3.wav"))).data, 2, againFrom, again);
    }

    void fullDiskKeepsAValidFileAndTheProgramGoesOn_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("small tmpfs (ENOSPC)") << int(SmallDisk::Tmpfs);
        QTest::newRow("file size limit (EFBIG)") << int(SmallDisk::FileSizeLimit);
    }

    void fullDiskKeepsAValidFileAndTheProgramGoesOn()
    {
        QFETCH(int, kind);
        const QString folder = outPath(QStringLiteral("small-disk"));
        QVERIFY(QDir().mkpath(folder));
        {
            SmallDisk disk(SmallDisk::Kind(kind), folder, 256 * 1024);
            if (!disk.fill())
                QSKIP("NOT TESTED: a full disk (ENOSPC). The small tmpfs could be mounted "
                      "neither here nor in a user namespace of its own; only the file size "
                      "limit (EFBIG) was tested");
            const QString path = disk.folder() + QStringLiteral("/full1.wav");
            recordFrom(disk.folder() + QStringLiteral("/full.wav"));
            QSignalSpy failed(w->MPRec, &TMediaPlayer::recordingFailed);
            const qint64 from = feeder->framesFed();
            feeder->feed(sampleCounter(), 3.0); // more than the disk holds
            QVERIFY(failed.wait(Deadline));
            QVERIFY(!capturing());

            const WavContent wav = readWav(path);
            QVERIFY(wav.valid);
            QVERIFY(wav.frames() > 0);
            VERIFY_COUNTER_RUN(wav.data, 2, from, wav.frames());
            const qint64 size = QFileInfo(path).size();
            QCOMPARE((size - 44) % FrameBytes, 0);
            QVERIFY2(disk.roomLeft(size) < 4096 + FrameBytes,
                     qPrintable(QString::number(disk.roomLeft(size))));
            verifyStopReportsAnError(QStringLiteral("full1.wav"));
            QCOMPARE(readWav(path).data, wav.data);
            QVERIFY(feeder->waitUntilFed(Deadline));

            disk.lift();
            // Named after the row, as the rows share the output folder.
            const QString elsewhere =
                QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-');
            recordFrom(outPath(elsewhere + QStringLiteral(".wav")));
            const qint64 fed = feedCounter(0.5);
            QTRY_VERIFY_WITH_TIMEOUT(
                readWav(outPath(elsewhere + QStringLiteral("1.wav"))).frames() >= fed, Deadline);
            verifyStopSaves(elsewhere + QStringLiteral("1.wav"));
        }
        QDir(folder).removeRecursively();
    }

    void playingABadFileChangesNothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes"); // null: a folder, or nothing at all

        // Headers of 400 bytes of sound that say something impossible about it.
        QByteArray dataPastTheEnd = presetHeader(2, 16, 44100, 400);
        put32(dataPastTheEnd, 40, 1000000);
        QByteArray riffPastTheEnd = presetHeader(2, 16, 44100, 400);
        put32(riffPastTheEnd, 4, 36 + 1000000);
        QByteArray noChannels = presetHeader(2, 16, 44100, 400);
        put16(noChannels, 22, 0);
        QByteArray absurdRate = presetHeader(1, 8, 11025, 400);
        put32(absurdRate, 24, 0x7FFFFFFF);
        QByteArray noise(4096, Qt::Uninitialized);
        for (int i = 0; i < noise.size(); ++i)
            noise[i] = char((i * 7919) >> 3);

        QTest::newRow("folder") << "folder.wav" << QByteArray();
        QTest::newRow("empty") << "empty.wav" << QByteArray("");
        QTest::newRow("truncated header") << "truncated.wav" << presetHeader(2, 16, 44100).left(30);
        QTest::newRow("data size past the end") << "data-past.wav" << dataPastTheEnd;
        QTest::newRow("RIFF size past the end") << "riff-past.wav" << riffPastTheEnd;
        QTest::newRow("no channels") << "no-channels.wav" << noChannels;
        QTest::newRow("absurd rate") << "absurd-rate.wav" << absurdRate;
        QTest::newRow("text as wav") << "notes.wav" << QByteArray("not a sound\n");
        QTest::newRow("text as mp3") << "notes.mp3" << QByteArray("not a sound\n");
        QTest::newRow("noise as ogg") << "noise.ogg" << noise;
        QTest::newRow("4000 characters")
            << QString(3990, QLatin1Char('a')) + ".wav" << QByteArray();
    }

    void playingABadFileChangesNothing()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        const QString path = outPath(name);
        if (name == QLatin1String("folder.wav"))
            QVERIFY(QDir().mkpath(path));
        else if (!bytes.isNull())
            QVERIFY(writeFile(path, bytes));
        QVERIFY(QFileInfo(path).absoluteFilePath().size() > 4000 || QFileInfo::exists(path));
        const qint64 modified = lastModifiedMs(path);

        w->sEdtPath->setText(path);
        w->sBtnPlay->click();
        settle(*w);
        QVERIFY(w->sIPPlayStatus->transparent());
        QVERIFY(!w->MPRec->isOpen());
        QVERIFY(boxes->titledTexts().isEmpty());
        if (!bytes.isNull())
            QCOMPARE(readFile(path), bytes);
        QCOMPARE(lastModifiedMs(path), modified);
    }
};

QTEST_MAIN(TestRecordingFaults)
#include "tst_recordingfaults.moc"
