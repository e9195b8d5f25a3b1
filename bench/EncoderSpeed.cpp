// sonvelle-encoder beside the lame and flac commands on the same hour of CD-quality sound:
// one file, then four files at once on all cores, and its peak memory on a short and a long
// file.
#include "bench/Groups.h"
#include "tests/harness/WavTestFiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cmath>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

// Handed to posix_spawn so that each child inherits this process's environment.
extern char** environ;

namespace
{

constexpr int rate = 44100;
// Speed is the reference's wall time divided by ours, so values above 1 mean ours is faster.
constexpr double speedTarget = 0.9; // of the reference command's speed
constexpr int parallelFiles = 4;

// wallSeconds covers the whole batch. cpuSeconds is user plus system time summed over all
// processes. peakKiB is the largest single ru_maxrss, which Linux reports in KiB.
struct Measured {
    double wallSeconds = 0;
    double cpuSeconds = 0;
    qint64 peakKiB = 0; // the largest resident size of any one process
};

// Runs the commands at once, each without a shell and with its standard output dropped, and
// waits for all; throws when one fails.
Measured runTogether(const QList<QStringList>& commands)
{
    // Each child gets /dev/null opened as its standard output; standard error is left as it is.
    posix_spawn_file_actions_t quiet;
    ::posix_spawn_file_actions_init(&quiet);
    ::posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    // The clock starts before the first spawn, so the wall time includes spawning every process.
    QElapsedTimer clock;
    clock.start();
    QList<pid_t> pids;
    for (const QStringList& command : commands) {
        // The byte arrays have to outlive argv, which points into their data.
        QList<QByteArray> args;
        for (const QString& arg : command)
            args << QFile::encodeName(arg);
        std::vector<char*> argv;
        for (QByteArray& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        // posix_spawn does not search PATH, so argv[0] must be a full path, as tool() and the
        // encoder constant provide. A command that fails to spawn gets no pid, and the count check
        // after waiting catches it.
        if (::posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), environ) == 0)
            pids << pid;
    }
    ::posix_spawn_file_actions_destroy(&quiet);
    Measured measured;
    bool failed = false;
    for (pid_t pid : pids) {
        int status = 0;
        // wait4 returns this child's own resource use alongside its exit status.
        rusage usage{};
        ::wait4(pid, &status, 0, &usage);
        // A run fails if it was ended by a signal or exited with a nonzero code.
        failed |= !WIFEXITED(status) || WEXITSTATUS(status) != 0;
        measured.cpuSeconds += double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                               double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
        measured.peakKiB = std::max<qint64>(measured.peakKiB, usage.ru_maxrss);
    }
    measured.wallSeconds = double(clock.nsecsElapsed()) / 1e9;
    // Throws only after every started child has been waited for, naming the first command of the
    // batch.
    if (failed || pids.size() != commands.size())
        throw BenchFailure(("a run failed: " + commands.first().join(u' ')).toStdString());
    return measured;
}

// Something like music for the encoders: a few drifting tones over soft noise, stereo,
// written block by block so the bench itself stays small.
void writeSound(const QString& path, double seconds)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw BenchFailure("cannot write the sound file");
    // One hour at 44100 Hz is 158,760,000 frames, or 635,040,000 data bytes, which fits in a
    // quint32.
    const qint64 frames = qint64(seconds * rate);
    const quint32 dataBytes = quint32(frames * 4);
    QByteArray header = presetHeader(2, 16, rate, 0);
    // Patches the RIFF size at offset 4 (36 plus the data size, as in a 44-byte header) and the
    // data size at offset 40.
    put32(header, 4, 36 + dataBytes);
    put32(header, 40, dataBytes);
    file.write(header);
    // The fixed seed makes the sound identical on every run, so timings compare like with like.
    quint32 noise = 12345;
    QByteArray block;
    for (qint64 n = 0; n < frames;) {
        block.clear();
        // Each block holds at most 65536 frames (256 KiB), which keeps memory flat however long
        // the sound is.
        for (int i = 0; i < 65536 && n < frames; ++i, ++n) {
            const double t = double(n) / rate;
            // The tone amplitudes add up to at most 0.5. The noise adds at most ±0.025, so a
            // sample never exceeds the 16-bit range.
            const double tones =
                0.25 * std::sin(2 * M_PI * (220 + 20 * std::sin(t / 7)) * t) +
                0.15 * std::sin(2 * M_PI * 554.4 * t) * (0.5 + 0.5 * std::sin(2 * M_PI * t / 3)) +
                0.1 * std::sin(2 * M_PI * 1318.5 * t + std::sin(t));
            for (int c = 0; c < 2; ++c) {
                // A linear congruential step. Its top 16 bits become noise between -0.5 and 0.5,
                // scaled to ±0.025.
                noise = noise * 1664525u + 1013904223u;
                const double value = tones + (double(noise >> 16) / 65536.0 - 0.5) * 0.05;
                // The second channel is scaled by 0.9, so the two channels are not identical.
                const qint16 sample = qint16(std::lround(value * 32767 * (c ? 0.9 : 1.0)));
                // Low byte first, which is WAV's little-endian order.
                block.append(char(sample & 0xFF)).append(char((sample >> 8) & 0xFF));
            }
        }
        if (file.write(block) != block.size())
            throw BenchFailure("cannot write the sound file");
    }
}

// Returns the full path to a command found on PATH, which runTogether needs, and throws when the
// command is missing.
QString tool(const char* name)
{
    const QString path = QStandardPaths::findExecutable(QLatin1String(name));
    if (path.isEmpty())
        throw BenchFailure(std::string(name) + " is not installed (see scripts/deps)");
    return path;
}

