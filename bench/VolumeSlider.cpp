// The volume slider dragged across its range: how long each step keeps the window thread.
#include "bench/Groups.h"
#include "tests/harness/PulseServer.h"

#include <QProcess>

namespace
{

// The helper's output: one busy time per slider step in milliseconds, and whether the server's
// volume ended where the last step put it.
struct Steps {
    QList<double> ms;
    bool volumeArrived = false;
};

// Runs the helper with the private server's environment on the offscreen platform and parses its
// standard output; a run past 60 s, a crash or a nonzero exit becomes a BenchFailure carrying the
// helper's standard error.
Steps dragSlider(const PulseServer& pulse)
{
    QProcessEnvironment env = pulse.environment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess steps;
    steps.setProcessEnvironment(env);
    steps.start(QStringLiteral(SONVELLE_VOLUME_STEPS_EXECUTABLE));
    if (!steps.waitForFinished(60000) || steps.exitStatus() != QProcess::NormalExit ||
        steps.exitCode() != 0)
        throw BenchFailure(QStringLiteral("the slider program failed: %1")
                               .arg(QString::fromLocal8Bit(steps.readAllStandardError()))
                               .toStdString());
    Steps result;
    for (const QByteArray& line : steps.readAllStandardOutput().split('\n')) {
        QList<QByteArray> words = line.split(' ');
        // split always yields at least one element, so takeFirst is valid even for the empty line
        // after the final newline, whose empty key matches neither branch.
        const QByteArray key = words.takeFirst();
        if (key == "step-ms") {
            for (const QByteArray& word : words)
                result.ms.append(word.toDouble());
        } else if (key == "volume-ok") {
            // A missing value reads as empty and so counts as not arrived.
            result.volumeArrived = words.value(0) == "1";
        }
    }
    // Without steps the median and worst would have nothing to summarize.
    if (result.ms.isEmpty())
        throw BenchFailure("the slider program reported no steps");
    return result;
}

} // namespace

FigureTable measureVolumeSlider()
{
    // The target judges the median step only; the worst is reported but not judged.
    constexpr double MaxMedianMs = 2;
    PulseServer pulse;
    QString error;
    if (!pulse.start(&error))
        throw BenchFailure(error.toStdString());
    const Steps steps = dragSlider(pulse);
    // The server is stopped once the helper has exited, before the table is built.
    pulse.stop();

    FigureTable table(
        QStringLiteral("Volume slider dragged across its range (%1 steps)").arg(steps.ms.size()),
        {QStringLiteral("Figure"), QStringLiteral("Median"), QStringLiteral("Worst"),
         QStringLiteral("Target"), QStringLiteral("Met")});
    table.addRow({QStringLiteral("Window thread busy per slider step, ms"),
                  number(median(steps.ms), 3), number(worst(steps.ms), 3),
                  QStringLiteral("≤ %1 (median)").arg(number(MaxMedianMs, 0)),
                  metCell(median(steps.ms) <= MaxMedianMs)});
    // This row is met only when the helper printed "volume-ok 1".
    table.addRow({QStringLiteral("The server's volume ended at the last step's level"),
                  steps.volumeArrived ? QStringLiteral("yes") : QStringLiteral("no"),
                  QStringLiteral("–"), QStringLiteral("yes"), metCell(steps.volumeArrived)});
    table.addNote(QStringLiteral(
        "In process (bench/volume/VolumeSteps.cpp): a QSlider and QProgressBar wired like the "
        "main window's (OutputVolume::setUpVolumeControls, onEverySliderChange, "
        "TBWavOutChange), held down and moved 0 → 255 → 0 one level every 5 ms against a "
        "private PulseAudio server; a step is the time setSliderPosition takes, the change "
        "handler included. The window's events run between steps."));
    return table;
}
