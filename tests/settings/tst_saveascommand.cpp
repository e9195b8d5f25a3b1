/*
 * Drives the save-as command through a real modal QFileDialog and checks what it does to the two
 * path fields, to the tag on the file name field and to the stored file path. Each test starts
 * with both fields at /old/x.wav and tag 2. Each arms a timer with whenDialogShows before calling
 * run, because run blocks in the modal dialog until the timer's action accepts or rejects it. The
 * tests expect that accepting stores the chosen name and resets the tag, and that cancelling only
 * resets the tag. They also expect that a store that cannot be written throws ERegistryException
 * after the path field has changed but not the file name field.
 */
#include "TestHome.h"
#include "platform/settingsfile/RegistryFile.h"
#include "settings/OPerateRegistry.h"
#include "ui/Tag.h"
#include "ui/dialogs/SaveAsCommand.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace
{

// The file dialog keeps its own history in Qt's settings, written as late as the application's
// end; it goes here rather than into a test's home that is already gone by then.
QTemporaryDir qtSettingsFolder;

// Does something with the file dialog as soon as it is shown modally, like a user would.
// Returns the timer that watches for it; it stops by itself once the dialog was handled.
std::unique_ptr<QTimer> whenDialogShows(std::function<void(QFileDialog*)> action)
{
    auto timer = std::make_unique<QTimer>();
    // run does not return until the dialog closes, so the check must come from timer ticks inside
    // the dialog's own event loop.
    timer->setInterval(10);
    QObject::connect(
        timer.get(), &QTimer::timeout, timer.get(), [t = timer.get(), action = std::move(action)] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            // Before the dialog appears, or while it is still being shown, a tick does nothing and
            // the timer keeps running.
            if (!dialog || !dialog->isVisible())
                return;
            // Stopped before acting, so a tick that arrives during the action cannot run it a
            // second time.
            t->stop();
            action(dialog);
        });
    timer->start();
    // The caller must keep the returned timer alive until run returns; destroying a QTimer stops
    // it.
    return timer;
}

QString typedName(QFileDialog* dialog)
{
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    // fileNameEdit exists only in Qt's widget-based dialog; the marker text makes a missing field
    // show up in a failed comparison.
    return edit ? edit->text() : QStringLiteral("<no name field>");
}

// Types a name into the dialog, picks a file type and accepts.
void choose(QFileDialog* dialog, const QString& folder, const QString& name, int fileType = 0)
{
    dialog->setDirectory(folder);
    // Filter 0 is the *.wav one and filter 1 the *.mp3 one, as offersTheTwoFileTypes checks.
    dialog->selectNameFilter(dialog->nameFilters().value(fileType));
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QVERIFY(edit);
    edit->setText(name);
    // Return in the name field accepts as a user would, so the dialog's own handling of the name,
    // including the default suffix, applies.
    QTest::keyClick(edit, Qt::Key_Return);
}

} // namespace

class TestSaveAsCommand : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void offersTheTwoFileTypes();
    void acceptedNameBecomesTheStoredBase_data();
    void acceptedNameBecomesTheStoredBase();
    void existingFileIsTakenWithoutAsking();
    void cancelOnlyResetsTheCounter();
    void laterUsesOpenOnTheLastAcceptedNameAndType();
    void refusedStoreKeepsTheOldBase();

private:
    std::unique_ptr<TestHome> home_;
    std::unique_ptr<QWidget> window_;
    // Both fields are owned by window_ and start at /old/x.wav; run reads and updates them.
    QLineEdit* sEdtPath_ = nullptr;
    QLineEdit* iFileName_ = nullptr;
    QString folder_;
};

void TestSaveAsCommand::initTestCase()
{
    QVERIFY(qtSettingsFolder.isValid());
    // The user scope of both formats points at the temporary folder, so the dialog's history never
    // touches the real user settings.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, qtSettingsFolder.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, qtSettingsFolder.path());
}

void TestSaveAsCommand::init()
{
    home_ = std::make_unique<TestHome>();
    QVERIFY(home_->isValid());
    folder_ = home_->filePath(QStringLiteral("录音 x"));
    QVERIFY(QDir().mkpath(folder_));
    window_ = std::make_unique<QWidget>();
    sEdtPath_ = new QLineEdit(QStringLiteral("/old/x.wav"), window_.get());
    iFileName_ = new QLineEdit(QStringLiteral("/old/x.wav"), window_.get());
    // Tag 2 lets each test see whether run reset it to 0.
    setTag(iFileName_, 2);
    window_->show();
}

void TestSaveAsCommand::cleanup()
{
    // The window goes first; it deletes both fields, so the raw pointers are invalid after this.
    window_.reset();
    home_.reset();
}

void TestSaveAsCommand::offersTheTwoFileTypes()
{
    SaveAsCommand command;
    QStringList filters, shown;
    bool confirmsOverwrite = true;
    QString suffix;
    auto watcher = whenDialogShows([&](QFileDialog* dialog) {
        filters = dialog->nameFilters();
        auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        for (int i = 0; types && i < types->count(); ++i)
            shown.append(types->itemText(i));
        // Overwrite confirmation must be off, which existingFileIsTakenWithoutAsking relies on: no
        // question box would be answered there.
        confirmsOverwrite = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
        suffix = dialog->defaultSuffix();
        // Rejecting ends run, so the values gathered above can be compared.
        dialog->reject();
    });
    command.run(window_.get(), sEdtPath_, iFileName_);

    QCOMPARE(filters, (QStringList{"*.wav (*.wav)", "*.mp3 (*.mp3)"}));
    QCOMPARE(shown, (QStringList{"*.wav", "*.mp3"}));
    QVERIFY(!confirmsOverwrite);
    QCOMPARE(suffix, QStringLiteral("wav"));
}