// Describes one conversion. ours holds the encoder's own options, and reference builds a whole
// command line from an input path and an output path without extension.
struct Format {
    QString title;
    QStringList ours;                                       // arguments before the files
    std::function<QStringList(QString, QString)> reference; // input, output
    QString referenceName;
};

} // namespace

FigureTable measureEncoder(const BenchOptions& options)
{
    const QString encoder = QStringLiteral(SONVELLE_ENCODER_EXECUTABLE);
    const QString lame = tool("lame");
    const QString flac = tool("flac");
    QTemporaryDir dir;
    if (!dir.isValid())
        throw BenchFailure("no temporary folder");
    const QString sound = dir.filePath(QStringLiteral("sound1.wav"));
    writeSound(sound, options.soundSeconds);
    QStringList inputs{sound};
    // Inputs 2 to 4 are links to the first file, or copies where linking fails, so every run
    // encodes identical data.
    for (int i = 2; i <= parallelFiles; ++i) {
        inputs << dir.filePath(QStringLiteral("sound%1.wav").arg(i));
        if (!QFile::link(sound, inputs.last()) && !QFile::copy(sound, inputs.last()))
            throw BenchFailure("cannot copy the sound file");
    }
    const QString out = dir.filePath(QStringLiteral("out"));
    // Empties and recreates the output folder before each run, so outputs from earlier runs
    // neither pile up nor already exist.
    const auto fresh = [&] {
        QDir(out).removeRecursively();
        QDir().mkpath(out);
    };

    const QList<Format> formats = {
        {QStringLiteral("MP3 192 kbit/s"),
         {QStringLiteral("--format"), QStringLiteral("mp3"), QStringLiteral("--quality"),
          QStringLiteral("192")},
         [&](const QString& in, const QString& o) {
             return QStringList{
                 lame, QStringLiteral("--silent"), QStringLiteral("-b"), QStringLiteral("192"),
                 in,   o + QStringLiteral(".mp3")};
         },
         QStringLiteral("lame -b 192")},
        {QStringLiteral("FLAC level 5"),
         {QStringLiteral("--format"), QStringLiteral("flac"), QStringLiteral("--quality"),
          QStringLiteral("5")},
         [&](const QString& in, const QString& o) {
             return QStringList{flac,
                                QStringLiteral("-s"),
                                QStringLiteral("-5"),
                                QStringLiteral("-o"),
                                o + QStringLiteral(".flac"),
                                in};
         },
         QStringLiteral("flac -5")},
    };

    FigureTable table(QStringLiteral("Encoder: %1 min of CD-quality WAV")
                          .arg(number(options.soundSeconds / 60, 0)),
                      {QStringLiteral("Conversion"), QStringLiteral("Files"),
                       QStringLiteral("sonvelle-encoder s"), QStringLiteral("Reference"),
                       QStringLiteral("Reference s"),
                       QStringLiteral("Speed vs reference (target ≥ 0.9)"), QStringLiteral("Met"),
                       QStringLiteral("CPU s, ours / reference"),
                       QStringLiteral("Peak RSS MiB, ours / reference")});
    for (const Format& format : formats) {
        // Each format runs once with one file and once with four. Ours converts all the files in
        // one process, while the reference gets one process per file.
        for (const int files : {1, parallelFiles}) {
            const QStringList some = inputs.mid(0, files);
            fresh();
            const Measured ours =
                runTogether({QStringList{encoder} << format.ours << QStringLiteral("--output-dir")
                                                  << out << some});
            fresh();
            QList<QStringList> references;
            for (int i = 0; i < files; ++i)
                references << format.reference(some[i], out + QStringLiteral("/ref%1").arg(i));
            const Measured reference = runTogether(references);
            // A reference taking 60 s against ours at 50 s gives 1.2, which meets the 0.9 target.
            const double speed = reference.wallSeconds / ours.wallSeconds;
            table.addRow(
                {format.title, QString::number(files), number(ours.wallSeconds),
                 format.referenceName, number(reference.wallSeconds), number(speed, 2),
                 metCell(speed >= speedTarget),
                 number(ours.cpuSeconds) + QStringLiteral(" / ") + number(reference.cpuSeconds),
                 number(ours.peakKiB / 1024.0) + QStringLiteral(" / ") +
                     number(reference.peakKiB / 1024.0)});
        }
    }

    // Memory flat in the length: the same conversion of a tenth of the sound.
    const QString shortSound = dir.filePath(QStringLiteral("short.wav"));
    // The short sound is a tenth of the long one, so the note can compare peak memory across a
    // tenfold difference in length.
    writeSound(shortSound, options.soundSeconds / 10);
    QList<qint64> peaks;
    // The short file runs first, so peaks[0] is the short run and peaks[1] the long one.
    for (const QString& input : {shortSound, sound}) {
        fresh();
        peaks << runTogether({QStringList{encoder}
                              << formats[0].ours << QStringLiteral("--output-dir") << out << input})
                     .peakKiB;
    }
    fresh();
    // For example, 40 MiB growing to 42 MiB gives 1.05, which counts as flat because it is below
    // 1.1.
    const double growth = double(peaks[1]) / double(peaks[0]);
    table.addNote(QStringLiteral("Peak RSS of one MP3 conversion: %1 MiB for %2 min of sound, "
                                 "%3 MiB for %4 min (× %5; flat: %6).")
                      .arg(number(peaks[0] / 1024.0), number(options.soundSeconds / 600),
                           number(peaks[1] / 1024.0), number(options.soundSeconds / 60),
                           number(growth, 2), metCell(growth < 1.1)));
    table.addNote(QStringLiteral("Four files: sonvelle-encoder converts them in one process, one "
                                 "per core; the reference commands run as four processes at "
                                 "once. Wall-clock times on a machine shared with other work; "
                                 "CPU seconds are less affected by that."));
    return table;
}
