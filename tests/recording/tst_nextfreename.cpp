#include "recording/NextFreeName.h"

#include <QSet>
#include <QTest>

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
        QTest::newRow("first") << "/rec/talk.wav" << 0 << QStringList{} << "/rec/talk1.wav" << 1;
        QTest::newRow("skips taken names")
            << "/rec/talk.wav" << 0 << QStringList{"/rec/talk1.wav", "/rec/talk2.wav"}
            << "/rec/talk3.wav" << 3;
        QTest::newRow("counts on from where it stands")
            << "/rec/talk.wav" << 3 << QStringList{"/rec/talk3.wav"} << "/rec/talk4.wav" << 4;
        QTest::newRow("mp3 base gives wav")
            << "/x/song.mp3" << 0 << QStringList{} << "/x/song1.wav" << 1;
        QTest::newRow("no extension") << "/x/take" << 0 << QStringList{} << "/x/take1.wav" << 1;
        QTest::newRow("only the last extension goes")
            << "/x/a.b.wav" << 0 << QStringList{} << "/x/a.b1.wav" << 1;
        QTest::newRow("dot in the folder, none in the name")
            << "/x.d/take" << 0 << QStringList{} << "/x.d/take1.wav" << 1;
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
        const QSet<QString> takenSet(taken.cbegin(), taken.cend());
        QCOMPARE(nextFreeOutputName(base, counter,
                                    [&](const QString& path) { return takenSet.contains(path); }),
                 expected);
        QCOMPARE(counter, counterAfter);
    }
};

QTEST_GUILESS_MAIN(TestNextFreeName)
#include "tst_nextfreename.moc"
