// What the recording session reports to the rest of the program (sleep held off, the desktop
// notices): its state, and each recording saved or failed, once.
#include "app/Main.h"
#include "recording/RecordingSession.h"
#include "tests/harness/WavTestFiles.h"
#include "tests/session/SessionTestKit.h"

#include <QDir>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace
{
// The wait in milliseconds for each capture and feed check, 20000 being 20 seconds.
constexpr int Deadline = 20000;
// Maps each session state to the word used in the "states" column, so that a whole sequence of
// stateChanged signals compares as one string such as "recording paused recording idle".
QString nameOf(RecordingSession::State state)
{
    switch (state) {
    case RecordingSession::State::Idle:
        return QStringLiteral("idle");
    case RecordingSession::State::Recording:
        return QStringLiteral("recording");
    case RecordingSession::State::Paused:
        return QStringLiteral("paused");
    case RecordingSession::State::WaitingForNextFile:
        return QStringLiteral("waiting");
    case RecordingSession::State::Failed:
        return QStringLiteral("failed");
    }
    // Reached only for a value outside the five enumerators; "?" then matches no expected word and
    // fails the comparison.
    return QStringLiteral("?");
}
} // namespace

// Runs the window through the steps each row lists and compares what the recording session
// reported with what the row expects.
class TestSessionReports : public WindowSoundTest
{
    Q_OBJECT

    void run(const QString& step)
    {
        // Calls the window's click handlers directly, as the hot key does, because some buttons
        // are disabled in some states.
        if (step == QLatin1String("record")) {
            w->sBtnRecordClick();
            settle(*w);
        } else if (step == QLatin1String("capture")) {
            // Waits until the capture runs, then feeds 0.3 s of a 440 Hz tone and waits until all
            // of it is fed, so that Stop has sound to save.
            QTRY_VERIFY_WITH_TIMEOUT(capturing(), Deadline);
            feeder->feed(sineTone(440), 0.3);
            QVERIFY(feeder->waitUntilFed(Deadline));
        } else if (step == QLatin1String("pause")) {
            w->sBtnPauseClick();
            settle(*w);
        } else if (step == QLatin1String("stop")) {
            w->sBtnStopClick();
            settle(*w);
        } else if (step == QLatin1String("unsaveable")) {
            // The file's folder entry goes, and with it the way to complete the file.
            QVERIFY(QFile::remove(outPath(QStringLiteral("take1.wav"))));
            // A folder under the same name keeps the capture from writing the file back there.
            QVERIFY(QDir(out.path()).mkdir(QStringLiteral("take1.wav")));
        } else {
            // An unknown step fails the test under its own name, so a misspelt step in a row
            // cannot pass.
            QFAIL(qPrintable(QStringLiteral("no step ") + step));
        }
    }

private slots:
    void initTestCase() { useHomeAndServer(); }
    void init() { openWindow(); }
    void cleanup()
    {
        w.reset();
        // The folder "unsaveable" made has to go; when it does not exist rmdir simply returns
        // false, and only plain files are then removed.
        QDir(out.path()).rmdir(QStringLiteral("take1.wav"));
        for (const QString& file : QDir(out.path()).entryList(QDir::Files))
            QFile::remove(out.filePath(file));
    }

    void reports_data()
    {
        QTest::addColumn<QString>("base"); // in the output folder
        QTest::addColumn<QString>("steps");
        // The expected stateChanged words joined by spaces; a null string where no change is
        // expected.
        QTest::addColumn<QString>("states");
        QTest::addColumn<QStringList>("saved");
        QTest::addColumn<QStringList>("failed");
        const QString recorded = QStringLiteral("recording idle");
        QTest::newRow("saved") << "take.wav"
                               << "record capture stop" << recorded << QStringList{"take1.wav"}
                               << QStringList{};
        QTest::newRow("saved after a pause")
            << "take.wav"
            << "record capture pause pause stop"
            << "recording paused recording idle" << QStringList{"take1.wav"} << QStringList{};
        // The capture sees its file go before Stop: one report, of the failed recording.
        QTest::newRow("file taken away")
            << "take.wav"
            << "record capture unsaveable stop"
            << "recording failed idle" << QStringList{} << QStringList{"take1.wav"};
        // The folder "missing" is never created, so Record fails: no state change, only a failed
        // report for the numbered name missing/take1.wav.
        QTest::newRow("record failed")
            << "missing/take.wav"
            << "record" << QString() << QStringList{} << QStringList{"missing/take1.wav"};
        // Stop with nothing recorded changes no state and reports nothing.
        QTest::newRow("stop while idle") << "take.wav"
                                         << "stop" << QString() << QStringList{} << QStringList{};
    }

    void reports()
    {
        QFETCH(QString, base);
        QFETCH(QString, steps);
        QFETCH(QString, states);
        QFETCH(QStringList, saved);
        QFETCH(QStringList, failed);
        ModalUser boxes; // Record's error box
        setNumberingBase(*w, outPath(base));
        const RecordingSession& session = w->recordingSession();
        QStringList sawStates;
        QStringList sawSaved;
        QStringList sawFailed;
        // Connected before the first step, so every signal from Record onward is collected.
        connect(&session, &RecordingSession::stateChanged, this,
                [&](RecordingSession::State state) { sawStates << nameOf(state); });
        connect(&session, &RecordingSession::saved, this,
                [&](const QString& file) { sawSaved << QDir(out.path()).relativeFilePath(file); });
        connect(&session, &RecordingSession::failed, this,
                [&](const QString& file, const QString& reason) {
                    // Every failure report must carry a reason.
                    QVERIFY(!reason.isEmpty());
                    sawFailed << QDir(out.path()).relativeFilePath(file);
                });
        for (const QString& step : steps.split(u' ')) {
            run(step);
            // A failed QVERIFY inside run returns only from run, so the remaining steps are
            // skipped here.
            if (QTest::currentTestFailed())
                return;
        }
        // Joining an empty list gives an empty string, which compares equal to the null QString of
        // rows expecting no change.
        QCOMPARE(sawStates.join(u' '), states);
        QCOMPARE(sawSaved, saved);
        QCOMPARE(sawFailed, failed);
    }
};

QTEST_MAIN(TestSessionReports)
#include "tst_session_reports.moc"
