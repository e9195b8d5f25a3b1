// kill -9 at random moments of a recording: what the file keeps.
#include "bench/BenchRig.h"
#include "bench/CounterScan.h"
#include "bench/Groups.h"
#include "bench/KeyFigures.h"

#include <QRandomGenerator>

#include <csignal>
#include <thread>

namespace
{

bool soxOpens(const QString& path)
{
    QProcess sox;
    sox.start(QStringLiteral("sox"), {path, QStringLiteral("-n"), QStringLiteral("stat")});
    return sox.waitForFinished(20000) && sox.exitStatus() == QProcess::NormalExit &&
           sox.exitCode() == 0;
}

} // namespace

FigureTable measureKills(const XServer& x, const BenchOptions& options)
{
    constexpr int LatestKillMs = 3000;
    BenchRig rig(x);
    rig.start();
    CounterFeeder& feeder = rig.feeder();
    // The feed never ends, so framesFed keeps rising across all the kills.
    feeder.feed(CounterFeeder::Endless, 1.0);

    int valid = 0;
    QList<double> missingMs;
    for (int i = 0; i < options.kills; ++i) {
        // Every kill uses a freshly started copy of the program.
        const auto app = rig.newApp();
        if (!app->start())
            throw BenchFailure(QStringLiteral("the program did not start for kill %1: %2")
                                   .arg(i + 1)
                                   .arg(app->errorOutput())
                                   .toStdString());
        // A negative atExit is taken to mean the key press failed.
        const qint64 atKey = rig.key(QStringLiteral("ctrl+r")).atExit;
        if (atKey < 0 || !rig.waitForCaptures(1))
            throw BenchFailure("Ctrl+R did not start a capture");
        // Read only once a capture is seen, so it can come later than the moment the stream
        // actually started.
        const qint64 atCapture = feeder.framesFed();
        std::this_thread::sleep_for(
            std::chrono::milliseconds(QRandomGenerator::global()->bounded(LatestKillMs)));
        const qint64 atKill = feeder.framesFed();
        ::kill(pid_t(app->pid()), SIGKILL);
        app->stop();

        const QString path = recordingPath(*app, 1);
        const KilledRecording killed =
            killedRecording(scanCounter(path, ScanExtent::Declared), atCapture, atKill);
        // A file counts as valid only if its sizes fit, its declared frames are one unbroken run,
        // and sox opens it.
        valid += killed.intact && soxOpens(path) ? 1 : 0;
        // rig.milliseconds converts the missing frames to milliseconds for the median and worst
        // rows.
        missingMs.append(rig.milliseconds(killed.missing));
    }

    FigureTable table(QStringLiteral("kill -9 during a recording (%1 kills)").arg(options.kills),
                      {QStringLiteral("Figure"), QStringLiteral("Value"), QStringLiteral("Target"),
                       QStringLiteral("Met")});
    table.addRow({QStringLiteral("Files intact (header sizes fit the file, the declared frames are "
                                 "one unbroken run of the counter, sox opens it)"),
                  QStringLiteral("%1 of %2").arg(valid).arg(options.kills), QStringLiteral("all"),
                  metCell(valid == options.kills)});
    table.addRow({QStringLiteral("Sound missing at the kill, median ms"), number(median(missingMs)),
                  QStringLiteral("–"), QStringLiteral("–")});
    table.addRow({QStringLiteral("Sound missing at the kill, worst ms"), number(worst(missingMs)),
                  QStringLiteral("≤ 500"), metCell(worst(missingMs) <= 500)});
    table.addNote(
        QStringLiteral(
            "Killed at a random moment 0–%1 s after the capture stream ran; missing = frames fed "
            "from the file's first frame to the kill, less the frames the header declares "
            "(from the frame at which the capture ran when it declares none).")
            .arg(LatestKillMs / 1000));
    return table;
}
