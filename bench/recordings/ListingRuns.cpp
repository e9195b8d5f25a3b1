// The recordings window over a folder of 1,000 recordings of mixed formats, in process: how
// long from showing the window until every file is listed with its length, and how close the
// lengths read from the headers come to the lengths a decoder (libsndfile) gives. Prints
//   listing-ms MS...     one a run, each with a window (and its header cache) of its own
//   scan-ms MS           the folder's scan alone, once, without a window
//   listed N WITH_LENGTH
//   length-error-ms WORST
// Run with QT_QPA_PLATFORM=offscreen: sonvelle_bench_recordings_listing [files] [runs]
#include "platform/desktop/FileManagerItems.h"
#include "platform/recordings/RecordingFiles.h"
#include "platform/recordings/RecordingScan.h"
#include "tests/harness/DecodedLength.h"
#include "ui/recordings/RecordingCommands.h"
#include "ui/recordings/RecordingsModel.h"
#include "ui/recordings/RecordingsWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <vector>

namespace
{
struct Template {
    const char* extension;
    int format;
    int rate;
    double seconds;
};
// What a recorder writes, CD quality where the format allows, at a few lengths each.
const Template Templates[] = {
    {"wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 1.3},
    {"flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 44100, 2.7},
    {"opus", SF_FORMAT_OGG | SF_FORMAT_OPUS, 48000, 3.1},
    {"mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 44100, 4.9},
    {"ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 44100, 6.2},
    {"wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 0.4},
    {"flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 44100, 0.9},
    {"opus", SF_FORMAT_OGG | SF_FORMAT_OPUS, 48000, 7.5},
    {"mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 44100, 1.1},
    {"ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 44100, 2.2},
};

bool make(const QString& path, const Template& t)
{
    SF_INFO info{};
    info.samplerate = t.rate;
    info.channels = 2;
    info.format = t.format;
    SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    if (!file)
        return false;
    const auto frames = sf_count_t(t.seconds * t.rate) + 7; // not a whole millisecond
    std::vector<short> pcm(size_t(frames * 2));
    for (sf_count_t i = 0; i < frames; ++i)
        pcm[size_t(2 * i)] = pcm[size_t(2 * i + 1)] =
            short(6000 * std::sin(2 * M_PI * 330 * double(i) / t.rate));
    const bool written = sf_writef_short(file, pcm.data(), frames) == frames;
    return sf_close(file) == 0 && written;
}

int fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    return 1;
}
} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 1000;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
    QTemporaryDir dir;
    double worstError = 0;
    QStringList made;
    for (const Template& t : Templates) {
        const QString path =
            dir.filePath(QStringLiteral("template%1.%2").arg(made.size()).arg(t.extension));
        if (!make(path, t))
            return fail("libsndfile could not write a template");
        const auto read = RecordingScan::readMilliseconds(path);
        if (!read)
            return fail("a template's length could not be read");
        worstError = std::max(worstError, std::abs(double(*read) - decodedMilliseconds(path)));
        made << path;
    }
    const QString folder = dir.filePath(QStringLiteral("recordings"));
    if (!QDir().mkpath(folder))
        return fail("no folder");
    for (int i = 0; i < count; ++i) {
        const QString& from = made[i % made.size()];
        const QString to =
            QStringLiteral("%1/Sonvelle%2.%3").arg(folder).arg(i + 1).arg(QFileInfo(from).suffix());
        if (!QFile::copy(from, to))
            return fail("could not copy a template");
    }

    // The scan alone, as the window's thread runs it (the headers read, no window).
    QElapsedTimer scanClock;
    scanClock.start();
    const qsizetype scanned = RecordingScan().scan(folder, QStringLiteral("Sonvelle"), {}).size();
    const double scanMs = double(scanClock.nsecsElapsed()) / 1e6;
    if (scanned != count)
        return fail("the scan missed files");

    RecordingFiles files;
    FileManagerItems fileManager([](const QUrl&) {});
    RecordingCommands commands(files, fileManager, [](const QString&) {});
    QList<double> times;
    int listed = 0;
    int withLength = 0;
    for (int run = 0; run < runs; ++run) {
        RecordingsWindow window(commands);
        window.setOutputFile(folder + QStringLiteral("/Sonvelle.wav"));
        QElapsedTimer clock;
        clock.start();
        window.show();
        while (window.model().rowCount() < count && clock.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
        times << double(clock.nsecsElapsed()) / 1e6;
        listed = window.model().rowCount();
        withLength = 0;
        for (int row = 0; row < listed; ++row)
            withLength += window.model()
                              .index(row, RecordingsModel::Length)
                              .data(RecordingsModel::SortRole)
                              .toLongLong() >= 0;
    }
    std::printf("listing-ms");
    for (double ms : times)
        std::printf(" %.1f", ms);
    std::printf("\nscan-ms %.1f\nlisted %d %d\nlength-error-ms %.2f\n", scanMs, listed, withLength,
                worstError);
    return 0;
}
