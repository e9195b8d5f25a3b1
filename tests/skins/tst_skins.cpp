/*
 * Tests the skin styles. It covers how stored numeric codes map to styles and back, the frame
 * values each style brings, what each skin menu action changes on the main window, and how
 * start-up applies a style already stored. Before every test, HOME and XDG_CONFIG_HOME point into
 * a temporary folder and the settings file is deleted. storeSkinStyleText writes that file by
 * hand, so start-up can be tried on values the program itself would not store. Button images taken
 * before and after a switch show that only the frame is restyled.
 */
#include "app/Main.h"
#include "settings/OPerateRegistry.h"
#include "tests/harness/SettingsFile.h"
#include "ui/skin/SkinForm.h"
#include "ui/skin/Skins.h"

#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

// Lets TsuiUIStyle serve as a QTest data column and a QFETCH type.
Q_DECLARE_METATYPE(TsuiUIStyle)

class TestSkins : public QObject
{
    Q_OBJECT

    QTemporaryDir home;

    // Creates the settings folder if it is missing, then overwrites the settings file with the
    // text that the harness helper builds from one value line.
    void storeSkinStyleText(const QByteArray& valueLine)
    {
        QDir().mkpath(QFileInfo(registryFileName()).path());
        QFile f(registryFileName());
        // A failed QVERIFY here marks the test as failed but returns only from this helper.
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(sonvelleSettings(valueLine));
    }

private slots:
    void init()
    {
        QVERIFY(home.isValid());
        qputenv("HOME", home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toUtf8());
        QFile::remove(registryFileName());
    }

