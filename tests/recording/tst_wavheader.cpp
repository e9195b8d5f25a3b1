/*
 * Checks WAV file creation. For each quality preset, createwav must write exactly the expected
 * header bytes. Whatever already stands at the target name (file, link, dangling link or
 * directory) must be refused with EFileTaken and left untouched, along with anything a link points
 * at. System failures must surface as EFileError carrying the system reason and the path, and a
 * failed write must leave no file behind. The helpers entryAt and contentOf snapshot a path before
 * and after a call, so any change shows up as a string or byte difference.
 */
#include "recording/NextFreeName.h"
#include "recording/WavHeader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

// Lets the data table carry presets in a column.
Q_DECLARE_METATYPE(QualityPreset)

namespace
{

// What stands at a name, the name itself looked at: its type, and a link's target.
QString entryAt(const QString& path)
{
    struct stat entry {
    };
    // lstat rather than stat describes the link itself instead of what it points to; a failure
    // means no entry exists at the name.
    if (::lstat(QFile::encodeName(path).constData(), &entry) != 0)
        return QStringLiteral("nothing");
    if (S_ISLNK(entry.st_mode))
        return QStringLiteral("link to ") + QFile::symLinkTarget(path);
    // Type and permission bits (in octal) plus size: any change to either alters the string.
    return QStringLiteral("mode %1 size %2").arg(entry.st_mode, 0, 8).arg(entry.st_size);
}

QByteArray contentOf(const QString& path)
{
    QFile f(path);
    // A directory or a dangling link cannot be read, and the "(none)" marker still lets before and
    // after be compared.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(none)");
}

} // namespace

class TestWavHeader : public QObject
{
    Q_OBJECT

    static QByteArray header(const char* fmtTail)
    {
        // "RIFF", 36, "WAVE", "fmt ", 16, then the format fields, then "data", 0.
        QByteArray bytes("RIFF\x24\0\0\0WAVEfmt \x10\0\0\0", 20);
        // The format bytes contain zeros, so the length must be given explicitly; without it the
        // copy would stop at the first zero byte.
        bytes += QByteArray(fmtTail, 16);
        // Data size 0, since the header is written before any samples.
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
        // The whole file is compared, so nothing may follow the header.
        createwav(preset, path);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), expected);
    }

    // The name may lie in a folder others can write to: what stands there is never opened.
    void neverOpensWhatIsThere_data()
    {
        QTest::addColumn<QString>("what");
        QTest::newRow("regular file") << "file";
        QTest::newRow("dangling link") << "dangling";
        QTest::newRow("link to an existing file") << "link";
        QTest::newRow("link to a directory") << "dirlink";
        QTest::newRow("directory") << "dir";
    }

    void neverOpensWhatIsThere()
    {
        QFETCH(QString, what);
        QTemporaryDir dir;
        // The link targets live in this folder, so a write that followed a link would show up
        // here.
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("elsewhere")));
        const QString path = dir.filePath(QStringLiteral("Sonvelle1.wav"));
        const QString existing = dir.filePath(QStringLiteral("elsewhere/kept.wav"));
        const QString missing = dir.filePath(QStringLiteral("elsewhere/new.wav"));
        QFile keep(existing);
        QVERIFY(keep.open(QIODevice::WriteOnly));
        // Content larger than any header, so a truncation or an overwrite of the target would be
        // caught.
        keep.write(QByteArray(100000, 'x'));
        keep.close();
        if (what == QLatin1String("file"))
            QVERIFY(QFile::copy(existing, path));
        else if (what == QLatin1String("dangling"))
            QVERIFY(QFile::link(missing, path));
        else if (what == QLatin1String("link"))
            QVERIFY(QFile::link(existing, path));
        else if (what == QLatin1String("dirlink"))
            QVERIFY(QFile::link(dir.filePath(QStringLiteral("elsewhere")), path));
        else
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Sonvelle1.wav")));
        // Snapshot taken before the calls so the later checks can prove nothing changed.
        const QString before = entryAt(path);
        const QByteArray content = contentOf(path);

        // Every kind counts as taken, including a dangling link whose target does not exist.
        QVERIFY(pathTaken(path));
        QVERIFY_THROWS_EXCEPTION(EFileTaken, createwav(HighQuality, path));
        // The flags (false, false, true) select the Low preset; this entry point must refuse in
        // the same way.
        QVERIFY_THROWS_EXCEPTION(EFileTaken, writeCheckedPresetHeader(false, false, true, path));
        QCOMPARE(entryAt(path), before);
        QCOMPARE(contentOf(path), content);
        QCOMPARE(contentOf(existing), QByteArray(100000, 'x'));
        // Following the dangling link would have created this file.
        QVERIFY(!QFile::exists(missing));
        // No stray temporary or new file was left beside the link targets.
        QCOMPARE(QDir(dir.filePath(QStringLiteral("elsewhere"))).entryList(QDir::Files),
                 QStringList{QStringLiteral("kept.wav")});
    }

    void failureCarriesTheSystemReason()
    {
        QTemporaryDir dir;
        // The parent folder does not exist, so creation fails for a reason other than a taken
        // name.
        const QString path = dir.filePath(QStringLiteral("missing/a.wav"));
        try {
            createwav(HighQuality, path);
            QFAIL("no error raised");
        } catch (const EFileTaken&) {
            QFAIL("a missing folder is no taken name");
        } catch (const EFileError& error) {
            const QString message = QString::fromUtf8(error.what());
            // The message must carry the operating system's wording for the error and the full
            // path.
            QVERIFY2(message.contains(QStringLiteral("No such file or directory")),
                     qPrintable(message));
            QVERIFY(message.contains(path));
        }
        QVERIFY(!QFile::exists(path));
    }

    // The disk filling up, played by the file size limit: no header is left half written.
    void diskFullIsAnErrorAndLeavesNoFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.wav"));
        rlimit saved{};
        getrlimit(RLIMIT_FSIZE, &saved);
        // A 20-byte size limit is smaller than the header, so the write stops partway. Ignoring
        // SIGXFSZ keeps the process alive so the write reports an error instead.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved;
        limit.rlim_cur = 20;
        setrlimit(RLIMIT_FSIZE, &limit);
        QString message;
        bool taken = false;
        try {
            createwav(HighQuality, path);
        } catch (const EFileTaken&) {
            taken = true;
        } catch (const EFileError& error) {
            message = QString::fromUtf8(error.what());
        }
        // Restored before any check, because a failing QVERIFY returns at once and would leave the
        // limit and handler in place for the tests that follow.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);
        QVERIFY(!taken);
        QVERIFY2(message.contains(QStringLiteral("No space left on device")), qPrintable(message));
        // "nothing" proves the partly written file was removed, not just left short.
        QCOMPARE(entryAt(path), QStringLiteral("nothing"));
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
        // Only the header is written; no data follows it.
        QCOMPARE(bytes.size(), WavHeaderSize);
        // In the standard WAV layout, channels sit at byte 22 (12 bytes of RIFF header + 8 of fmt
        // chunk header + 2 of format tag) and the sample rate at byte 24.
        QCOMPARE(qFromLittleEndian<quint16>(bytes.constData() + 22), quint16(channels));
        QCOMPARE(qFromLittleEndian<quint32>(bytes.constData() + 24), quint32(rate));
    }
};

QTEST_GUILESS_MAIN(TestWavHeader)
#include "tst_wavheader.moc"
