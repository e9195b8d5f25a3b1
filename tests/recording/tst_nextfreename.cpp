/*
 * Checks how numbered output names are chosen and probed on the disk. nextFreeOutputName takes a
 * base path, a counter passed by reference and a predicate saying whether a path is taken. It
 * drops the name's last extension, adds the first free number above the counter and ends in .wav,
 * leaving the counter at the number it gave out. pathTaken is tried against each kind of thing
 * that can sit at a name, including a link whose target is missing. createNextFreeOutput pairs
 * naming with a creator callback: a name found taken only at creation is passed by, and other
 * failures escape as EFileError.
 */
#include "recording/NextFreeName.h"
#include "recording/WavHeader.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <sys/types.h>

class TestNextFreeName : public QObject
{
    Q_OBJECT
private slots:
    void numbering_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<int>("counter");
        QTest::addColumn<QStringList>("taken");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("counterAfter");
        // Counter 0 with nothing taken: number 1 is given out and the counter is left at 1.
        QTest::newRow("first") << "/rec/talk.wav" << 0 << QStringList{} << "/rec/talk1.wav" << 1;
        // talk1 and talk2 are taken, so 1 and 2 are passed and 3 is used; the counter ends at 3.
        QTest::newRow("skips taken names")
            << "/rec/talk.wav" << 0 << QStringList{"/rec/talk1.wav", "/rec/talk2.wav"}
            << "/rec/talk3.wav" << 3;
        // The counter carries over between recordings: from 3 the name gets 4.
        QTest::newRow("counts on from where it stands")
            << "/rec/talk.wav" << 3 << QStringList{"/rec/talk3.wav"} << "/rec/talk4.wav" << 4;
        // The base's extension is replaced, by .wav in this row.
        QTest::newRow("mp3 base gives wav")
            << "/x/song.mp3" << 0 << QStringList{} << "/x/song1.wav" << 1;
        QTest::newRow("no extension") << "/x/take" << 0 << QStringList{} << "/x/take1.wav" << 1;
        // Only the text after the name's last dot is dropped, so a.b.wav gives a.b1.wav.
        QTest::newRow("only the last extension goes")
            << "/x/a.b.wav" << 0 << QStringList{} << "/x/a.b1.wav" << 1;
        // A dot in a folder name is not taken as an extension.
        QTest::newRow("dot in the folder, none in the name")
            << "/x.d/take" << 0 << QStringList{} << "/x.d/take1.wav" << 1;
        // Spaces and non-ASCII characters pass through unchanged.
        QTest::newRow("spaces and Chinese")
            << "/录音 室/会议.wav" << 0 << QStringList{} << "/录音 室/会议1.wav" << 1;
    }

    void numbering()
    {
        QFETCH(QString, base);
        QFETCH(int, counter);
        QFETCH(QStringList, taken);
        QFETCH(QString, expected);
        QFETCH(int, counterAfter);
        // The predicate only looks in this set, so the naming is tested without touching the disk.
        const QSet<QString> takenSet(taken.cbegin(), taken.cend());
        QCOMPARE(nextFreeOutputName(base, counter,
                                    [&](const QString& path) { return takenSet.contains(path); }),
                 expected);
        // The counter is an in and out parameter; this checks where it was left.
        QCOMPARE(counter, counterAfter);
    }

    // Anything at the name counts, a symbolic link whatever it leads to.
    void pathTakenLooksAtTheNameItself_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<bool>("taken");
        QTest::newRow("nothing") << "nothing" << false;
        QTest::newRow("regular file") << "file" << true;
        QTest::newRow("directory") << "dir" << true;
        QTest::newRow("FIFO") << "fifo" << true;
        QTest::newRow("dangling link") << "dangling" << true;
        QTest::newRow("link to a file") << "link" << true;
        QTest::newRow("nothing in a missing folder") << "nofolder" << false;
    }

    void pathTakenLooksAtTheNameItself()
    {
        QFETCH(QString, what);
        // Each row gets a fresh temporary folder with a plain file to copy or link to; x.wav is
        // the name probed.
        QTemporaryDir dir;
        QString path = dir.filePath(QStringLiteral("x.wav"));
        const QString file = dir.filePath(QStringLiteral("file"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        if (what == QLatin1String("file"))
            QVERIFY(QFile::copy(file, path));
        else if (what == QLatin1String("dir"))
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("x.wav")));
        else if (what == QLatin1String("fifo"))
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else if (what == QLatin1String("dangling"))
            QVERIFY(QFile::link(dir.filePath(QStringLiteral("gone/new.wav")), path));
        else if (what == QLatin1String("link"))
            QVERIFY(QFile::link(file, path));
        else if (what == QLatin1String("nofolder"))
            path = dir.filePath(QStringLiteral("gone/x.wav"));
        QTEST(pathTaken(path), "taken");
    }

    // Links at the next names, dangling or not: the recording goes to the first free name
    // and neither target is created or changed.
    void createsTheNextFreeFileAndNoLinkTarget()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("elsewhere")));
        const QString existing = dir.filePath(QStringLiteral("elsewhere/kept.wav"));
        const QString missing = dir.filePath(QStringLiteral("elsewhere/new.wav"));
        QFile keep(existing);
        QVERIFY(keep.open(QIODevice::WriteOnly));
        keep.write("kept");
        keep.close();
        // Names 1 and 2 are links, the first to a file that does not exist, the second to
        // kept.wav.
        QVERIFY(QFile::link(missing, dir.filePath(QStringLiteral("Sonvelle1.wav"))));
        QVERIFY(QFile::link(existing, dir.filePath(QStringLiteral("Sonvelle2.wav"))));

        int counter = 0;
        const QString created =
            createNextFreeOutput(dir.filePath(QStringLiteral("Sonvelle.wav")), counter,
                                 [](const QString& name) { createwav(LowQuality, name); });
        QCOMPARE(created, dir.filePath(QStringLiteral("Sonvelle3.wav")));
        QCOMPARE(counter, 3);
        // The created file holds only the header written for LowQuality, WavHeaderSize bytes.
        QCOMPARE(QFileInfo(created).size(), qint64(WavHeaderSize));
        QVERIFY(!QFileInfo(created).isSymLink());
        // Neither link was written through: the missing target still does not exist and the
        // existing one keeps its four bytes.
        QVERIFY(!QFile::exists(missing));
        QFile kept(existing);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("kept"));
    }

    // A name taken between the look and the create (a link planted meanwhile) is passed by;
    // any other failure goes to the caller.
    void createGoesOnPastANameTakenMeanwhile()
    {
        QTemporaryDir dir;
        const QString planted = dir.filePath(QStringLiteral("elsewhere.wav"));
        int counter = 0;
        int calls = 0;
        const QString created = createNextFreeOutput(dir.filePath(QStringLiteral("talk.wav")),
                                                     counter, [&](const QString& name) {
                                                         // On the first call the name is made a link before
                                                         // the header is written, so creating it finds the
                                                         // name taken and the loop goes on to talk2.wav.
                                                         if (++calls == 1)
                                                             QVERIFY(QFile::link(planted, name));
                                                         createwav(MidQuality, name);
                                                     });
        QCOMPARE(created, dir.filePath(QStringLiteral("talk2.wav")));
        QCOMPARE(calls, 2);
        // The link planted at talk1.wav was passed by, not followed, so its target never appears.
        QVERIFY(!QFile::exists(planted));

        counter = 0;
        // In a folder that does not exist the create fails for another reason, and the EFileError
        // leaves the call.
        QVERIFY_THROWS_EXCEPTION(
            EFileError,
            createNextFreeOutput(dir.filePath(QStringLiteral("gone/talk.wav")), counter,
                                 [](const QString& name) { createwav(MidQuality, name); }));
        // The counter has already moved to 1 for the name tried when the error escapes.
        QCOMPARE(counter, 1);
    }
};

QTEST_GUILESS_MAIN(TestNextFreeName)
#include "tst_nextfreename.moc"
