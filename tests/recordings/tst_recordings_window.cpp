// The 录音文件 window over a folder of the test's own: what it lists and in which order, how
// it follows the folder, renaming in place, the trash and undo (a private XDG_DATA_HOME), drag
// data, and the file being recorded kept from renaming and trashing.
#include "platform/desktop/FileManagerItems.h"
#include "platform/recordings/RecordingFiles.h"
#include "platform/recordings/RecordingsFolder.h"
#include "tests/recordings/RecordingsFixture.h"
#include "ui/recordings/RecordingCommands.h"
#include "ui/recordings/RecordingsModel.h"
#include "ui/recordings/RecordingsWindow.h"
#include "ui/skin/SkinForm.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <memory>

using namespace RecordingsFixture;

class TestRecordingsWindow : public QObject
{
    Q_OBJECT

    QTemporaryDir home; // XDG_DATA_HOME, with the trash
    // Rebuilt by init for each test and destroyed by cleanup in reverse order, the window before
    // the commands it uses and the commands before files and fileManager.
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<RecordingFiles> files;
    std::unique_ptr<FileManagerItems> fileManager;
    std::unique_ptr<RecordingCommands> commands;
    std::unique_ptr<RecordingsWindow> window;
    // Every path the play callback is given, in order.
    QStringList played;
    // A fixed time, so the Modified column's text can be compared exactly.
    const QDateTime Day = QDateTime(QDate(2026, 12, 1), QTime(9, 0));

