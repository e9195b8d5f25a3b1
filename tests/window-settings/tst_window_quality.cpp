// The window's quality buttons and start-up against the settings file: what is stored when,
// what a stored value restores, and a store that is read-only or not a settings file at all.
#include "WindowTestKit.h"
#include "app/Application.h"
#include "tests/settings/TestHome.h"
#include "ui/skin/SkinForm.h"
#include "ui/skin/Skins.h"

#include <QGroupBox>
#include <QRadioButton>
#include <QScreen>

namespace
{

const auto readOnlyFile = QFileDevice::ReadOwner | QFileDevice::ReadOther;
const auto readOnlyFolder =
    QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther | QFileDevice::ExeOther;

// The same text with the line ends regedit writes.
QByteArray withCrLf(QByteArray text)
{
    return text.replace("\n", "\r\n");
}

QRadioButton* checkedQuality(const TFrmMain& window)
{
    for (QRadioButton* button : {window.sRBHigh, window.sRBMid, window.sRBLow})
        if (button->isChecked())
            return button;
    return nullptr;
}

// The screen shows a widget as it would draw itself now: no change of its state was left
// unpainted.
bool shownAsItIs(QWidget& widget)
{
    QWidget* window = widget.window();
    const QRect area(widget.mapTo(window, QPoint(0, 0)), widget.size());
    const QImage shown =
        window->screen()
            ->grabWindow(window->winId(), area.x(), area.y(), area.width(), area.height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    return shown == window->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

class TestWindowQuality : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestHome> home;
    std::unique_ptr<ModalUser> user;

private slots:
    void initTestCase() { qputenv("PULSE_SERVER", "unix:/nonexistent"); }

    void init()
    {
        home = std::make_unique<TestHome>();
        QVERIFY(home->isValid());
        user = std::make_unique<ModalUser>();
    }

    void cleanup()
    {
        user.reset();
        home.reset();
    }

    void choosingMidOnAFreshHomeStoresOnlyTheQuality()
    {
        {
            auto w = startWindow();
            QVERIFY(w);
            QVERIFY(!QFile::exists(home->settingsFile()));
            QTest::mouseClick(w->sRBMid, Qt::LeftButton);
            QVERIFY(w->sRBMid->isChecked());
            QTRY_VERIFY(shownAsItIs(*w->suiGroupBox1));
        }
        QCOMPARE(home->readSettings(), sonvelleSettings("\"Quality\"=dword:00000002\n"));

        auto restarted = startWindow();
        QVERIFY(restarted);
        QCOMPARE(checkedQuality(*restarted), restarted->sRBMid);
        QCOMPARE(user->boxTexts(), QStringList());
    }

    void lowRightAfterAFreshStartWritesNothing()
    {
        auto w = startWindow();
        QVERIFY(w);
        QTest::mouseClick(w->sRBLow, Qt::LeftButton);
        QVERIFY(w->sRBLow->isChecked());
        QVERIFY(!QFile::exists(home->settingsFile()));
        QVERIFY(!QFile::exists(home->settingsFolder()));
        QCOMPARE(user->boxTexts(), QStringList());
    }

    void startUpRestoresTheStoredQuality_data()
    {
        QTest::addColumn<QByteArray>("stored"); // the file as a person left it, CRLF line ends
        QTest::addColumn<QString>("checked");
        QTest::addColumn<QByteArray>("afterStart"); // the file once the window is up

        const QByteArray seven = withCrLf(sonvelleSettings("\"Quality\"=dword:00000007\n"));
        const QByteArray noValue = withCrLf(sonvelleSettings("\"FilePath\"=\"\"\n"));
        const QByteArray string = withCrLf(sonvelleSettings("\"Quality\"=\"2\"\n"));
        const QByteArray three = withCrLf(sonvelleSettings("\"Quality\"=dword:00000003\n"));
        // High and Mid are stored again at every start, rewriting the file in the
        // program's own form.
        QTest::newRow("1 is High, written back")
            << withCrLf(sonvelleSettings("\"Quality\"=dword:00000001\n")) << "sRBHigh"
            << sonvelleSettings("\"Quality\"=dword:00000001\n");
        QTest::newRow("2 is Mid, written back")
            << withCrLf(sonvelleSettings("\"Quality\"=dword:00000002\n")) << "sRBMid"
            << sonvelleSettings("\"Quality\"=dword:00000002\n");
        // Everything else is Low, which the window already shows: nothing is written.
        QTest::newRow("3 is Low") << three << "sRBLow" << three;
        QTest::newRow("7 is Low") << seven << "sRBLow" << seven;
        QTest::newRow("no value is Low") << noValue << "sRBLow" << noValue;
        QTest::newRow("a string is Low") << string << "sRBLow" << string;
    }

    void startUpRestoresTheStoredQuality()
    {
        QFETCH(QByteArray, stored);
        QFETCH(QString, checked);
        QFETCH(QByteArray, afterStart);
        QVERIFY(home->writeSettings(stored));

        auto w = startWindow();
        QVERIFY(w);
        QCOMPARE(checkedQuality(*w)->objectName(), checked);
        QCOMPARE(home->readSettings(), afterStart);
        QCOMPARE(user->boxTexts(), QStringList());
    }

    void readOnlyStoreStartsWithTheDefaultsAndRefusesChoices()
    {
        const QString music = home->filePath(QStringLiteral("Music"));
        QVERIFY(QDir().mkpath(music));
        qputenv("XDG_MUSIC_DIR", music.toUtf8());
        const QByteArray stored = sonvelleSettings("\"SkinStyle\"=dword:00000001\n"
                                                   "\"Quality\"=dword:00000001\n"
                                                   "\"FilePath\"=\"/srv/rec/talk.wav\"\n");
        QVERIFY(home->writeSettings(stored));
        QVERIFY(QFile::setPermissions(home->settingsFile(), readOnlyFile));
        QVERIFY(QFile::setPermissions(home->settingsFolder(), readOnlyFolder));

        QString startPath;
        bool programFolderWritable = true;
        bool startedLow = false;
        bool stillHandlesClicks = false;
        {
            AsOrdinaryUser ordinary;
            QVERIFY(ordinary.isValid());
            QVERIFY(!QFileInfo(home->settingsFile()).isWritable());
            auto w = startWindow();
            QVERIFY(w);
            startPath = w->sEdtPath->text();
            // The test's folder in the build tree is not the ordinary user's to write in, so
            // recordings go to the music folder.
            programFolderWritable = QFileInfo(QCoreApplication::applicationDirPath()).isWritable();
            startedLow = checkedQuality(*w) == w->sRBLow;
            QVERIFY(user->boxes.isEmpty());

            QTest::mouseClick(w->sRBMid, Qt::LeftButton);
            QTest::mouseClick(w->sRBHigh, Qt::LeftButton);
            stillHandlesClicks = w->isVisible() && w->sRBHigh->isChecked();
            // The buttons show the quality that the next recording will use.
            QTRY_VERIFY(shownAsItIs(*w->suiGroupBox1));
        }
        QVERIFY(startedLow);
        QVERIFY(!programFolderWritable);
        QCOMPARE(startPath, music + QStringLiteral("/Sonvelle.wav"));
        QVERIFY(stillHandlesClicks);
        QCOMPARE(user->boxTexts(), (QStringList{"Failed to set data for 'Quality'",
                                                "Failed to set data for 'Quality'"}));
        QCOMPARE(user->boxes.first().title, QStringLiteral("Error"));
        QCOMPARE(user->boxes.first().icon, QMessageBox::Critical);
        QCOMPARE(home->readSettings(), stored);
    }

    void garbageInTheStoreStartsWithTheDefaults_data()
    {
        QTest::addColumn<QByteArray>("stored");
        const QByteArray full = sonvelleSettings("\"SkinStyle\"=dword:00000001\n"
                                                 "\"Quality\"=dword:00000001\n"
                                                 "\"FilePath\"=\"/srv/rec/talk.wav\"\n");
        QByteArray junk;
        for (int i = 0; i < 512; ++i)
            junk.append(char((i * 97 + 13) % 256));
        QTest::newRow("binary junk") << junk;
        QTest::newRow("truncated in the header") << full.first(20);
        QTest::newRow("empty") << QByteArray();
    }

    void garbageInTheStoreStartsWithTheDefaults()
    {
        QFETCH(QByteArray, stored);
        const QString music = home->filePath(QStringLiteral("Music"));
        QVERIFY(QDir().mkpath(music));
        qputenv("XDG_MUSIC_DIR", music.toUtf8());
        QVERIFY(home->writeSettings(stored));

        auto w = startWindow();
        QVERIFY(w);
        QCOMPARE(checkedQuality(*w), w->sRBLow);
        // The test's own folder, where it was built, is writable: recordings go beside it.
        const QString programFolder = QCoreApplication::applicationDirPath();
        QVERIFY(QFileInfo(programFolder).isWritable());
        QCOMPARE(w->sEdtPath->text(), programFolder + QStringLiteral("/Sonvelle.wav"));
        QCOMPARE(w->iFileName->text(), w->sEdtPath->text());
        // The MacOS style's frame.
        QCOMPARE(w->sFrmMain->uiStyle().background, QColor(231, 231, 231));
        QCOMPARE(w->sFrmMain->uiStyle().border, QColor(127, 127, 127));
        QCOMPARE(home->readSettings(), stored);
        QCOMPARE(user->boxTexts(), QStringList());
    }

    // A settings file with one line the store cannot read among our three values: the window
    // starts with the stored values, clicking 中 keeps them, and the line stays as it was.
    void aLineItCannotReadKeepsTheOtherSettings_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QByteArray>("line"); // the one it cannot read
        QTest::addColumn<bool>("pathHolds");  // false: the line was the path's own
        const QByteArray skin = "\"SkinStyle\"=dword:00000001\n";
        const QByteArray rest = "\"Quality\"=dword:00000001\n"
                                "\"FilePath\"=\"/srv/rec/talk.wav\"\n";
        const auto among = [&](const QByteArray& line) {
            return sonvelleSettings(skin + line + '\n' + rest);
        };
        QTest::newRow("comment in latin-1")
            << among("; caf\xE9") << QByteArray("; caf\xE9") << true;
        QTest::newRow("dword of nine digits") << among("\"Other\"=dword:123456789")
                                              << QByteArray("\"Other\"=dword:123456789") << true;
        QTest::newRow("bare word") << among("Other=1") << QByteArray("Other=1") << true;
        const QByteArray full = sonvelleSettings(skin + rest);
        QTest::newRow("settings followed by NULs")
            << full + QByteArray(64, '\0') << QByteArray(64, '\0') << true;
        QTest::newRow("truncated in the path")
            << full.first(full.indexOf("rec/talk")) << QByteArray("\"FilePath\"=\"/srv/") << false;
    }

    void aLineItCannotReadKeepsTheOtherSettings()
    {
        QFETCH(QByteArray, stored);
        QFETCH(QByteArray, line);
        QFETCH(bool, pathHolds);
        const QString music = home->filePath(QStringLiteral("Music"));
        QVERIFY(QDir().mkpath(music));
        qputenv("XDG_MUSIC_DIR", music.toUtf8());
        // Without a path, recordings go beside the program: the test's own folder, where it
        // was built, is writable.
        const QString programFolder = QCoreApplication::applicationDirPath();
        QVERIFY(QFileInfo(programFolder).isWritable());
        const QString path = pathHolds ? QStringLiteral("/srv/rec/talk.wav")
                                       : programFolder + QStringLiteral("/Sonvelle.wav");
        QVERIFY(home->writeSettings(stored));

        for (QRadioButton* TFrmMain::*expected : {&TFrmMain::sRBHigh, &TFrmMain::sRBMid}) {
            auto w = startWindow();
            QVERIFY(w);
            QCOMPARE(checkedQuality(*w), (*w).*expected);
            QCOMPARE(w->sEdtPath->text(), path);
            // The WinXP style's frame.
            QCOMPARE(w->sFrmMain->uiStyle().background, QColor(0xef, 0xeb, 0xde));
            QCOMPARE(w->sFrmMain->uiStyle().border, QColor(0x00, 0x2c, 0xc8));
            QTest::mouseClick(w->sRBMid, Qt::LeftButton);
            const QByteArray after = home->readSettings();
            QVERIFY(after.contains("\"Quality\"=dword:00000002\n"));
            QCOMPARE(after.count('\n' + line + '\n'), 1);
        }
        QCOMPARE(user->boxTexts(), QStringList());
        QVERIFY(!QFile::exists(home->settingsBackup()));
    }
};

int main(int argc, char** argv)
{
    TApplication app(argc, argv);
    TestWindowQuality test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_window_quality.moc"
