// The real sonvelle-encoder run from the command line, as a script would.
#include "tests/encoder/EncoderTestFiles.h"
#include "tests/harness/SoundChecks.h"
#include "tests/harness/WavTestFiles.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <sys/stat.h>

namespace
{

// Every tone file lasts two seconds unless a caller passes another length, and the length check in
// convertsEachQualityToEachFormat measures against this value.
constexpr double toneSeconds = 2.0;
constexpr double toneHertz = 440.0;

// Indexed by the data rows' preset column and paired by position with presetNames: 0 is stereo
// 16-bit at 44100 Hz, 1 is mono 16-bit at 22050 Hz, 2 is mono 8-bit at 11025 Hz.
const WavShape presets[] = {{2, 16, 44100}, {1, 16, 22050}, {1, 8, 11025}};
const char* presetNames[] = {"44100 Hz stereo 16-bit", "22050 Hz mono 16-bit",
                             "11025 Hz mono 8-bit"};

// Outcome of one encoder run. exitCode stays -1 when the process did not finish in time or did not
// exit normally, so no check for 0, 1 or 2 can pass then.
struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

} // namespace

// Runs the built encoder as a child process in one temporary folder shared by all test functions.
// init empties that folder before each function and data row, so outputs from one never meet the
// next.
class TestEncoderCli : public QObject
{
    Q_OBJECT

    QTemporaryDir dir_;

    QString path(const QString& name) const { return dir_.filePath(name); }

    // fileSizeLimit: the child's RLIMIT_FSIZE in bytes (ulimit -f), 0 for none.
    Run encoder(const QStringList& args, rlim_t fileSizeLimit = 0)
    {
        QProcess process;
        process.setWorkingDirectory(dir_.path());
        // The limit is set only when one is asked for. The modifier runs in the child between fork
        // and exec, so only the encoder gets the lowered soft and hard RLIMIT_FSIZE, never the
        // test process.
        if (fileSizeLimit)
            process.setChildProcessModifier([fileSizeLimit] {
                const rlimit limit{fileSizeLimit, fileSizeLimit};
                ::setrlimit(RLIMIT_FSIZE, &limit);
            });
        process.start(QStringLiteral(SONVELLE_ENCODER_EXECUTABLE), args);
        Run run;
        // Sixty seconds per run. A run that outlasts it comes back with exitCode -1 and empty
        // output.
        if (!process.waitForFinished(60000))
            return run;
        // A death by signal, such as SIGXFSZ, becomes -1 rather than a status the tests could
        // mistake for the encoder's own.
        run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
        run.err = QString::fromLocal8Bit(process.readAllStandardError());
        return run;
    }

    void writeTone(const QString& name, const WavShape& shape, double seconds = toneSeconds)
    {
        QVERIFY(writeFile(path(name), toneWav(shape, seconds, toneHertz)));
    }

private slots:
    // The encoder's messages follow the terminal's locale: the checks here read the Chinese.
    void initTestCase()
    {
        // LC_ALL and LC_MESSAGES both take precedence over LANG, so they are removed before LANG
        // is set. QProcess children inherit this environment, so the encoder sees the Chinese
        // locale.
        qunsetenv("LC_ALL");
        qunsetenv("LC_MESSAGES");
        qputenv("LANG", "zh_CN.UTF-8");
    }

    void init()
    {
        // The folder outlives each test function, so every entry, hidden ones included, is removed
        // here. A failed removal fails the test rather than leaving stale files in the listings
        // the checks compare.
        QVERIFY(dir_.isValid());
        for (const QString& name : folderEntries(dir_.path())) {
            const QString entry = path(name);
            QVERIFY(QFileInfo(entry).isDir() ? QDir(entry).removeRecursively()
                                             : QFile::remove(entry));
        }
    }