    QString path(const QString& name) const { return dir->filePath(name); }
    QTreeView* view() const { return window->view; }
    // The column's texts from the top row down, as the view shows them.
    QStringList column(int column) const
    {
        QStringList texts;
        for (int row = 0; row < view()->model()->rowCount(); ++row)
            texts << view()->model()->index(row, column).data().toString();
        return texts;
    }
    QStringList names() const { return column(RecordingsModel::Name); }
    bool listed(const QString& name) const { return names().contains(name); }
    void select(const QString& name)
    {
        // Looked up among the displayed names, recording mark included; a name not shown fails the
        // test with that name.
        const int row = int(names().indexOf(name));
        QVERIFY2(row >= 0, qPrintable(name));
        view()->setCurrentIndex(view()->model()->index(row, 0));
    }
    QString trashed(const QString& sub) const
    {
        // Straight under home, which initTestCase makes XDG_DATA_HOME: trashed files go to
        // Trash/files and their records to Trash/info.
        return home.filePath(QStringLiteral("Trash/") + sub);
    }

private slots:
    void initTestCase() { qputenv("XDG_DATA_HOME", home.path().toUtf8()); }

    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        // Sonvelle2 is the newest (Day + 60 s), Sonvelle3.mp3 next (+30 s), Sonvelle1 oldest; the
        // mp3 holds text, so its length cannot be read.
        QVERIFY(write(path("Sonvelle1.wav"), wavOf(1000), Day));
        QVERIFY(write(path("Sonvelle2.wav"), wavOf(3500), Day.addSecs(60)));
        QVERIFY(write(path("Sonvelle3.mp3"), "no sound here", Day.addSecs(30)));
        // Other.wav, Sonvelle4.txt and the Sonvelle5.wav link must stay off the list: init expects
        // exactly three rows.
        QVERIFY(write(path("Other.wav"), wavOf(100)));     // another base name
        QVERIFY(write(path("Sonvelle4.txt"), wavOf(100))); // not a recording's extension
        QVERIFY(QFile::link(path("Sonvelle1.wav"), path("Sonvelle5.wav"))); // a link
        played.clear();
        files = std::make_unique<RecordingFiles>();
        // The file manager's callback ignores the URLs it gets.
        fileManager = std::make_unique<FileManagerItems>([](const QUrl&) {});
        commands = std::make_unique<RecordingCommands>(
            *files, *fileManager, [this](const QString& file) { played << file; });
        window = std::make_unique<RecordingsWindow>(*commands);
        // The output file's folder and base name choose which files are listed.
        window->setOutputFile(path("Sonvelle.wav"));
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // Waited for, as the rows appear only after the folder has been read.
        QTRY_COMPARE(view()->model()->rowCount(), 3);
    }
    void cleanup()
    {
        window.reset();
        commands.reset();
        fileManager.reset();
        files.reset();
        dir.reset();
    }

    // Newest first, each with its length, size and format; an unreadable file shows "—".
    void listing()
    {
        QCOMPARE(names(), (QStringList{"Sonvelle2.wav", "Sonvelle3.mp3", "Sonvelle1.wav"}));
        // 3500 ms shows as 0:03 and 1000 ms as 0:01; the text-only mp3 shows the dash.
        QCOMPARE(column(RecordingsModel::Length), (QStringList{"0:03", "—", "0:01"}));
        QCOMPARE(column(RecordingsModel::Format), (QStringList{"WAV", "MP3", "WAV"}));
        QCOMPARE(column(RecordingsModel::Modified).last(), QStringLiteral("2026-12-01 09:00:00"));
        // The sort role gives the raw byte count: wavOf(1000) is 44 header bytes plus 8000 data
        // bytes, 8044.
        QCOMPARE(view()->model()->index(2, RecordingsModel::Size).data(RecordingsModel::SortRole),
                 QVariant(qint64(wavOf(1000).size())));
        QCOMPARE(window->sFrmRecordings->caption(), QStringLiteral("录音文件"));
        // The status line shows the listed folder with the platform's separators.
        QCOMPARE(window->status->text(), QDir::toNativeSeparators(dir->path()));
    }

    void sorting_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<Qt::SortOrder>("order");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("name") << int(RecordingsModel::Name) << Qt::AscendingOrder
                              << QStringList{"Sonvelle1.wav", "Sonvelle2.wav", "Sonvelle3.mp3"};
        QTest::newRow("oldest first")
            << int(RecordingsModel::Modified) << Qt::AscendingOrder
            << QStringList{"Sonvelle1.wav", "Sonvelle3.mp3", "Sonvelle2.wav"};
        // Descending by length puts the unreadable mp3 after both WAV files.
        QTest::newRow("longest first")
            << int(RecordingsModel::Length) << Qt::DescendingOrder
            << QStringList{"Sonvelle2.wav", "Sonvelle1.wav", "Sonvelle3.mp3"};
        // By bytes: the 13-byte mp3, then 8044 and 28044 bytes.
        QTest::newRow("smallest first")
            << int(RecordingsModel::Size) << Qt::AscendingOrder
            << QStringList{"Sonvelle3.mp3", "Sonvelle1.wav", "Sonvelle2.wav"};
        QTest::newRow("format") << int(RecordingsModel::Format) << Qt::AscendingOrder
                                << QStringList{"Sonvelle3.mp3", "Sonvelle2.wav", "Sonvelle1.wav"};
    }
    void sorting()
    {
        QFETCH(int, column);
        QFETCH(Qt::SortOrder, order);
        QFETCH(QStringList, expected);
        // By a click on the header, as the user sorts: the first click sorts one way.
        QHeaderView* header = view()->header();
        // The click lands in the middle of the column's header section.
        const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
        // A second click only when the first one sorted the other way.
        if (header->sortIndicatorOrder() != order)
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                              QPoint(x, header->height() / 2));
        QCOMPARE(header->sortIndicatorSection(), column);
        if (column == RecordingsModel::Format) // same format: the order among them is open
            QCOMPARE(names().first(), expected.first());
        else
            QCOMPARE(names(), expected);
    }

    // A new file is listed, the file being recorded shows so and its length grows as it is
    // written, and a file taken away leaves the list.
    void followsTheFolder()
    {
        // Written now, so it is newer than the fixed Day dates and goes first.
        QVERIFY(write(path("Sonvelle6.wav"), wavOf(2000)));
        QTRY_VERIFY(listed("Sonvelle6.wav"));
        QCOMPARE(names().first(), QStringLiteral("Sonvelle6.wav")); // newest

        // Marking it as being recorded adds 正在录音 to its name.
        commands->setRecordingFile(path("Sonvelle6.wav"));
        QTRY_VERIFY(listed("Sonvelle6.wav（正在录音）"));
        const int row = int(names().indexOf("Sonvelle6.wav（正在录音）"));
        QCOMPARE(view()->model()->index(row, RecordingsModel::Length).data().toString(), "0:02");
        QFile grown(path("Sonvelle6.wav"));
        // Opened without truncation, so the 40044 bytes of a five-second WAV overwrite the
        // 16044-byte file from its start and extend it.
        QVERIFY(grown.open(QIODevice::ReadWrite));
        const QByteArray longer = wavOf(5000);
        QCOMPARE(grown.write(longer), longer.size()); // in place, as the recording writes
        grown.close();
        QTRY_COMPARE(view()->model()->index(row, RecordingsModel::Length).data().toString(),
                     QStringLiteral("0:05"));

        // Clearing the file being recorded drops the mark from its name.
        commands->setRecordingFile({});
        QTRY_VERIFY(listed("Sonvelle6.wav"));
        QVERIFY(QFile::remove(path("Sonvelle2.wav")));
        QTRY_VERIFY(!listed("Sonvelle2.wav"));
        // Three rows remain: Sonvelle6.wav, Sonvelle3.mp3 and Sonvelle1.wav.
        QCOMPARE(view()->model()->rowCount(), 3);
    }

    void renameInPlace()
    {
        select("Sonvelle1.wav");
        // F2 opens the name editor, which takes the focus, so the focus widget is the line edit.
        QTest::keyClick(view(), Qt::Key_F2);
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(editor);
        QCOMPARE(editor->text(), QStringLiteral("Sonvelle1")); // the extension stays out
        editor->setText(QStringLiteral("采访 一"));
        // Return commits: .wav is added back to the typed stem and the contents are kept, as the
        // read below checks.
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_VERIFY(QFile::exists(path("采访 一.wav")));
        QVERIFY(!QFile::exists(path("Sonvelle1.wav")));
        QCOMPARE(read(path("采访 一.wav")), wavOf(1000));
        // Renamed here, it stays listed under its new name, and is the current row.
        QTRY_VERIFY(listed("采访 一.wav"));
        QTRY_COMPARE(window->currentFile(), path("采访 一.wav"));
    }

    // Every refused name leaves both files as they were.
    void renameRules_data()
    {
        QTest::addColumn<QString>("stem");
        QTest::addColumn<QString>("result");  // the file's name afterwards
        QTest::addColumn<QString>("message"); // part of the refusal, empty when renamed
        // A typed .mp3 counts as part of the stem, so .wav is still added after it.
        QTest::newRow("extension kept") << "take.mp3"
                                        << "take.mp3.wav"
                                        << "";
        // A typed extension that matches the file's own in another case is not repeated, and .wav
        // is written in lower case.
        QTest::newRow("extension typed") << "take.WAV"
                                         << "take.wav"
                                         << "";
        QTest::newRow("existing name") << "Sonvelle2"
                                       << "Sonvelle1.wav"
                                       << "已有名为“Sonvelle2.wav”";
        QTest::newRow("existing name, typed whole") << "Sonvelle2.wav"
                                                    << "Sonvelle1.wav"
                                                    << "已有名为“Sonvelle2.wav”";
        // Whitespace alone counts as empty.
        QTest::newRow("empty") << "  "
                               << "Sonvelle1.wav"
                               << "不能为空";
        QTest::newRow("slash") << "a/b"
                               << "Sonvelle1.wav"
                               << "不能包含“/”";
        QTest::newRow("dots") << ".."
                              << "Sonvelle1.wav"
                              << "不能使用";
    }
    void renameRules()
    {
        QFETCH(QString, stem);
        QFETCH(QString, result);
        QFETCH(QString, message);
        select("Sonvelle1.wav");
        // setData answers false for every row, the renames included; a rename shows up afterwards,
        // so the file is waited for.
        QVERIFY(view()->model()->setData(view()->currentIndex(), stem) == false);
        if (message.isEmpty()) {
            QTRY_VERIFY(QFile::exists(path(result)));
            QVERIFY(!QFile::exists(path("Sonvelle1.wav")));
        } else {
            QTRY_VERIFY2(window->status->text().contains(message),
                         qPrintable(window->status->text()));
        }
        // Whatever the outcome, the renamed or kept file and Sonvelle2.wav keep their contents.
        QCOMPARE(read(path(result)), wavOf(1000));
        QCOMPARE(read(path("Sonvelle2.wav")), wavOf(3500));
    }

    void trashAndUndo()
    {
        select("Sonvelle1.wav");
        QTest::keyClick(view(), Qt::Key_Delete);
        QTRY_VERIFY(!QFile::exists(path("Sonvelle1.wav")));
        QCOMPARE(read(trashed("files/Sonvelle1.wav")), wavOf(1000));
        // The trash record's Path line is the original path percent-encoded with "/" left as it
        // is.
        const QByteArray info = read(trashed("info/Sonvelle1.wav.trashinfo"));
        QVERIFY2(info.contains("Path=" + QUrl::toPercentEncoding(path("Sonvelle1.wav"), "/")),
                 info.constData());
        QTRY_VERIFY(!listed("Sonvelle1.wav"));
        QVERIFY(window->action("UndoTrash")->isEnabled());

        // Ctrl+Z on the window undoes the trash.
        QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
        QTRY_VERIFY(QFile::exists(path("Sonvelle1.wav")));
        QCOMPARE(read(path("Sonvelle1.wav")), wavOf(1000));
        QVERIFY(!QFile::exists(trashed("files/Sonvelle1.wav")));
        QVERIFY(!QFile::exists(trashed("info/Sonvelle1.wav.trashinfo")));
        QTRY_VERIFY(listed("Sonvelle1.wav"));
        // One undo uses up the single trashed file, so undo is disabled again.
        QVERIFY(!window->action("UndoTrash")->isEnabled());
    }

    // Undo never puts a file over one that took its name meanwhile.
    void undoKeepsANewFile()
    {
        select("Sonvelle1.wav");
        window->action("TrashRecording")->trigger();
        QTRY_VERIFY(window->action("UndoTrash")->isEnabled());
        QVERIFY(!QFile::exists(path("Sonvelle1.wav")));
        // A new file takes the name before undo is tried.
        QVERIFY(write(path("Sonvelle1.wav"), "newer"));
        window->action("UndoTrash")->trigger();
        QTRY_VERIFY2(window->status->text().contains(QStringLiteral("已有名为“Sonvelle1.wav”")),
                     qPrintable(window->status->text()));
        QCOMPARE(read(path("Sonvelle1.wav")), QByteArray("newer"));
        QCOMPARE(read(trashed("files/Sonvelle1.wav")), wavOf(1000));
        // The refused undo leaves the old file in the trash, so undo stays enabled.
        QVERIFY(window->action("UndoTrash")->isEnabled()); // may be tried again
    }

    void dragGivesFileUrls()
    {
        select("Sonvelle2.wav");
        const QModelIndexList rows = view()->selectionModel()->selectedIndexes();
        // Selecting a row selects every cell of it, ColumnCount indexes in all.
        QCOMPARE(rows.size(), int(RecordingsModel::ColumnCount)); // the whole row
        // The model's mimeData hands a new object to the caller, owned here by the unique_ptr.
        std::unique_ptr<QMimeData> data(view()->model()->mimeData(rows));
        // All those indexes still give one URL, for the row's file.
        QCOMPARE(data->urls(), QList<QUrl>{QUrl::fromLocalFile(path("Sonvelle2.wav"))});
        QVERIFY(view()->dragEnabled());
        QVERIFY(view()->model()->supportedDragActions() & Qt::CopyAction);
    }

    void enterAndDoubleClickPlay()
    {
        select("Sonvelle2.wav");
        // Return plays the selected file through the commands' callback.
        QTest::keyClick(view(), Qt::Key_Return);
        QCOMPARE(played, QStringList{path("Sonvelle2.wav")});
        const QRect cell = view()->visualRect(view()->currentIndex());
        QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(view()->viewport(), Qt::LeftButton, {}, cell.center());
        // Return and the double click make two plays; the single click plays nothing.
        QCOMPARE(played.size(), 2);
    }

    // The file being recorded: no rename or trash by toolbar, keys, editor or context menu.
    void fileBeingRecordedIsKept()
    {
        commands->setRecordingFile(path("Sonvelle2.wav"));
        QTRY_VERIFY(listed("Sonvelle2.wav（正在录音）"));
        select("Sonvelle2.wav（正在录音）");
        QVERIFY(!window->action("RenameRecording")->isEnabled());
        QVERIFY(!window->action("TrashRecording")->isEnabled());
        QVERIFY(window->action("PlayRecording")->isEnabled());
        // Without the editable flag the view has no editor to open for this cell.
        QVERIFY(!(view()->currentIndex().flags() & Qt::ItemIsEditable));

        // Delete is refused with a status message mentioning the recording.
        QTest::keyClick(view(), Qt::Key_Delete);
        QTRY_VERIFY(window->status->text().contains(QStringLiteral("正在录音")));
        QTest::keyClick(view(), Qt::Key_F2);
        QVERIFY(!view()->indexWidget(view()->currentIndex())); // no editor opened
        // Called directly, past the UI, the rename must leave the file where it is.
        commands->rename(path("Sonvelle2.wav"), QStringLiteral("other"));
        // The menu built for this file is owned by the unique_ptr; its Play entry stays usable
        // while rename and trash do not.
        std::unique_ptr<QMenu> menu(commands->menuFor(view(), path("Sonvelle2.wav"), [] {}));
        QVERIFY(!menu->findChild<QAction*>("RenameRecording")->isEnabled());
        QVERIFY(!menu->findChild<QAction*>("TrashRecording")->isEnabled());
        QVERIFY(menu->findChild<QAction*>("PlayRecording")->isEnabled());

        QVERIFY(QFile::exists(path("Sonvelle2.wav")));
        QVERIFY(!QFile::exists(path("other.wav")));
        QVERIFY(!QFile::exists(trashed("files/Sonvelle2.wav")));
    }
};

QTEST_MAIN(TestRecordingsWindow)
#include "tst_recordings_window.moc"
