// The main window's list of recorded files and its context menu against a private sound
// server, with the session's own recording: play, rename, trash and undo, copy the path; the
// file being recorded kept from renaming and trashing in both lists.
#include "app/RecordedFiles.h"
#include "recording/RecordingSession.h"
#include "tests/harness/SoundChecks.h"
#include "tests/harness/WavTestFiles.h"
#include "tests/session/SessionTestKit.h"
#include "ui/recordings/RecordingCommands.h"
#include "ui/recordings/RecordingsModel.h"
#include "ui/recordings/RecordingsWindow.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputDialog>
#include <QMenu>
#include <QTextBlock>
#include <QTreeView>

// Milliseconds allowed for each wait on the sound server and the recorder.
constexpr int Deadline = 20000;

class TestMainList : public WindowSoundTest
{
    Q_OBJECT

    QString trashed(const QString& name) const
    {
        // Under home's .local/share, the XDG_DATA_HOME that initTestCase sets, so trashed files
        // stay inside the test's home.
        return home.filePath(QStringLiteral(".local/share/Trash/files/") + name);
    }
    // Opens the list's context menu over its n-th line, as a right click there does.
    QMenu* menuOverLine(int n)
    {
        QPlainTextEdit* list = w->sMMRecorded;
        // The n-th block of the list's document is its n-th line; its cursor rectangle's centre is
        // where the click lands.
        const QTextCursor line(list->document()->findBlockByNumber(n));
        const QPoint at = list->cursorRect(line).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
        // The event goes to the viewport, where the plain text edit takes its mouse events, with
        // the position converted to global coordinates.
        QApplication::sendEvent(list->viewport(), &event);
        const auto menus = list->findChildren<QMenu*>(QStringLiteral("RecordingMenu"));
        // The last matching menu is taken, the newest, since menus opened earlier may still be
        // children of the list.
        return menus.isEmpty() ? nullptr : menus.last();
    }
    QAction* entry(QMenu* menu, const char* name)
    {
        // Entries are found by object name; a missing one gives nullptr.
        return menu->findChild<QAction*>(QLatin1String(name));
    }
    // Records a little sound: a recording that caught none is not kept.
    void record()
    {
        // The click must leave the session in Recording before any sound is fed.
        w->sBtnRecordClick();
        settle(*w);
        QCOMPARE(w->recordingSession().state(), RecordingSession::State::Recording);
        // 0.2 s of counter samples go to the private server; the wait then ensures they were all
        // delivered.
        feeder->feed(sampleCounter(), 0.2);
        QVERIFY(feeder->waitUntilFed(Deadline));
        const QString file = w->sEdtPath->text();
        // The file in sEdtPath must hold at least one frame before the caller stops, otherwise the
        // recording would not be kept.
        QTRY_VERIFY_WITH_TIMEOUT(readWav(file).frames() > 0, Deadline);
    }
    void stop()
    {
        w->sBtnStopClick();
        settle(*w);
    }

private slots:
    void initTestCase()
    {
        useHomeAndServer();
        // Set before any trash operation so the trash lands inside the test's home; the directory
        // is created right after.
        qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/.local/share")).toUtf8());
        QVERIFY(QDir(home.path()).mkpath(QStringLiteral(".local/share")));
    }
    void init()
    {
        openWindow();
        // With Sonvelle.wav as the numbering base, the two recordings below become Sonvelle1.wav
        // and Sonvelle2.wav, as the check confirms.
        setNumberingBase(*w, outPath(QStringLiteral("Sonvelle.wav")));
        record();
        stop();
        record();
        stop();
        QCOMPARE(recorded(), (QStringList{outPath("Sonvelle1.wav"), outPath("Sonvelle2.wav")}));
    }
    void cleanup()
    {
        // The window goes first, then every file in the output folder, so each test starts from
        // the same two recordings.
        w.reset();
        for (const QString& name : QDir(out.path()).entryList(QDir::Files))
            QVERIFY(QFile::remove(out.filePath(name)));
    }