    void convertsEachQualityToEachFormat_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<int>("preset");
        // How far the decoded length may be off: one frame of the codec.
        QTest::addColumn<int>("frameSamples");
        const std::pair<const char*, int> formats[] = {
            {"mp3", 1152}, {"flac", 0}, {"ogg", 2048}, {"opus", 960}};
        // Four formats times three presets give twelve rows. frameSamples 0 for flac leaves only
        // the one-sample allowance of the length check.
        for (const auto& [format, frameSamples] : formats) {
            for (int p = 0; p < 3; ++p) {
                QTest::addRow("%s, %s", format, presetNames[p])
                    << QString::fromLatin1(format) << p << frameSamples;
            }
        }
    }

    void convertsEachQualityToEachFormat()
    {
        QFETCH(QString, format);
        QFETCH(int, preset);
        QFETCH(int, frameSamples);
        const WavShape shape = presets[preset];
        writeTone(QStringLiteral("tone.wav"), shape);
        const QByteArray source = readFile(path(QStringLiteral("tone.wav")));

        const Run run = encoder({QStringLiteral("--format"), format, QStringLiteral("tone.wav")});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        // Each converted file is reported on standard output as "input -> output", with the output
        // named beside the input.
        QCOMPARE(run.out, QStringLiteral("tone.wav -> tone.%1\n").arg(format));
        QVERIFY(run.err.isEmpty());
        // The source must stay byte-for-byte the same.
        QCOMPARE(readFile(path(QStringLiteral("tone.wav"))), source);
        // The sorted listing may hold only the source and its output, so no temporary is left
        // behind. Each of the four extensions sorts before "wav", which fixes the order.
        QCOMPARE(folderEntries(dir_.path()),
                 (QStringList{QStringLiteral("tone.") + format, QStringLiteral("tone.wav")}));

        const Decoded decoded = decodeSound(path(QStringLiteral("tone.") + format));
        QVERIFY2(decoded.error.isEmpty(), qPrintable(decoded.error));
        QCOMPARE(decoded.channels, shape.channels);
        // Opus always decodes at 48000 Hz, so its frame is measured at that rate; the others use
        // the source rate. Example: mp3 at 22050 Hz allows 1152/22050 ≈ 0.0522 s plus 1/22050 s,
        // while opus allows 960/48000 = 0.02 s plus one source sample.
        const double slack = double(frameSamples) / (format == u"opus" ? 48000 : shape.rate);
        const double off = std::abs(decoded.seconds() - toneSeconds);
        QVERIFY2(off <= slack + 1.0 / shape.rate,
                 qPrintable(QStringLiteral("%1 s long").arg(decoded.seconds())));
        // channelHertz gives each channel its own tone, so the stereo preset fails if a channel is
        // dropped or the two are swapped. The 2 % window around 440 Hz is ±8.8 Hz.
        for (int c = 0; c < decoded.channels; ++c) { // each channel its own tone
            const double hertz = toneFrequency(decoded.samples[c], decoded.rate);
            const double wanted = channelHertz(toneHertz, c);
            QVERIFY2(std::abs(hertz - wanted) < wanted * 0.02,
                     qPrintable(QStringLiteral("channel %1: %2 Hz").arg(c).arg(hertz)));
        }
    }

    void qualitySetsTheBitrate_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("low");
        QTest::addColumn<QString>("high");
        // At a constant bitrate, 192 against 96 kbit/s should give about twice the size, hence 1.9
        // to 2.1. The rows with 100.0 as their upper bound only require the higher setting to cost
        // more.
        QTest::addColumn<double>("minRatio"); // size at high / size at low
        QTest::addColumn<double>("maxRatio");
        QTest::newRow("mp3 96 and 192 kbit/s") << "mp3"
                                               << "96"
                                               << "192" << 1.9 << 2.1;
        QTest::newRow("mp3 V9 and V0") << "mp3"
                                       << "V9"
                                       << "V0" << 1.2 << 100.0;
        QTest::newRow("opus 48 and 96 kbit/s") << "opus"
                                               << "48"
                                               << "96" << 1.8 << 2.2;
        QTest::newRow("ogg 0 and 10") << "ogg"
                                      << "0"
                                      << "10" << 1.5 << 100.0;
        // A higher level compresses harder.
        QTest::newRow("flac 8 and 0") << "flac"
                                      << "8"
                                      << "0" << 1.0001 << 2.0;
    }

    void qualitySetsTheBitrate()
    {
        QFETCH(QString, format);
        QFETCH(QString, low);
        QFETCH(QString, high);
        QFETCH(double, minRatio);
        QFETCH(double, maxRatio);
        // Noise-like content so every encoder spends what it is allowed.
        QByteArray wav = toneWav(presets[0], 4, toneHertz);
        // A linear congruential generator seeded with 1, so the noise is the same on every run.
        // XOR with six of its high bits scrambles the low bits of each byte from offset 44 on,
        // leaving the canonical 44-byte WAV header intact.
        quint32 noise = 1;
        for (qsizetype i = 44; i < wav.size(); ++i) {
            noise = noise * 1664525u + 1013904223u;
            wav[i] = char(wav[i] ^ char((noise >> 24) & 0x3F));
        }
        QVERIFY(writeFile(path(QStringLiteral("noise.wav")), wav));
        qint64 sizes[2] = {};
        for (int i = 0; i < 2; ++i) {
            // Pass 0 encodes at low and pass 1 at high, both into the same folder.
            const Run run =
                encoder({QStringLiteral("--format"), format, QStringLiteral("--quality"),
                         i ? high : low, QStringLiteral("noise.wav")});
            QVERIFY2(run.exitCode == 0, qPrintable(run.err));
            // The output name is read back from standard output rather than predicted. The second
            // pass finds the first pass's file already there and gets a numbered name, as
            // existingOutputIsNotOverwritten shows. trimmed drops the trailing newline.
            const QString output = run.out.section(QStringLiteral(" -> "), 1).trimmed();
            sizes[i] = QFileInfo(path(output)).size();
        }
        // Size at high over size at low. For flac, "low" is level 8 and "high" is level 0, so
        // level 0's larger file gives a ratio just above 1.
        const double ratio = double(sizes[1]) / double(sizes[0]);
        QVERIFY2(ratio >= minRatio && ratio <= maxRatio,
                 qPrintable(QStringLiteral("%1 / %2 bytes").arg(sizes[1]).arg(sizes[0])));
    }

    void badFilesAreNamedAndTheGoodOnesConvert()
    {
        writeTone(QStringLiteral("good1.wav"), presets[0]);
        writeTone(QStringLiteral("good2.wav"), presets[1]);
        QByteArray cut = toneWav(presets[0], toneSeconds, toneHertz);
        // Half the bytes are dropped while the header still declares the full length, which the
        // encoder must report as truncated.
        cut.truncate(cut.size() / 2);
        QVERIFY(writeFile(path(QStringLiteral("truncated.wav")), cut));
        QVERIFY(writeFile(path(QStringLiteral("text.wav")), "This is no sound at all.\n"));
        // Opening a FIFO would wait for a writer for ever: it is refused without opening it.
        QCOMPARE(::mkfifo(QFile::encodeName(path(QStringLiteral("fifo.wav"))).constData(), 0600),
                 0);
        // The listing before the run, FIFO included, so the final comparison sees exactly what the
        // run added.
        const QStringList before = folderEntries(dir_.path());

        const Run run = encoder({QStringLiteral("good1.wav"), QStringLiteral("fifo.wav"),
                                 QStringLiteral("truncated.wav"), QStringLiteral("text.wav"),
                                 QStringLiteral("missing.wav"), QStringLiteral("good2.wav")});
        // Status 1 means a valid command line in which at least one file failed. Standard output
        // lists both good files, so good2.wav, placed after four bad ones, must still be
        // converted.
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.out, QStringLiteral("good1.wav -> good1.mp3\ngood2.wav -> good2.mp3\n"));
        const QStringList errors = run.err.split(u'\n', Qt::SkipEmptyParts);
        // One error line per bad file, in command-line order, each starting with the file's name.
        // The words checked come from the Chinese messages chosen in initTestCase.
        QCOMPARE(errors.size(), 4);
        QVERIFY2(errors[0].startsWith(QLatin1String("fifo.wav: ")) &&
                     errors[0].contains(QStringLiteral("FIFO")),
                 qPrintable(errors[0]));
        QVERIFY2(errors[1].startsWith(QLatin1String("truncated.wav: ")) &&
                     errors[1].contains(QStringLiteral("截断")),
                 qPrintable(errors[1]));
        QVERIFY2(errors[2].startsWith(QLatin1String("text.wav: ")) &&
                     errors[2].contains(QStringLiteral("不是")),
                 qPrintable(errors[2]));
        QVERIFY2(errors[3].startsWith(QLatin1String("missing.wav: ")) &&
                     errors[3].contains(QStringLiteral("不存在")),
                 qPrintable(errors[3]));
        // Only good1.mp3 and good2.mp3 may be added: no output and no temporary for any bad file.
        QStringList expected = before;
        expected << QStringLiteral("good1.mp3") << QStringLiteral("good2.mp3");
        expected.sort();
        QCOMPARE(folderEntries(dir_.path()), expected);
        // good2.wav used the mono preset, so its mp3 must keep one channel.
        QCOMPARE(decodeSound(path(QStringLiteral("good2.mp3"))).channels, 1);
    }

    void existingOutputIsNotOverwritten()
    {
        writeTone(QStringLiteral("a.wav"), presets[1]);
        // Both the plain name and its first numbered name are taken, so the encoder must go on to
        // a2.flac and leave both existing files untouched.
        QVERIFY(writeFile(path(QStringLiteral("a.flac")), "mine"));
        QVERIFY(writeFile(path(QStringLiteral("a1.flac")), "mine too"));

        const Run run =
            encoder({QStringLiteral("--format"), QStringLiteral("flac"),
                     QStringLiteral("--quality"), QStringLiteral("8"), QStringLiteral("a.wav")});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, QStringLiteral("a.wav -> a2.flac\n"));
        QCOMPARE(readFile(path(QStringLiteral("a.flac"))), QByteArray("mine"));
        QCOMPARE(readFile(path(QStringLiteral("a1.flac"))), QByteArray("mine too"));
        QVERIFY(decodeSound(path(QStringLiteral("a2.flac"))).error.isEmpty());
    }

    void writesIntoTheOutputFolder()
    {
        // Only the input folder exists. The encoder must create out/new and its parent itself, and
        // the reported path keeps the relative form given on the command line.
        QVERIFY(QDir(dir_.path()).mkpath(QStringLiteral("in")));
        writeTone(QStringLiteral("in/a.wav"), presets[2]);
        const Run run = encoder({QStringLiteral("--format"), QStringLiteral("ogg"),
                                 QStringLiteral("--output-dir"), QStringLiteral("out/new"),
                                 QStringLiteral("in/a.wav")});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, QStringLiteral("in/a.wav -> out/new/a.ogg\n"));
        // The source folder gains nothing.
        QCOMPARE(folderEntries(path(QStringLiteral("in"))), QStringList{QStringLiteral("a.wav")});
        QCOMPARE(folderEntries(path(QStringLiteral("out/new"))),
                 QStringList{QStringLiteral("a.ogg")});
    }

    // Each row is a command line the encoder must reject before converting: an unknown format, a
    // quality out of the format's range or not a number, an unknown option, or an option with no
    // value after it.
    void wrongCommandLinesConvertNothing_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("unknown format") << QStringList{"--format", "wma", "a.wav"};
        QTest::newRow("mp3 bitrate too high") << QStringList{"--quality", "400", "a.wav"};
        QTest::newRow("flac level 9") << QStringList{"--format=flac", "--quality=9", "a.wav"};
        QTest::newRow("ogg quality not a number")
            << QStringList{"--format", "ogg", "--quality", "good", "a.wav"};
        QTest::newRow("opus bitrate too low")
            << QStringList{"--format", "opus", "--quality", "2", "a.wav"};
        QTest::newRow("unknown option") << QStringList{"--bitrate", "128", "a.wav"};
        QTest::newRow("value missing") << QStringList{"a.wav", "--quality"};
    }

    void wrongCommandLinesConvertNothing()
    {
        QFETCH(QStringList, args);
        writeTone(QStringLiteral("a.wav"), presets[2]);
        const Run run = encoder(args);
        // Status 2 marks a rejected command line, distinct from 1 for failed files. Standard error
        // must point to --help, and a.wav must stay the only entry.
        QCOMPARE(run.exitCode, 2);
        QVERIFY(run.out.isEmpty());
        QVERIFY(run.err.contains(QLatin1String("--help")));
        QCOMPARE(folderEntries(dir_.path()), QStringList{QStringLiteral("a.wav")});
    }

    void helpDescribesEveryOption()
    {
        // Help goes to standard output with status 0. Each option and format name must appear,
        // with V0 standing for mp3's variable-bitrate form.
        const Run run = encoder({QStringLiteral("--help")});
        QCOMPARE(run.exitCode, 0);
        for (const char* option : {"--format", "--quality", "--output-dir", "--window", "mp3",
                                   "flac", "ogg", "opus", "V0"})
            QVERIFY2(run.out.contains(QLatin1String(option)), option);
    }

    // A file size limit (ulimit -f) fails the file like a full disk: reported, its temporary
    // file removed, exit status 1; never a silent death by SIGXFSZ.
    void fileSizeLimitFailsLikeAFullDisk_data()
    {
        QTest::addColumn<QString>("format");
        for (const char* format : {"flac", "mp3", "ogg", "opus"})
            QTest::newRow(format) << QString::fromLatin1(format);
    }

    void fileSizeLimitFailsLikeAFullDisk()
    {
        QFETCH(QString, format);
        // Twenty seconds of stereo 16-bit sound at 44100 Hz is 3,528,000 bytes of samples, far
        // above the 16 KiB limit passed to encoder.
        writeTone(QStringLiteral("long.wav"), presets[0], 20);
        const Run run = encoder({QStringLiteral("--format"), format, QStringLiteral("--output-dir"),
                                 QStringLiteral("o"), QStringLiteral("long.wav")},
                                16 * 1024);
        QCOMPARE(run.exitCode, 1);
        QVERIFY(run.out.isEmpty());
        // A write past RLIMIT_FSIZE fails with EFBIG when SIGXFSZ does not kill the process, so
        // the message must carry the system's text for that error.
        const QString tooLarge = QString::fromLocal8Bit(std::strerror(EFBIG));
        QVERIFY2(run.err.startsWith(QStringLiteral("long.wav: 写入失败")) &&
                     run.err.contains(tooLarge),
                 qPrintable(run.err));
        // The output folder must hold nothing afterwards, not even the temporary.
        QCOMPARE(folderEntries(path(QStringLiteral("o"))), QStringList());
    }

    // A killed conversion cancels itself and leaves neither a half file nor its temporary.
    void terminatedConversionLeavesNoFile()
    {
        // Ten minutes of CD-quality sound, so the conversion is still running when it is killed.
        // No --format is given, so the default format is used.
        writeTone(QStringLiteral("long.wav"), presets[0], 600);
        QProcess process;
        process.setWorkingDirectory(dir_.path());
        process.start(QStringLiteral(SONVELLE_ENCODER_EXECUTABLE), {QStringLiteral("long.wav")});
        QVERIFY(process.waitForStarted());
        // Two entries means the encoder has created its temporary beside long.wav. The sorted
        // listing puts it first, and its name must end in .part.
        QTRY_VERIFY_WITH_TIMEOUT(folderEntries(dir_.path()).size() == 2, 20000);
        QVERIFY(folderEntries(dir_.path()).constFirst().endsWith(QLatin1String(".part")));
        ::kill(pid_t(process.processId()), SIGTERM);
        QVERIFY(process.waitForFinished(20000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 1);
        QVERIFY(QString::fromLocal8Bit(process.readAllStandardError())
                    .startsWith(QStringLiteral("long.wav: 已取消")));
        // Only the source may remain.
        QCOMPARE(folderEntries(dir_.path()), QStringList{QStringLiteral("long.wav")});
    }
};

QTEST_GUILESS_MAIN(TestEncoderCli)
#include "tst_encoder_cli.moc"