void TestSaveAsCommand::acceptedNameBecomesTheStoredBase_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("fileType");
    QTest::addColumn<QString>("chosen");
    QTest::newRow("name with .wav")
        << QStringLiteral("talk.wav") << 0 << QStringLiteral("talk.wav");
    // The default suffix wav is added when the typed name has none, even with a space and
    // non-ASCII characters.
    QTest::newRow("name without extension gets .wav")
        << QStringLiteral("会议 记录") << 0 << QStringLiteral("会议 记录.wav");
    QTest::newRow("an mp3 name stays as it is")
        << QStringLiteral("b.mp3") << 1 << QStringLiteral("b.mp3");
}

void TestSaveAsCommand::acceptedNameBecomesTheStoredBase()
{
    QFETCH(QString, typed);
    QFETCH(int, fileType);
    QFETCH(QString, chosen);
    chosen = folder_ + u'/' + chosen;
    SaveAsCommand command;
    auto watcher = whenDialogShows([&](QFileDialog* d) { choose(d, folder_, typed, fileType); });
    command.run(window_.get(), sEdtPath_, iFileName_);

    // All three must show the full path in the chosen folder, and GetFilePath must read back the
    // same path.
    QCOMPARE(tag(iFileName_), 0);
    QCOMPARE(sEdtPath_->text(), chosen);
    QCOMPARE(iFileName_->text(), chosen);
    QCOMPARE(GetFilePath(), chosen);
    QVERIFY(!QFile::exists(chosen)); // the chosen name itself is never written
}

void TestSaveAsCommand::existingFileIsTakenWithoutAsking()
{
    const QString existing = folder_ + QStringLiteral("/take.wav");
    QFile file(existing);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("keep");
    file.close();

    SaveAsCommand command;
    auto watcher = whenDialogShows([&](QFileDialog* d) { choose(d, folder_, "take.wav"); });
    command.run(window_.get(), sEdtPath_, iFileName_);
    QCOMPARE(iFileName_->text(), existing);
    // The existing file keeps its content, so run neither asked about it nor wrote to it.
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("keep"));
}

void TestSaveAsCommand::cancelOnlyResetsTheCounter()
{
    SaveAsCommand command;
    auto watcher = whenDialogShows([](QFileDialog* dialog) { dialog->reject(); });
    command.run(window_.get(), sEdtPath_, iFileName_);

    QCOMPARE(tag(iFileName_), 0);
    QCOMPARE(sEdtPath_->text(), QStringLiteral("/old/x.wav"));
    QCOMPARE(iFileName_->text(), QStringLiteral("/old/x.wav"));
    // Cancelling writes nothing, so no settings file appears in the home.
    QVERIFY(!QFile::exists(home_->settingsFile()));
}

void TestSaveAsCommand::laterUsesOpenOnTheLastAcceptedNameAndType()
{
    SaveAsCommand command;
    QString firstName = QStringLiteral("<not shown>"), firstFilter;
    auto first = whenDialogShows([&](QFileDialog* dialog) {
        firstName = typedName(dialog);
        firstFilter = dialog->selectedNameFilter();
        choose(dialog, folder_, QStringLiteral("b.mp3"), 1);
    });
    command.run(window_.get(), sEdtPath_, iFileName_);
    // The first use opens with no name typed and with the wav type selected.
    QCOMPARE(firstName, QString());
    QVERIFY(firstFilter.startsWith(QStringLiteral("*.wav")));

    // A cancelled use does not change what the next one opens on.
    for (int use = 0; use < 2; ++use) {
        QStringList files;
        QString filter;
        auto later = whenDialogShows([&](QFileDialog* dialog) {
            files = dialog->selectedFiles();
            filter = dialog->selectedNameFilter();
            dialog->reject();
        });
        command.run(window_.get(), sEdtPath_, iFileName_);
        QCOMPARE(files, QStringList{folder_ + QStringLiteral("/b.mp3")});
        QVERIFY2(filter.startsWith(QStringLiteral("*.mp3")), qPrintable(filter));
    }
}

void TestSaveAsCommand::refusedStoreKeepsTheOldBase()
{
    QVERIFY(QDir().mkpath(home_->configHome()));
    // A plain file where the settings folder should be makes writing the store fail.
    QFile blocker(home_->settingsFolder()); // a file where the store's folder should be
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    SaveAsCommand command;
    auto watcher = whenDialogShows([&](QFileDialog* d) { choose(d, folder_, "new.wav"); });
    QString failure;
    try {
        command.run(window_.get(), sEdtPath_, iFileName_);
    } catch (const ERegistryException& error) {
        failure = QString::fromStdString(error.what());
    }
    // The exception's message names the value that could not be stored.
    QCOMPARE(failure, QStringLiteral("Failed to set data for 'FilePath'"));
    QCOMPARE(tag(iFileName_), 0);
    // The path field already shows the new name, while the file name field keeps its old text.
    QCOMPARE(sEdtPath_->text(), folder_ + QStringLiteral("/new.wav"));
    QCOMPARE(iFileName_->text(), QStringLiteral("/old/x.wav"));
}

// Widgets and the modal dialog need a full QApplication, which QTEST_MAIN creates.
QTEST_MAIN(TestSaveAsCommand)
#include "tst_saveascommand.moc"
