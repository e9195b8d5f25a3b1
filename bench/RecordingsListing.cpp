// The recordings window over a folder of 1,000 recordings of mixed formats: how long until
// every file is listed with its length (bench/recordings/ListingRuns.cpp, in process).
#include "bench/Groups.h"

#include <QProcess>
#include <QProcessEnvironment>

// Runs the separate listing program with the file and run counts and waits up to five minutes. It
// parses the program's standard output line by line, keyed on the first word, and turns the
// figures into rows with targets.
FigureTable measureRecordingsListing()
{
    constexpr int Files = 1000;
    constexpr int Runs = 5;
    constexpr double MaxListingMs = 300;
    constexpr double MaxErrorMs = 10;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // On the offscreen platform the child's window needs no display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess listing;
    listing.setProcessEnvironment(env);
    listing.start(QStringLiteral(SONVELLE_RECORDINGS_LISTING_EXECUTABLE),
                  {QString::number(Files), QString::number(Runs)});
    // Not finishing within 300 s, a crash or a nonzero exit code throws with the child's standard
    // error.
    if (!listing.waitForFinished(300000) || listing.exitStatus() != QProcess::NormalExit ||
        listing.exitCode() != 0)
        throw BenchFailure(QStringLiteral("the listing program failed: %1")
                               .arg(QString::fromLocal8Bit(listing.readAllStandardError()))
                               .toStdString());
    QList<double> times;
    int listed = 0;
    int withLength = 0;
    double error = -1;
    double scanMs = -1;
    // Expected lines are "listing-ms t1 t2 …" with one time per run, "listed N M" for the files
    // listed and those with a length, "scan-ms x" and "length-error-ms x". Lines with other keys,
    // including empty ones, are ignored.
    for (const QByteArray& line : listing.readAllStandardOutput().split('\n')) {
        QList<QByteArray> words = line.split(' ');
        const QByteArray key = words.takeFirst();
        if (key == "listing-ms")
            for (const QByteArray& word : words)
                times.append(word.toDouble());
        else if (key == "listed" && words.size() == 2)
            listed = words[0].toInt(), withLength = words[1].toInt();
        else if (key == "scan-ms")
            scanMs = words.value(0).toDouble();
        else if (key == "length-error-ms")
            error = words.value(0).toDouble();
    }
    // error stays −1 unless reported, so both the run times and the length error are required;
    // listed and scanMs may be absent and keep 0 and −1.
    if (times.isEmpty() || error < 0)
        throw BenchFailure("the listing program reported no figures");

    // Every one of the 1000 files must be listed and must have a length.
    const bool all = listed == Files && withLength == Files;
    FigureTable table(QStringLiteral("Recordings window over %1 recordings of mixed formats "
                                     "(%2 runs)")
                          .arg(Files)
                          .arg(times.size()),
                      {QStringLiteral("Figure"), QStringLiteral("Median"), QStringLiteral("Worst"),
                       QStringLiteral("Target"), QStringLiteral("Met")});
    // The listing target needs every file listed as well as the worst run within 300 ms.
    table.addRow({QStringLiteral("Window shown to every file listed with its length, ms"),
                  number(median(times)), number(worst(times)),
                  QStringLiteral("≤ %1").arg(number(MaxListingMs, 0)),
                  metCell(all && worst(times) <= MaxListingMs)});
    table.addRow(
        {QStringLiteral("Of it the folder's scan alone (headers read), without a window, ms"),
         number(scanMs), QStringLiteral("–"), QStringLiteral("–"), QStringLiteral("–")});
    table.addRow({QStringLiteral("Files listed, with a length"),
                  QStringLiteral("%1, %2").arg(listed).arg(withLength), QStringLiteral("–"),
                  QString::number(Files), metCell(all)});
    table.addRow({QStringLiteral("Length read from the headers against the decoded length, "
                                 "worst difference, ms"),
                  number(error, 2), QStringLiteral("–"),
                  QStringLiteral("≤ %1").arg(number(MaxErrorMs, 0)), metCell(error <= MaxErrorMs)});
    table.addNote(QStringLiteral(
        "In process on the offscreen platform (bench/recordings/ListingRuns.cpp): ten files "
        "made by libsndfile (WAV, FLAC, Opus, MP3 and Ogg Vorbis, CD quality where the format "
        "allows, 0.4 to 7.5 s) copied to Sonvelle1 … Sonvelle1000 in a fresh folder; each run "
        "a new window (no lengths known yet) from show() until its list holds every file. "
        "The files were just written, so they are in the page cache."));
    return table;
}
