// The encoder's window, offscreen: the list, the settings per format, where it writes, the
// progress bars, Cancel and the summary.
#include "encoder/EncoderWindow.h"
#include "tests/encoder/EncoderTestFiles.h"
#include "tests/harness/WavTestFiles.h"

#include <QComboBox>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace
{
const WavShape cdQuality{2, 16, 44100};
}

// init() gives each test a fresh folder and window; cleanup() destroys both, so nothing carries
// over into the next test.
class TestEncoderWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<EncoderWindow> window_;

    QString path(const QString& name) const { return dir_->filePath(name); }
    // Writes a tone of the given length into the test folder; the path comes back empty when the
    // write fails.
    QString tone(const QString& name, double seconds = 1.0)
    {
        const QString file = path(name);
        return writeFile(file, toneWav(cdQuality, seconds, 440)) ? file : QString();
    }
    template <typename T> T* child(const char* name) const
    {
        return window_->findChild<T*>(QLatin1String(name));
    }
    // Column 1 of the files table holds a row's status text and column 2 a progress bar widget;
    // rows follow the order the files were added in.
    QString status(int row) const { return child<QTableWidget>("files")->item(row, 1)->text(); }
    int rowProgress(int row) const
    {
        return static_cast<QProgressBar*>(child<QTableWidget>("files")->cellWidget(row, 2))
            ->value();
    }
    // The spy exists before the click so an early finish is caught; false when the window is not
    // converting right after the click or no finish arrives within 60 s.
    bool convert()
    {
        QSignalSpy done(window_.get(), &EncoderWindow::conversionFinished);
        child<QPushButton>("start")->click();
        return window_->converting() && done.wait(60000);
    }

