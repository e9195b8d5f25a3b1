// 打开所在文件夹 from the recordings window on a private session bus: the file manager (a
// stand-in for org.freedesktop.FileManager1) is asked to show the file by its URL; with no file
// manager on the bus the folder's URL goes to the desktop's opener instead.
#include "platform/desktop/FileManagerItems.h"
#include "platform/recordings/RecordingFiles.h"
#include "tests/desktop/StandIn.h"
#include "tests/harness/SessionBus.h"
#include "tests/recordings/RecordingsFixture.h"
#include "ui/recordings/RecordingCommands.h"
#include "ui/recordings/RecordingsModel.h"
#include "ui/recordings/RecordingsWindow.h"

#include <QAction>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <memory>

// Each test builds a fresh window over a folder holding one recording, while the private session
// bus and that folder stay the same for the whole run.
class TestShowItems : public QObject
{
    Q_OBJECT

    SessionBus bus;
    QTemporaryDir top;
    QString folder; // a name that needs encoding in a URL
    QList<QUrl> opened;
    std::unique_ptr<RecordingFiles> files;
    std::unique_ptr<FileManagerItems> fileManager;
    std::unique_ptr<RecordingCommands> commands;
    std::unique_ptr<RecordingsWindow> window;

    // Relies on init having waited for the single row: it selects that row, checks that it names
    // Sonvelle1.wav, then triggers the same action the window offers for it.
    void showInFolder()
    {
        window->view->setCurrentIndex(window->view->model()->index(0, 0));
        QCOMPARE(window->currentFile(), folder + QStringLiteral("/Sonvelle1.wav"));
        window->action("ShowRecordingInFolder")->trigger();
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(bus.start(&error), qPrintable(error));
        bus.applyToProcessEnvironment();
        // The name mixes non-ASCII characters with '#', so the later checks compare URL-encoded
        // forms rather than plain paths.
        folder = top.filePath(QStringLiteral("录音 #1"));
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(RecordingsFixture::write(folder + QStringLiteral("/Sonvelle1.wav"),
                                         RecordingsFixture::wavOf(100)));
    }

    void init()
    {
        opened.clear();
        files = std::make_unique<RecordingFiles>();
        // The opener only records each URL it is given, so the fallback path can be checked
        // without launching anything.
        fileManager =
            std::make_unique<FileManagerItems>([this](const QUrl& url) { opened << url; });
        commands = std::make_unique<RecordingCommands>(*files, *fileManager, [](const QString&) {});
        window = std::make_unique<RecordingsWindow>(*commands);
        window->setOutputFile(folder + QStringLiteral("/Sonvelle.wav"));
        window->show();
        // QTRY polls until the list shows the one fixture file before any test selects it.
        QTRY_COMPARE(window->view->model()->rowCount(), 1);
    }
    void cleanup()
    {
        // Reset in reverse order of creation, because the window holds a reference to commands,
        // and commands holds references to files and fileManager.
        window.reset();
        commands.reset();
        fileManager.reset();
        files.reset();
    }

    void fileManagerShowsTheFile()
    {
        StandIn manager;
        QString error;
        QVERIFY2(manager.start(QStringLiteral("filemanager"), bus, &error), qPrintable(error));
        showInFolder();
        QVERIFY(manager.waitForLines(QStringLiteral("showitems ")));
        const QUrl file = QUrl::fromLocalFile(folder + QStringLiteral("/Sonvelle1.wav"));
        QCOMPARE(manager.lines(QStringLiteral("showitems ")),
                 QStringList{QStringLiteral("showitems uris=") +
                             QString::fromUtf8(file.toEncoded()) + QStringLiteral(" startup=")});
        // A zero wait still runs pending events, so any open queued after the file manager's reply
        // would show up in opened.
        QTest::qWait(0);
        QCOMPARE(opened, QList<QUrl>{}); // the file manager answered: nothing else opens
    }

    void withoutFileManagerTheFolderOpens()
    {
        showInFolder();
        // The folder is opened, not the file itself.
        QTRY_COMPARE_WITH_TIMEOUT(opened, QList<QUrl>{QUrl::fromLocalFile(folder)}, 10000);
    }
};

QTEST_MAIN(TestShowItems)
#include "tst_desktop_showitems.moc"
