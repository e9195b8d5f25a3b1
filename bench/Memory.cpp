// The idle window's memory beside a bare Qt Widgets window with the same texts and fonts,
// both started the same way on the same display in the same run.
#include "bench/BenchRig.h"
#include "bench/Groups.h"
#include "bench/ProcStats.h"

#include <QFile>

#include <thread>

namespace
{

struct Resident {
    QList<double> total; // MiB, one per launch
    QList<double> anonymous;
    QList<double> files;
};

// Starts the copy, lets its start-up work end and reads what it holds.
void measureIdle(AppUnderTest& app, Resident& into)
{
    if (!app.start())
        throw BenchFailure(
            QStringLiteral("a window did not start: %1").arg(app.errorOutput()).toStdString());
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const auto mib = [&](const char* field) {
        return double(statusKiB(app.pid(), QLatin1String(field))) / 1024.0;
    };
    into.total.append(mib("VmRSS"));
    into.anonymous.append(mib("RssAnon"));
    into.files.append(mib("RssFile"));
    app.stop();
}

} // namespace

FigureTable measureMemory(const XServer& x, const BenchOptions& options)
{
    constexpr double MaxRatio = 1.10;
    BenchRig rig(x);
    rig.start();
    Resident program;
    Resident bare;
    for (int i = 0; i < options.memoryRuns; ++i) {
        measureIdle(*rig.newApp(), program);
        // The bare window goes where the program's copy would, so it starts the same way.
        const auto peer = rig.newApp();
        if (!QFile::copy(QStringLiteral(SONVELLE_BARE_WINDOW_EXECUTABLE),
                         peer->programDirectory() + QStringLiteral("sonvelle")))
            throw BenchFailure("cannot copy the bare window's program");
        measureIdle(*peer, bare);
    }

    FigureTable table(
        QStringLiteral("Memory of the idle window (%1 launches each)").arg(options.memoryRuns),
        {QStringLiteral("Figure (median)"), QStringLiteral("Sonvelle"),
         QStringLiteral("Bare Qt Widgets window"), QStringLiteral("Target"),
         QStringLiteral("Met")});
    const double ratio = median(program.total) / median(bare.total);
    table.addRow({QStringLiteral("RSS, MiB"), number(median(program.total)),
                  number(median(bare.total)),
                  QStringLiteral("≤ %1 × the bare window's (%2)")
                      .arg(number(MaxRatio, 2), number(MaxRatio * median(bare.total))),
                  metCell(ratio <= MaxRatio)});
    table.addRow({QStringLiteral("RSS ratio"), number(ratio, 2), QStringLiteral("1.00"),
                  QStringLiteral("≤ %1").arg(number(MaxRatio, 2)), metCell(ratio <= MaxRatio)});
    table.addRow({QStringLiteral("of it anonymous (RssAnon), MiB"),
                  number(median(program.anonymous)), number(median(bare.anonymous)),
                  QStringLiteral("–"), QStringLiteral("–")});
    table.addRow({QStringLiteral("of it mapped files (RssFile), MiB"),
                  number(median(program.files)), number(median(bare.files)), QStringLiteral("–"),
                  QStringLiteral("–")});
    table.addNote(QStringLiteral(
        "Each window started alone with its own empty home on the private display (no window "
        "manager) and read from /proc 2 s after its window was mapped; the two take turns. The "
        "bare window (bench/peer/BareWindow.cpp) is a QWidget with the recorder's button and "
        "label texts in 11 px and its time in 16 px, no skin, no sound, no hot keys."));
    return table;
}