private slots:
    void init()
    {
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
        window_ = std::make_unique<EncoderWindow>();
    }

    void cleanup()
    {
        window_.reset();
        dir_.reset();
    }

    void convertsTheListAndSummarises()
    {
        const QString good1 = tone(QStringLiteral("one.wav"));
        const QString good2 = tone(QStringLiteral("two.wav"));
        QVERIFY(writeFile(path(QStringLiteral("text.wav")), "not sound"));
        // text.wav carries a sound name but holds plain text, so it is kept in the list and fails
        // only when converted; good1 appears twice.
        window_->addFiles({good1, path(QStringLiteral("text.wav")), good2, good1});
        QCOMPARE(window_->files().size(), 3); // each file once
        window_->setSettings({TargetFormat::Flac, 8, false});

        QSignalSpy done(window_.get(), &EncoderWindow::conversionFinished);
        child<QPushButton>("start")->click();
        // While it runs only Cancel is offered.
        QVERIFY(child<QPushButton>("cancel")->isEnabled());
        QVERIFY(!child<QPushButton>("start")->isEnabled());
        QVERIFY(!child<QComboBox>("format")->isEnabled());
        QVERIFY(done.wait(60000));

        // Row 1 is the text file; each success names its output by the source's base name and the
        // new extension.
        QCOMPARE(status(0), QStringLiteral("完成：one.flac"));
        QVERIFY2(status(1).startsWith(QStringLiteral("失败：不是")), qPrintable(status(1)));
        QCOMPARE(status(2), QStringLiteral("完成：two.flac"));
        // A finished row and the overall bar both read 1000.
        QCOMPARE(rowProgress(0), 1000);
        QCOMPARE(rowProgress(2), 1000);
        QCOMPARE(child<QProgressBar>("overall")->value(), 1000);
        QCOMPARE(window_->summary(), QStringLiteral("完成：2 个文件转换成功，1 个失败或已取消。"));
        QVERIFY(decodeSound(path(QStringLiteral("one.flac"))).error.isEmpty());
        QVERIFY(!child<QPushButton>("cancel")->isEnabled());
        QVERIFY(child<QPushButton>("start")->isEnabled());
    }

    void existingTargetGetsTheNextFreeName()
    {
        // No settings are set, so the default format is used, and a.mp3 is already taken by a file
        // of the user's.
        window_->addFiles({tone(QStringLiteral("a.wav"))});
        QVERIFY(writeFile(path(QStringLiteral("a.mp3")), "mine"));
        QVERIFY(convert());
        // The output moves to the base name with 1 appended; the existing a.mp3 keeps its content.
        QCOMPARE(status(0), QStringLiteral("完成：a1.mp3"));
        QCOMPARE(readFile(path(QStringLiteral("a.mp3"))), QByteArray("mine"));
    }

    void writesIntoTheChosenFolder()
    {
        window_->addFiles({tone(QStringLiteral("b.wav"))});
        // Opus at 64; the out folder does not exist yet, and the window writes there rather than
        // beside the source.
        window_->setSettings({TargetFormat::Opus, 64, false});
        window_->setOutputFolder(path(QStringLiteral("out")));
        QVERIFY(convert());
        QVERIFY(QFile::exists(path(QStringLiteral("out/b.opus"))));
        QVERIFY(!QFile::exists(path(QStringLiteral("b.opus"))));
    }

    void cancelLeavesNoFile()
    {
        // Two 300-second tones, long enough that Cancel, clicked right after Start, comes before
        // either is done.
        window_->addFiles(
            {tone(QStringLiteral("long1.wav"), 300), tone(QStringLiteral("long2.wav"), 300)});
        QSignalSpy done(window_.get(), &EncoderWindow::conversionFinished);
        child<QPushButton>("start")->click();
        child<QPushButton>("cancel")->click();
        QVERIFY(done.wait(60000));
        // Both rows, the one under way and the one not yet begun, end with the same status.
        QCOMPARE(status(0), QStringLiteral("已取消"));
        QCOMPARE(status(1), QStringLiteral("已取消"));
        QCOMPARE(window_->summary(), QStringLiteral("完成：0 个文件转换成功，2 个失败或已取消。"));
        // Only the two sources remain: no partial or finished output is left behind.
        QCOMPARE(folderEntries(dir_->path()),
                 (QStringList{QStringLiteral("long1.wav"), QStringLiteral("long2.wav")}));
    }

    // A FIFO in the list is refused at once; it holds neither the other files nor Cancel.
    void fifoIsRefusedAndCancelGivesTheControlsBack()
    {
        const QString fifo = path(QStringLiteral("fifo.wav"));
        // mkfifo makes a named pipe; opening one for reading blocks until a writer opens it, and
        // none ever does here.
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        window_->addFiles({fifo, tone(QStringLiteral("long.wav"), 300)});
        QSignalSpy done(window_.get(), &EncoderWindow::conversionFinished);
        child<QPushButton>("start")->click();
        // Polls with events running for up to 20 s until row 0 has failed.
        QTRY_VERIFY_WITH_TIMEOUT(status(0).startsWith(QStringLiteral("失败：")), 20000);
        QVERIFY2(status(0).contains(QStringLiteral("FIFO")), qPrintable(status(0)));
        child<QPushButton>("cancel")->click();
        QVERIFY(done.wait(60000));
        QCOMPARE(status(1), QStringLiteral("已取消"));
        QVERIFY(child<QPushButton>("start")->isEnabled());
        QVERIFY(child<QComboBox>("format")->isEnabled());
        QVERIFY(!child<QPushButton>("cancel")->isEnabled());
        // Nothing written (the FIFO is no file the listing shows).
        QCOMPARE(folderEntries(dir_->path()), QStringList{QStringLiteral("long.wav")});
    }

    void eachFormatKeepsItsQuality()
    {
        auto* format = child<QComboBox>("format");
        auto* mode = child<QComboBox>("mp3Mode");
        auto* quality = child<QSpinBox>("quality");
        QCOMPARE(quality->value(), 192);
        quality->setValue(128);
        // FLAC brings its own range, top 8, and its own value 5 instead of the 128 just set.
        format->setCurrentIndex(format->findText(QStringLiteral("FLAC")));
        QCOMPARE(quality->maximum(), 8);
        QCOMPARE(quality->value(), 5);
        quality->setValue(2);
        format->setCurrentIndex(format->findText(QStringLiteral("Ogg Vorbis")));
        QCOMPARE(quality->maximum(), 10);
        format->setCurrentIndex(format->findText(QStringLiteral("MP3")));
        QCOMPARE(quality->value(), 128);
        // The second MP3 mode brings a range topping at 9 and makes settings() report
        // variableBitrate true.
        mode->setCurrentIndex(1);
        QCOMPARE(quality->maximum(), 9);
        QCOMPARE(quality->value(), 2);
        const EncodeSettings vbr = window_->settings();
        QVERIFY(vbr.variableBitrate);
        // FLAC again shows its stored 2, and settings() reports variableBitrate false for it.
        format->setCurrentIndex(format->findText(QStringLiteral("FLAC")));
        const EncodeSettings flac = window_->settings();
        QCOMPARE(flac.format, TargetFormat::Flac);
        QCOMPARE(flac.quality, 2);
        QVERIFY(!flac.variableBitrate);
    }

    void droppedFilesAreListed()
    {
        const QString file = tone(QStringLiteral("dropped.wav"));
        QMimeData mime;
        mime.setUrls(
            {QUrl::fromLocalFile(file), QUrl(QStringLiteral("https://example.com/x.wav"))});
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton,
                              Qt::NoModifier);
        // The drag enter must be accepted, or a real drag would never reach the drop.
        QApplication::sendEvent(window_.get(), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window_.get(), &drop);
        QCOMPARE(window_->files(), QStringList{file});
    }
};

// Creates the application object and runs each private slot as a test, with init() before and
// cleanup() after each.
QTEST_MAIN(TestEncoderWindow)
#include "tst_encoder_window.moc"
