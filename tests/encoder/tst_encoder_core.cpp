// The conversion library without a window: the command line, output names, truncated
// sources, and failures that must leave nothing behind.
#include "encoder/CommandLine.h"
#include "encoder/FileConversion.h"
#include "encoder/SoundInput.h"
#include "encoder/TemporaryOutput.h"
#include "tests/encoder/EncoderTestFiles.h"
#include "tests/harness/WavTestFiles.h"

#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

// Registers the enum with Qt's meta-type system, so it can serve as a QTest data column and be
// compared by QTEST.
Q_DECLARE_METATYPE(CommandLine::Mode)

namespace
{
// Stereo 16-bit at 44100 Hz, which is 176,400 bytes per second of sound.
const WavShape cdQuality{2, 16, 44100};
}

// Calls the conversion library's functions directly inside the test process, with no encoder
// executable involved.
class TestEncoderCore : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir_;
    QString path(const QString& name) const { return dir_->filePath(name); }

private slots:
    void init()
    {
        // A fresh temporary folder for every test function and data row. Replacing the pointer
        // deletes the previous QTemporaryDir, which removes its folder.
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
    }

    void commandLine_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<CommandLine::Mode>("mode");
        QTest::addColumn<QString>("format");
        QTest::addColumn<int>("quality");
        QTest::addColumn<bool>("variable");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QStringList>("files");
        using M = CommandLine::Mode;
        // These rows fix the defaults. No arguments opens the window, and files alone convert to
        // mp3 at 192. flac and ogg default to 5 and opus to 96. The format name is matched
        // regardless of case, and --quality may come before --format.
        QTest::newRow("nothing: the window")
            << QStringList{} << M::Window << "mp3" << 192 << false << "" << QStringList{};
        QTest::newRow("files: mp3 at 192") << QStringList{"a.wav", "b.wav"} << M::Convert << "mp3"
                                           << 192 << false << "" << QStringList{"a.wav", "b.wav"};
        QTest::newRow("window with files") << QStringList{"--window", "a.wav"} << M::Window << "mp3"
                                           << 192 << false << "" << QStringList{"a.wav"};
        QTest::newRow("flac default level")
            << QStringList{"--format", "flac", "a.wav"} << M::Convert << "flac" << 5 << false << ""
            << QStringList{"a.wav"};
        QTest::newRow("ogg default") << QStringList{"--format=OGG", "a.wav"} << M::Convert << "ogg"
                                     << 5 << false << "" << QStringList{"a.wav"};
        QTest::newRow("opus default") << QStringList{"a.wav", "--format", "opus"} << M::Convert
                                      << "opus" << 96 << false << "" << QStringList{"a.wav"};
        QTest::newRow("quality before format")
            << QStringList{"--quality", "7", "--format", "flac", "a.wav"} << M::Convert << "flac"
            << 7 << false << "" << QStringList{"a.wav"};
        // "V0" selects mp3 variable bitrate with quality 0. "--" makes every later argument a
        // file, and --help anywhere wins over files.
        QTest::newRow("mp3 VBR") << QStringList{"--quality", "V0", "a.wav"} << M::Convert << "mp3"
                                 << 0 << true << "" << QStringList{"a.wav"};
        QTest::newRow("output folder") << QStringList{"--output-dir", "out", "a.wav"} << M::Convert
                                       << "mp3" << 192 << false << "out" << QStringList{"a.wav"};
        QTest::newRow("file named like an option")
            << QStringList{"--", "--help"} << M::Convert << "mp3" << 192 << false << ""
            << QStringList{"--help"};
        QTest::newRow("help wins") << QStringList{"a.wav", "--help"} << M::Help << "mp3" << 192
                                   << false << "" << QStringList{"a.wav"};
        // For rows whose mode is Error, only the mode is compared, since commandLine returns
        // before reading the other columns.
        QTest::newRow("V form only for mp3")
            << QStringList{"--format", "ogg", "--quality", "V2"} << M::Error << "mp3" << 192
            << false << "" << QStringList{};
        QTest::newRow("empty folder") << QStringList{"--output-dir=", "a.wav"} << M::Error << "mp3"
                                      << 192 << false << "" << QStringList{"a.wav"};
    }

    void commandLine()
    {
        QFETCH(QStringList, args);
        const CommandLine line = parseCommandLine(args);
        QTEST(line.mode, "mode");
        // An error message must be present exactly when the mode is Error.
        QCOMPARE(line.error.isEmpty(), line.mode != CommandLine::Mode::Error);
        if (line.mode == CommandLine::Mode::Error)
            return;
        QTEST(line.files, "files");
        QTEST(formatKey(line.settings.format), "format");
        QTEST(line.settings.quality, "quality");
        QTEST(line.settings.variableBitrate, "variable");
        QTEST(line.outputFolder, "folder");
    }

    void outputNames_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("second"); // the first numbered name
        // targetPath swaps the last extension for the format's, or appends one where there is
        // none. A leading dot alone, as in ".a", counts as no extension, and a folder replaces the
        // input's directory. numberedName puts the number just before the extension.
        QTest::newRow("beside") << "rec/a.wav"
                                << ""
                                << "rec/a.mp3"
                                << "rec/a1.mp3";
        QTest::newRow("bare name") << "a.wav"
                                   << ""
                                   << "a.mp3"
                                   << "a1.mp3";
        QTest::newRow("no extension") << "/r/take"
                                      << ""
                                      << "/r/take.mp3"
                                      << "/r/take1.mp3";
        QTest::newRow("dots") << "/r.d/a.b.wav"
                              << ""
                              << "/r.d/a.b.mp3"
                              << "/r.d/a.b1.mp3";
        QTest::newRow("hidden") << "/r/.a"
                                << ""
                                << "/r/.a.mp3"
                                << "/r/.a1.mp3";
        QTest::newRow("folder") << "/r/a.wav"
                                << "/out"
                                << "/out/a.mp3"
                                << "/out/a1.mp3";
    }

    void outputNames()
    {
        QFETCH(QString, input);
        QFETCH(QString, folder);
        QFETCH(QString, target);
        QCOMPARE(targetPath(input, folder, TargetFormat::Mp3), target);
        QTEST(numberedName(target, 1), "second");
        // Number 0 leaves the name unchanged, so a counter can start from the plain name.
        QCOMPARE(numberedName(target, 0), target);
    }

    void missingSound_data()
    {
        QTest::addColumn<QByteArray>("wav");
        QTest::addColumn<qint64>("missing");
        const QByteArray whole = toneWav(cdQuality, 0.1, 440);
        // wavBytesMissing returns how many declared bytes of sound are absent, e.g. 100 when the
        // last 100 are cut. Bytes beyond the declared length, or a file that is no WAV, both give
        // 0.
        QTest::newRow("whole") << whole << qint64(0);
        QTest::newRow("cut short") << whole.left(whole.size() - 100) << qint64(100);
        // A killed recording: the header lags the data, which is all there.
        QTest::newRow("more than declared") << whole + QByteArray(400, '\0') << qint64(0);
        QByteArray withList = whole;
        // A 12-byte LIST chunk: the id, a size of 3, "abc", and the pad byte that rounds an odd
        // size up to even. It is inserted at offset 36, ahead of the data chunk in the canonical
        // header. The explicit length keeps the embedded NULs.
        withList.insert(36, QByteArray("LIST\x03\0\0\0abc\0", 12));
        // The RIFF size at offset 4 counts everything after the first 8 bytes, so it is set for
        // the grown file. Cutting 10 bytes then leaves only the data chunk short by 10, and
        // finding that needs the odd chunk skipped together with its pad byte.
        put32(withList, 4, quint32(withList.size() - 8));
        QTest::newRow("odd chunk before the data, cut short")
            << withList.left(withList.size() - 10) << qint64(10);
        QTest::newRow("no WAV") << QByteArray("fLaC and more") << qint64(0);
    }

    void missingSound()
    {
        QFETCH(QByteArray, wav);
        QVERIFY(writeFile(path(QStringLiteral("s.wav")), wav));
        QTEST(qint64(wavBytesMissing(path(QStringLiteral("s.wav")))), "missing");
    }

    // A full disk (here: the file size limit) fails the file and leaves no output.
    void writeFailureLeavesNothing_data()
    {
        QTest::addColumn<TargetFormat>("format");
        // One row for each format allFormats returns.
        for (TargetFormat f : allFormats())
            QTest::newRow(qPrintable(formatKey(f))) << f;
    }

    void writeFailureLeavesNothing()
    {
        QFETCH(TargetFormat, format);
        const QString source = path(QStringLiteral("a.wav"));
        QVERIFY(writeFile(source, toneWav(cdQuality, 30, 440)));
        // Ignoring SIGXFSZ turns over-limit writes into EFBIG failures instead of killing the test
        // process. The signal stays ignored for the rest of the run.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit previous{};
        QVERIFY(::getrlimit(RLIMIT_FSIZE, &previous) == 0);
        rlimit small = previous;
        // Only the soft limit is lowered, to 20000 bytes against 5,292,000 bytes of samples, so
        // the previous limit can be restored.
        small.rlim_cur = 20000;
        QVERIFY(::setrlimit(RLIMIT_FSIZE, &small) == 0);
        const std::atomic<bool> cancel{false};
        // An empty folder puts the target beside the source, and the empty callback asks for no
        // progress reports.
        const ConversionResult result = convertFile(source, targetPath(source, {}, format),
                                                    defaultSettings(format), cancel, {});
        // Restored before the checks below, because a failing QVERIFY returns at once and would
        // leave the limit in force for later tests.
        QVERIFY(::setrlimit(RLIMIT_FSIZE, &previous) == 0);
        QVERIFY2(result.error.startsWith(QStringLiteral("写入失败")), qPrintable(result.error));
        QVERIFY(result.output.isEmpty());
        QCOMPARE(folderEntries(dir_->path()), QStringList{QStringLiteral("a.wav")});
    }

    void cancelledConversionLeavesNothing()
    {
        const QString source = path(QStringLiteral("a.wav"));
        QVERIFY(writeFile(source, toneWav(cdQuality, 1, 440)));
        // Cancel is already set when the conversion starts, so it must report cancelled, count as
        // not ok, and leave neither output nor temporary.
        const std::atomic<bool> cancel{true};
        const ConversionResult result = convertFile(source, path(QStringLiteral("a.mp3")),
                                                    defaultSettings(TargetFormat::Mp3), cancel, {});
        QVERIFY(result.cancelled);
        QVERIFY(!result.ok());
        QCOMPARE(folderEntries(dir_->path()), QStringList{QStringLiteral("a.wav")});
    }

    void progressRisesToTheWhole()
    {
        const QString source = path(QStringLiteral("a.wav"));
        QVERIFY(writeFile(source, toneWav(cdQuality, 3, 440)));
        QList<double> seen;
        const std::atomic<bool> cancel{false};
        const ConversionResult result =
            convertFile(source, path(QStringLiteral("a.flac")), defaultSettings(TargetFormat::Flac),
                        cancel, [&](double fraction) { seen << fraction; });
        QVERIFY(result.ok());
        // More than two reports, never falling (equal values pass is_sorted), and ending at
        // exactly 1.0 for a 3-second source.
        QVERIFY(seen.size() > 2);
        QVERIFY(std::is_sorted(seen.begin(), seen.end()));
        QCOMPARE(seen.last(), 1.0);
    }
};

QTEST_GUILESS_MAIN(TestEncoderCore)
#include "tst_encoder_core.moc"