    void codes_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<TsuiUIStyle>("style");
        QTest::newRow("1") << 1 << TsuiUIStyle::WinXP;
        QTest::newRow("2") << 2 << TsuiUIStyle::MacOS;
        QTest::newRow("3") << 3 << TsuiUIStyle::DeepBlue;
        QTest::newRow("4") << 4 << TsuiUIStyle::BlueGlass;
        QTest::newRow("5") << 5 << TsuiUIStyle::Protein;
        // Code 0 (nothing stored), the out-of-range 6 and -1 all fall back to MacOS, the same
        // style as code 2.
        QTest::newRow("nothing stored") << 0 << TsuiUIStyle::MacOS;
        QTest::newRow("6") << 6 << TsuiUIStyle::MacOS;
        QTest::newRow("negative") << -1 << TsuiUIStyle::MacOS;
    }

    void codes()
    {
        QFETCH(int, code);
        QFETCH(TsuiUIStyle, style);
        QCOMPARE(styleForCode(code), style);
        // The reverse mapping is checked only for 1 to 5, since the fallback rows share MacOS with
        // code 2.
        if (code >= 1 && code <= 5)
            QCOMPARE(codeForStyle(style), code);
    }

    void frameValues_data()
    {
        QTest::addColumn<TsuiUIStyle>("style");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<QColor>("border");
        QTest::addColumn<int>("borderWidth");
        QTest::addColumn<int>("rounding");
        QTest::addColumn<int>("minimumWidth");
        QTest::addColumn<QColor>("titleText");
        QTest::addColumn<int>("itemHeight");
        QTest::addColumn<int>("separatorHeight");
        // The columns, in order: background, border, border width, corner rounding, narrowest
        // window width, title text colour, menu item height and menu separator height.
        QTest::newRow("MacOS") << TsuiUIStyle::MacOS << QColor(231, 231, 231)
                               << QColor(127, 127, 127) << 1 << 0 << 130 << QColor(Qt::black) << 20
                               << 12;
        // WinXP is the only style with a 3-pixel border and a narrowest width of 150.
        QTest::newRow("WinXP") << TsuiUIStyle::WinXP << QColor(0xef, 0xeb, 0xde)
                               << QColor(0x00, 0x2c, 0xc8) << 3 << 13 << 150 << QColor(Qt::white)
                               << 21 << 5;
        QTest::newRow("DeepBlue") << TsuiUIStyle::DeepBlue << QColor(0xe8, 0xe8, 0xe8)
                                  << QColor(Qt::black) << 1 << 0 << 130 << QColor(Qt::white) << 21
                                  << 5;
        QTest::newRow("Protein") << TsuiUIStyle::Protein << QColor(0xfb, 0xfb, 0xfb)
                                 << QColor(Qt::black) << 1 << 0 << 130 << QColor(Qt::white) << 21
                                 << 5;
        // BlueGlass alone has a narrowest width of 270. It and WinXP are the only styles with
        // rounded corners, 11 and 13.
        QTest::newRow("BlueGlass")
            << TsuiUIStyle::BlueGlass << QColor(231, 231, 231) << QColor(Qt::black) << 1 << 11
            << 270 << QColor(Qt::white) << 21 << 5;
    }

    void frameValues()
    {
        QFETCH(TsuiUIStyle, style);
        const FrameStyle s = frameStyleFor(style);
        QTEST(s.background, "background");
        QTEST(s.border, "border");
        QTEST(s.borderWidth, "borderWidth");
        QTEST(s.cornerRadius, "rounding");
        QTEST(s.minimumWidth, "minimumWidth");
        QTEST(s.titleText, "titleText");
        QTEST(s.menuItemHeight, "itemHeight");
        QTEST(s.menuSeparatorHeight, "separatorHeight");
    }

    void menuCommandRestylesTheFrameOnlyAndStores_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<int>("code");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<int>("minimumWidth");
        QTest::addColumn<bool>("rounded");
        // The rounded column is true exactly for the two styles with a non-zero corner rounding.
        QTest::newRow("XP 风格") << "XPStyle1" << 1 << QColor(0xef, 0xeb, 0xde) << 150 << true;
        QTest::newRow("Mac 风格") << "Mac1" << 2 << QColor(231, 231, 231) << 130 << false;
        QTest::newRow("深蓝") << "Deepblue1" << 3 << QColor(0xe8, 0xe8, 0xe8) << 130 << false;
        QTest::newRow("蓝玻璃") << "BlueGlass1" << 4 << QColor(231, 231, 231) << 270 << true;
        QTest::newRow("ProTein") << "ProTein1" << 5 << QColor(0xfb, 0xfb, 0xfb) << 130 << false;
    }

    void menuCommandRestylesTheFrameOnlyAndStores()
    {
        QFETCH(QString, entry);
        QFETCH(int, code);
        QFETCH(QColor, background);
        QFETCH(int, minimumWidth);
        QFETCH(bool, rounded);
        TFrmMain w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The record button is grabbed before the action runs, so its look can be compared
        // afterwards.
        const QImage buttonBefore = w.sBtnRecord->grab().toImage();
        w.findChild<QAction*>(entry)->trigger();

        QVERIFY(w.isVisible());
        QCOMPARE(GetSkinStyle(), code);
        QCOMPARE(w.minimumWidth(), minimumWidth);
        // Whatever the style, the narrowest height stays 50 and the largest size stays 800x570;
        // only the narrowest width changes.
        QCOMPARE(w.minimumHeight(), 50);
        QCOMPARE(w.maximumSize(), QSize(800, 570));
        // A blank spot of the frame, left of the quality group.
        const QImage frame = w.sFrmMain->grab().toImage();
        QCOMPARE(frame.pixelColor(10, 250), background);
        QCOMPARE(w.sBtnRecord->grab().toImage(), buttonBefore);
        // A non-empty window mask goes with rounded corners; square styles leave the mask empty.
        QCOMPARE(!w.mask().isEmpty(), rounded);
    }

    // The window is never shown. Picking the Mac entry, the same style the empty settings already
    // fall back to, still writes code 2.
    void sameStyleAgainStillStores()
    {
        TFrmMain w;
        w.findChild<QAction*>(QStringLiteral("Mac1"))->trigger();
        QCOMPARE(GetSkinStyle(), 2);
    }

    void blueGlassThenMacChangesTheNarrowestWidth()
    {
        TFrmMain w;
        w.show();
        w.findChild<QAction*>(QStringLiteral("BlueGlass1"))->trigger();
        // Resizing below the limit is clamped to the minimum width: 270 under BlueGlass, then 130
        // after Mac1.
        w.resize(100, 300);
        QCOMPARE(w.width(), 270);
        w.findChild<QAction*>(QStringLiteral("Mac1"))->trigger();
        w.resize(100, 300);
        QCOMPARE(w.width(), 130);
    }

    void startUpAppliesTheStoredStyle_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QColor>("background"); // of the style it stands for
        QTest::addColumn<int>("minimumWidth");
        QTest::newRow("3: DeepBlue")
            << QByteArray("\"SkinStyle\"=dword:00000003") << QColor(0xe8, 0xe8, 0xe8) << 130;
        QTest::newRow("4: BlueGlass")
            << QByteArray("\"SkinStyle\"=dword:00000004") << QColor(231, 231, 231) << 270;
        // A stored 6 is out of range and gives MacOS's values.
        QTest::newRow("6: MacOS") << QByteArray("\"SkinStyle\"=dword:00000006")
                                  << QColor(231, 231, 231) << 130;
        // A string value is not read as a code, so start-up falls back to MacOS even though the
        // text holds 4.
        QTest::newRow("string: MacOS")
            << QByteArray("\"SkinStyle\"=\"4\"") << QColor(231, 231, 231) << 130;
    }

    void startUpAppliesTheStoredStyle()
    {
        QFETCH(QByteArray, stored);
        QFETCH(QColor, background);
        QFETCH(int, minimumWidth);
        storeSkinStyleText(stored);
        // The file's bytes are read before the window is built, so the test can show that building
        // it writes nothing back.
        const QByteArray before = [] {
            QFile f(registryFileName());
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        TFrmMain w;
        QCOMPARE(w.sFrmMain->uiStyle().background, background);
        QCOMPARE(w.minimumWidth(), minimumWidth);
        QFile f(registryFileName());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before); // start-up stores nothing
    }
};

QTEST_MAIN(TestSkins)
#include "tst_skins.moc"
