// Prints the recorder's figures as Markdown: the long recording beside parec, start and stop
// latency, idle cost, start-up, kill -9, memory beside a bare Qt window, the volume slider and
// the syncs to the disk. Each group runs against the real program on a
// private X display with a private PulseAudio server; the encoder group runs sonvelle-encoder
// beside the lame and flac commands.
#include "bench/Groups.h"
#include "tests/harness/XServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QSysInfo>
#include <QThread>

#include <cstdio>
#include <functional>

namespace
{

// Flushing after each piece keeps the Markdown on stdout in order with the "measuring:" lines
// written to stderr.
void print(const QString& text)
{
    std::fputs(text.toUtf8().constData(), stdout);
    std::fflush(stdout);
}

// Takes the text after the colon on the first "model name" line of /proc/cpuinfo, trimmed: "model
// name : X" gives "X". It falls back to the fixed text when the file cannot be opened or has no
// such line.
QString processorName()
{
    QFile cpuinfo(QStringLiteral("/proc/cpuinfo"));
    if (cpuinfo.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : cpuinfo.readAll().split('\n')) {
            if (line.startsWith("model name"))
                return QString::fromUtf8(line.mid(line.indexOf(':') + 1).trimmed());
        }
    }
    return QStringLiteral("unknown processor");
}

// measure runs only when its group is selected. It returns the group's table, or throws
// BenchFailure, which the main loop reports.
struct Group {
    QString name;
    std::function<FigureTable()> measure;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Prints the recorder's figures."));
    parser.addHelpOption();
    const QCommandLineOption quick(QStringLiteral("quick"),
                                   QStringLiteral("60 s of sound and fewer repetitions."));
    const QCommandLineOption seconds(QStringLiteral("seconds"),
                                     QStringLiteral("Sound in the long recording (3600)."),
                                     QStringLiteral("s"));
    const QCommandLineOption speed(QStringLiteral("speed"),
                                   QStringLiteral("Pace of the paced long recording, times "
                                                  "real time (8)."),
                                   QStringLiteral("x"));
    const QCommandLineOption only(
        QStringLiteral("only"),
        QStringLiteral("Groups to run, comma-separated: fast, paced, latency, idle, startup, "
                       "kill, memory, volume, disk, encoder, meter, recordings."),
        QStringLiteral("groups"));
    const QCommandLineOption encoderOnly(
        QStringLiteral("encoder"), QStringLiteral("The encoder group alone (--only encoder)."));
    parser.addOptions({quick, seconds, speed, only, encoderOnly});
    parser.process(application);

    BenchOptions options;
    // --quick replaces every field of BenchOptions with a fixed set that starts with 60 seconds of
    // sound. --seconds and --speed are applied after it, so they override it.
    if (parser.isSet(quick))
        options = {60, 8, 5, 5, 3, 10, 3, 30};
    if (parser.isSet(seconds))
        options.soundSeconds = parser.value(seconds).toDouble();
    if (parser.isSet(speed))
        options.pacedSpeed = parser.value(speed).toDouble();
    if (options.soundSeconds <= 0 || options.pacedSpeed <= 0) {
        std::fputs("--seconds and --speed take positive numbers\n", stderr);
        return 2;
    }

    // One private X display serves every group. Without it nothing is measured and the run ends
    // with status 1.
    XServer x;
    QString error;
    if (!x.start(&error)) {
        std::fprintf(stderr, "no X display: %s\n", qPrintable(error));
        return 1;
    }
    // The lambdas capture x and options by reference; both outlive the loop that calls them. This
    // list fixes the report order whatever order --only gives. "fast" passes speed 0, the feeder's
    // AsFastAsTaken.
    const QList<Group> groups = {
        {QStringLiteral("fast"), [&] { return measureLongRecording(x, options, 0); }},
        {QStringLiteral("paced"),
         [&] { return measureLongRecording(x, options, options.pacedSpeed); }},
        {QStringLiteral("latency"), [&] { return measureLatency(x, options); }},
        {QStringLiteral("idle"), [&] { return measureIdleCost(x, options); }},
        {QStringLiteral("startup"), [&] { return measureStartUp(x, options); }},
        {QStringLiteral("kill"), [&] { return measureKills(x, options); }},
        {QStringLiteral("memory"), [&] { return measureMemory(x, options); }},
        {QStringLiteral("volume"), [&] { return measureVolumeSlider(); }},
        {QStringLiteral("disk"), [&] { return measureDiskSyncs(x, options); }},
        {QStringLiteral("encoder"), [&] { return measureEncoder(options); }},
        {QStringLiteral("meter"), [&] { return measureLevelMeter(x, options); }},
        {QStringLiteral("recordings"), [&] { return measureRecordingsListing(); }},
    };
    // With neither --only nor --encoder, selected stays empty and every group runs. A name that
    // matches no group is skipped without a message.
    QStringList selected = parser.value(only).split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (parser.isSet(encoderOnly))
        selected << QStringLiteral("encoder");

    // The revision appears in the heading only when SONVELLE_REVISION is set and not empty.
    const QString revision = qEnvironmentVariable("SONVELLE_REVISION");
    print(
        QStringLiteral("Run of %1 on %2 (%3 cores), %4%5.\n\n")
            .arg(QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-dd HH:mm 'UTC'")),
                 processorName())
            .arg(QThread::idealThreadCount())
            .arg(QSysInfo::prettyProductName(),
                 revision.isEmpty() ? QString() : QStringLiteral(", source ") + revision));
    int failures = 0;
    for (const Group& group : groups) {
        if (!selected.isEmpty() && !selected.contains(group.name))
            continue;
        std::fprintf(stderr, "measuring: %s\n", qPrintable(group.name));
        // A failing group gets a "Not measured" section in its place and the run goes on. Any
        // failure makes the exit status 1.
        try {
            print(group.measure().markdown());
        } catch (const BenchFailure& failure) {
            ++failures;
            print(QStringLiteral("### %1\n\nNot measured: %2.\n\n")
                      .arg(group.name, QString::fromStdString(failure.what())));
        }
    }
    return failures ? 1 : 0;
}
