// Each stored skin, as the X server shows the real window.
#include "tests/harness/AppUnderTest.h"
#include "tests/harness/SettingsFile.h"
#include "tests/harness/XServer.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

// Starts one private X server for the whole case; each row then launches its own program instance
// with a settings file giving a skin code, and checks a pixel of the captured window.
class TestE2eSkins : public QObject
{
    Q_OBJECT

    XServer x;

private slots:
    void initTestCase()
    {
        QString error;
        // If the display does not start, initTestCase fails and no row runs; error carries the
        // reason into the failure message.
        QVERIFY2(x.start(&error), qPrintable(error));
    }

    void blankFrameHasTheStyleBackground_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QColor>("background");
        // Each row pairs a stored SkinStyle code with the colour expected at the probed pixel;
        // code 6 is expected to match codes 2 and 4.
        QTest::newRow("WinXP") << 1 << QColor(0xef, 0xeb, 0xde);
        QTest::newRow("MacOS") << 2 << QColor(0xe7, 0xe7, 0xe7);
        QTest::newRow("DeepBlue") << 3 << QColor(0xe8, 0xe8, 0xe8);
        QTest::newRow("BlueGlass") << 4 << QColor(0xe7, 0xe7, 0xe7);
        QTest::newRow("Protein") << 5 << QColor(0xfb, 0xfb, 0xfb);
        QTest::newRow("stored 6") << 6 << QColor(0xe7, 0xe7, 0xe7);
    }

    void blankFrameHasTheStyleBackground()
    {
        QFETCH(int, code);
        QFETCH(QColor, background);
        QProcessEnvironment env = x.environment();
        // Sound is pointed at a socket path that does not exist, so the program starts with no
        // sound server.
        env.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:/nonexistent"));
        AppUnderTest app(env);
        QVERIFY(writeSettingsFile(
            app.home(),
            QStringLiteral("\"SkinStyle\"=dword:%1").arg(code, 8, 16, QLatin1Char('0')).toUtf8()));
        QVERIFY(app.start());

        QTemporaryDir shots;
        const QString png = shots.filePath(QStringLiteral("window.png"));
        QVERIFY(app.screenshot(png));
        const QImage shot(png);
        // The capture must be the whole 289x364 window before a pixel inside it can be trusted.
        QCOMPARE(shot.size(), QSize(289, 364));
        // Left of the quality group, below the volume frame: nothing but the frame.
        QCOMPARE(shot.pixelColor(10, 250), background);
    }
};

QTEST_GUILESS_MAIN(TestE2eSkins)
#include "tst_e2e_skins.moc"