    // Play plays the file chosen (not the current one) and leaves the numbering alone.
    void playAndCopyPath()
    {
        QMenu* menu = menuOverLine(0);
        QVERIFY(menu);
        entry(menu, "PlayRecording")->trigger();
        settle(*w);
        QCOMPARE(w->recordingSession().currentFile(), outPath("Sonvelle1.wav"));
        QVERIFY(w->recordingSession().playing());
        QCOMPARE(w->iFileName->text(), outPath("Sonvelle.wav"));
        w->sBtnPlayClick();
        settle(*w);

        entry(menuOverLine(1), "CopyRecordingPath")->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), outPath("Sonvelle2.wav"));
    }

    void renameFromTheList()
    {
        entry(menuOverLine(0), "RenameRecording")->trigger();
        auto* dialog = w->findChild<QInputDialog*>(QStringLiteral("RenameRecordingDialog"));
        QVERIFY(dialog);
        QCOMPARE(dialog->textValue(), QStringLiteral("Sonvelle1"));
        dialog->setTextValue(QStringLiteral("Sonvelle2")); // taken: refused, nothing lost
        dialog->accept();
        // The refusal box is waited for, and its text must name the taken file.
        QTRY_VERIFY(w->findChild<QMessageBox*>(QStringLiteral("RecordingRefusedBox")));
        auto* box = w->findChild<QMessageBox*>(QStringLiteral("RecordingRefusedBox"));
        QVERIFY2(box->text().contains(QStringLiteral("已有名为“Sonvelle2.wav”")),
                 qPrintable(box->text()));
        box->accept();
        QVERIFY(QFile::exists(outPath("Sonvelle1.wav")));

        entry(menuOverLine(0), "RenameRecording")->trigger();
        dialog = w->findChild<QInputDialog*>(QStringLiteral("RenameRecordingDialog"));
        QVERIFY(dialog);
        dialog->setTextValue(QStringLiteral("采访"));
        dialog->accept();
        QTRY_COMPARE(recorded(), (QStringList{outPath("采访.wav"), outPath("Sonvelle2.wav")}));
        QVERIFY(QFile::exists(outPath("采访.wav")));
        QVERIFY(!QFile::exists(outPath("Sonvelle1.wav")));

        // The current file, renamed, stays what Play plays.
        QCOMPARE(w->sEdtPath->text(), outPath("Sonvelle2.wav"));
        entry(menuOverLine(1), "RenameRecording")->trigger();
        dialog = w->findChild<QInputDialog*>(QStringLiteral("RenameRecordingDialog"));
        QVERIFY(dialog);
        dialog->setTextValue(QStringLiteral("采访二"));
        dialog->accept();
        QTRY_COMPARE(w->sEdtPath->text(), outPath("采访二.wav"));
        QCOMPARE(w->recordingSession().currentFile(), outPath("采访二.wav"));
        QCOMPARE(w->iFileName->text(), outPath("Sonvelle.wav"));
    }

    // Trashed from the main list, restored by the recordings window's undo.
    void trashAndUndo()
    {
        entry(menuOverLine(1), "TrashRecording")->trigger();
        QTRY_COMPARE(recorded(), QStringList{outPath("Sonvelle1.wav")});
        QVERIFY(QFile::exists(trashed("Sonvelle2.wav")));
        QVERIFY(!QFile::exists(outPath("Sonvelle2.wav")));

        // The Recordings1 action opens the recordings window, whose undo brings back a file
        // trashed from the main list.
        w->findChild<QAction*>(QStringLiteral("Recordings1"))->trigger();
        RecordingsWindow* window = w->recordedFiles().window();
        QVERIFY(window && window->isVisible());
        QVERIFY(window->action("UndoTrash")->isEnabled());
        window->action("UndoTrash")->trigger();
        QTRY_VERIFY(QFile::exists(outPath("Sonvelle2.wav")));
        QTRY_COMPARE(recorded(), (QStringList{outPath("Sonvelle1.wav"), outPath("Sonvelle2.wav")}));
    }

    // While Sonvelle3.wav records, neither list renames or trashes it; both may once it stops.
    void fileBeingRecordedIsKept()
    {
        // The window is opened before recording starts, so it lists the new file while it is being
        // written.
        w->findChild<QAction*>(QStringLiteral("Recordings1"))->trigger();
        RecordingsWindow* window = w->recordedFiles().window();
        record();
        const QString recording = outPath("Sonvelle3.wav");
        // The commands know Sonvelle3.wav as the file being recorded.
        QCOMPARE(w->recordedFiles().commands().recordingFile(), recording);
        // Appended by hand as a third line, so the main list's menu is checked over this file too.
        w->sMMRecorded->appendPlainText(recording); // as a split recording's part would be

        QMenu* menu = menuOverLine(2);
        QVERIFY(!entry(menu, "RenameRecording")->isEnabled());
        QVERIFY(!entry(menu, "TrashRecording")->isEnabled());
        entry(menu, "TrashRecording")->trigger(); // a disabled entry does nothing
        menu->close();

        // Waited for because the window picks the new file up from the folder, listing it with the
        // recording mark.
        QTRY_VERIFY(window->model().rowOf(recording) >= 0);
        QCOMPARE(window->model().index(window->model().rowOf(recording), 0).data().toString(),
                 QStringLiteral("Sonvelle3.wav（正在录音）"));
        window->view->setCurrentIndex(window->view->model()->index(0, 0)); // the newest
        QCOMPARE(window->currentFile(), recording);
        QVERIFY(!window->action("TrashRecording")->isEnabled());
        // Delete on the file being recorded is refused with a status message mentioning the
        // recording, and nothing moves.
        QTest::keyClick(window->view, Qt::Key_Delete);
        QTRY_VERIFY(window->status->text().contains(QStringLiteral("正在录音")));
        // Called directly, past the UI, the rename is still refused: neither the old file goes nor
        // x.wav appears.
        w->recordedFiles().commands().rename(recording, QStringLiteral("x"));
        QVERIFY(QFile::exists(recording));
        QVERIFY(!QFile::exists(outPath("x.wav")));
        QVERIFY(!QFile::exists(trashed("Sonvelle3.wav")));

        stop();
        // Stopping clears the file being recorded, so both lists enable trashing again.
        QCOMPARE(w->recordedFiles().commands().recordingFile(), QString());
        QVERIFY(entry(menuOverLine(2), "TrashRecording")->isEnabled());
        QTRY_VERIFY(window->action("TrashRecording")->isEnabled());
    }
};

QTEST_MAIN(TestMainList)
#include "tst_recordings_mainlist.moc"
