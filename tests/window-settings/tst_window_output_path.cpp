// The window's output path against the settings file: the Save-as dialog, the stored path at
// the next start, the numbered recordings made from it, and a store that refuses the path.
#include "WindowTestKit.h"
#include "app/Application.h"
#include "tests/settings/TestHome.h"
#include "ui/Tag.h"

#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>

namespace
{

// The file dialog keeps its history in Qt's settings, written as late as the application's
// end; it goes here rather than into a test's home that is already gone by then.
QTemporaryDir qtSettingsFolder;

const QString deviceError = QStringLiteral("Init device Error, please rerun this program！");

qint64 fileSize(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() ? info.size() : -1;
}

bool makeFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly);
}

// How the settings file writes a string: backslashes and quotes escaped with a backslash.
QByteArray escaped(const QString& text)
{
    return text.toUtf8().replace("\\", "\\\\").replace("\"", "\\\"");
}

} // namespace

class TestWindowOutputPath : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestHome> home;
    std::unique_ptr<ModalUser> user;

    // Presses Record. With no sound server the device cannot open: the numbered name is
    // taken and shown, the device error box is answered, the header written for the attempt is
    // taken away again, and the window is ready for the next Record.
    void record(TFrmMain& w)
    {
        const qsizetype before = user->boxes.size();
        QTest::mouseClick(w.sBtnRecord, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(w.isSettled(), 10000);
        QCOMPARE(user->boxes.size(), before + 1);
        QCOMPARE(user->boxes.last().text, deviceError);
        QVERIFY(w.sBtnRecord->isEnabled());
    }

    // Runs Save-as through the button "保存为..." or through the menu 文件 ▸ 新建, with the
    // mouse.
    void saveAs(TFrmMain& w, bool fromTheMenu)
    {
        if (!fromTheMenu) {
            QTest::mouseClick(w.sBtnSelPath, Qt::LeftButton);
            return;
        }
        QAction* file = w.sMenu->actions().value(0);
        QVERIFY(file && file->menu());
        QMenu* menu = file->menu();
        QTest::mouseClick(w.sMenu, Qt::LeftButton, {}, w.sMenu->actionGeometry(file).center());
        QTRY_VERIFY(menu->isVisible());
        QAction* entry = menu->findChild<QAction*>(QStringLiteral("New1"));
        QVERIFY(entry);
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center());
        QVERIFY(!menu->isVisible());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(qtSettingsFolder.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, qtSettingsFolder.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, qtSettingsFolder.path());
        // No sound server is ever reached.
        qputenv("PULSE_SERVER", "unix:/nonexistent");
    }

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

    void chosenNameIsTheBaseOfRecordingsAndOfTheNextStart()
    {
        const QString folder = home->filePath(QStringLiteral("x"));
        const QString chosen = folder + QStringLiteral("/b.mp3");
        QVERIFY(QDir().mkpath(folder));
        {
            auto w = startWindow();
            QVERIFY(w);
            user->chooseInNextFileDialog(folder, QStringLiteral("b.mp3"), 1);
            QTest::mouseClick(w->sBtnSelPath, Qt::LeftButton);
            QCOMPARE(user->fileDialogs, 1);
            QCOMPARE(w->sEdtPath->text(), chosen);
            QCOMPARE(w->iFileName->text(), chosen);
            QCOMPARE(home->readSettings(),
                     sonvelleSettings("\"FilePath\"=\"" + escaped(chosen) + "\"\n"));

            record(*w);
            QCOMPARE(w->sEdtPath->text(), folder + QStringLiteral("/b1.wav"));
            QCOMPARE(fileSize(folder + QStringLiteral("/b1.wav")), -1);
            QVERIFY(!QFile::exists(chosen));
        }
        auto restarted = startWindow();
        QVERIFY(restarted);
        QCOMPARE(restarted->sEdtPath->text(), chosen);
        QCOMPARE(restarted->iFileName->text(), chosen);
    }

    void cancelRestartsTheNumbering_data()
    {
        QTest::addColumn<QStringList>("removedMeanwhile");
        QTest::addColumn<QString>("next");
        QTest::newRow("both recordings still there") << QStringList{} << "x3.wav";
        QTest::newRow("the first one was moved away") << QStringList{"x1.wav"} << "x1.wav";
    }

    void cancelRestartsTheNumbering()
    {
        QFETCH(QStringList, removedMeanwhile);
        QFETCH(QString, next);
        const QString base = home->filePath(QStringLiteral("x.wav"));
        QVERIFY(home->writeSettings(sonvelleSettings("\"FilePath\"=\"" + escaped(base) + "\"\n")));
        auto w = startWindow();
        QVERIFY(w);
        QCOMPARE(w->iFileName->text(), base);
        record(*w);
        record(*w);
        QCOMPARE(w->sEdtPath->text(), home->filePath(QStringLiteral("x2.wav")));
        // Two recordings made meanwhile.
        QVERIFY(makeFile(home->filePath(QStringLiteral("x1.wav"))));
        QVERIFY(makeFile(home->filePath(QStringLiteral("x2.wav"))));
        for (const QString& name : removedMeanwhile)
            QVERIFY(QFile::remove(home->filePath(name)));

        QTest::mouseClick(w->sBtnSelPath, Qt::LeftButton);
        QCOMPARE(user->fileDialogs, 1);
        QCOMPARE(tag(w->iFileName), 0);
        QCOMPARE(w->iFileName->text(), base);

        record(*w);
        QCOMPARE(w->sEdtPath->text(), home->filePath(next));
        QCOMPARE(fileSize(home->filePath(next)), -1);
    }

    void unusualPathsSurviveTheStore_data()
    {
        QTest::addColumn<QString>("folder"); // under the home folder
        QTest::addColumn<QString>("name");
        QTest::newRow("spaces") << "my recordings/2024 q1"
                                << "talk one.wav";
        QTest::newRow("Chinese") << "录音/会议"
                                 << "第一次 记录.wav";
        QTest::newRow("quotes") << "say \"hi\"/it's"
                                << "x.wav";
        QTest::newRow("backslashes") << "C:\\Tools\\/a\\\\b"
                                     << "b.wav";
        QTest::newRow("all at once") << "\\\"录 音\"\\"
                                     << "声 音.mp3";
    }

    void unusualPathsSurviveTheStore()
    {
        QFETCH(QString, folder);
        QFETCH(QString, name);
        const QString fullFolder = home->filePath(folder);
        const QString chosen = fullFolder + u'/' + name;
        QVERIFY(QDir().mkpath(fullFolder));
        {
            auto w = startWindow();
            QVERIFY(w);
            user->chooseInNextFileDialog(fullFolder, name, name.endsWith(".mp3") ? 1 : 0);
            QTest::mouseClick(w->sBtnSelPath, Qt::LeftButton);
            QCOMPARE(w->sEdtPath->text(), chosen);
        }
        // Readable and editable by a person, in the registry's escaping.
        QCOMPARE(home->readSettings(),
                 sonvelleSettings("\"FilePath\"=\"" + escaped(chosen) + "\"\n"));

        auto restarted = startWindow();
        QVERIFY(restarted);
        QCOMPARE(restarted->sEdtPath->text(), chosen);
        QCOMPARE(restarted->iFileName->text(), chosen);
        QCOMPARE(user->boxTexts(), QStringList());
    }

    void refusedStoreKeepsTheOldBase_data()
    {
        QTest::addColumn<bool>("fromTheMenu");
        QTest::newRow("保存为...") << false;
        QTest::newRow("文件 ▸ 新建") << true;
    }

    void refusedStoreKeepsTheOldBase()
    {
        QFETCH(bool, fromTheMenu);
        const QString old = home->filePath(QStringLiteral("old.wav"));
        const QString folder = home->filePath(QStringLiteral("x"));
        QVERIFY(QDir().mkpath(folder));
        auto w = startWindow();
        QVERIFY(w);
        user->chooseInNextFileDialog(home->path(), QStringLiteral("old.wav"));
        saveAs(*w, fromTheMenu);
        QCOMPARE(w->iFileName->text(), old);
        record(*w);
        QCOMPARE(w->sEdtPath->text(), home->filePath(QStringLiteral("old1.wav")));
        QVERIFY(makeFile(w->sEdtPath->text())); // a recording made with the old base

        // From now on the store cannot be written, by anyone: a file stands where its folder
        // should be.
        QVERIFY(QDir(home->settingsFolder()).removeRecursively());
        QVERIFY(makeFile(home->settingsFolder()));

        user->chooseInNextFileDialog(folder, QStringLiteral("b.mp3"), 1);
        saveAs(*w, fromTheMenu);
        QCOMPARE(user->boxTexts().last(), QStringLiteral("Failed to set data for 'FilePath'"));
        QCOMPARE(user->boxes.last().title, QStringLiteral("Error"));
        QCOMPARE(user->boxes.last().icon, QMessageBox::Critical);
        QCOMPARE(w->sEdtPath->text(), folder + QStringLiteral("/b.mp3"));
        QCOMPARE(w->iFileName->text(), old);
        QCOMPARE(tag(w->iFileName), 0);

        // Numbering starts again from the old base: old1.wav is taken.
        record(*w);
        QCOMPARE(w->sEdtPath->text(), home->filePath(QStringLiteral("old2.wav")));
        QCOMPARE(fileSize(home->filePath(QStringLiteral("old2.wav"))), -1);
        QVERIFY(!QFile::exists(folder + QStringLiteral("/b1.wav")));

        // The same way in still opens the dialog.
        saveAs(*w, fromTheMenu);
        QCOMPARE(user->fileDialogs, 3);
        QCOMPARE(w->iFileName->text(), old);
    }
};

int main(int argc, char** argv)
{
    TApplication app(argc, argv);
    TestWindowOutputPath test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_window_output_path.moc"
