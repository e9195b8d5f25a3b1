/*
 * Creates the next numbered output file and moves a full recording into it. createNextFile leaves
 * the numbering and the retry on taken names to createNextFreeOutput. It writes an empty WAV
 * header through createwav, or an empty file for an encoded format. rollOver takes the device's
 * full recording and creates the next file in that recording's format. It then hands the name to
 * continueRecording even when creation failed, and removes a file it created if the device could
 * not take it.
 */
#include "recording/FileRollover.h"

#include "recording/NextFreeName.h"
#include "recording/RecordingDevice.h"
#include "recording/WavHeader.h"

#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

void createNextFile(const QString& base, int& counter, quint16 channels, quint16 bitsPerSample,
                    quint32 sampleRate, QString& candidate)
{
    createNextFreeOutput(base, counter, [&](const QString& name) {
        candidate = name;
        createwav(channels, bitsPerSample, qint32(sampleRate), name);
    });
}

void createNextFile(const QString& base, int& counter, const QualityPreset& quality,
                    const RecordFormat& format, QString& candidate)
{
    if (!format.encoded) {
        createNextFile(base, counter, quality.channels, quality.bitsPerSample, quality.sampleRate,
                       candidate);
        return;
    }
    createNextFreeOutput(
        base, counter,
        [&](const QString& name) {
            candidate = name;
            createEmptyFile(name);
        },
        recordFormatExtension(format));
}

std::optional<Rollover> rollOver(RecordingDevice& device, Numbering& numbering)
{
    const std::optional<RecordingDevice::FullRecording> full = device.fullRecording();
    if (!full)
        return std::nullopt;
    // nextFile stays empty unless continueRecording returns normally.
    Rollover rollover{full->completedFile, {}, {}};
    const WavLayout& format = full->format; // the recording's, whatever quality is chosen now
    QString next;
    bool created = false;
    try {
        createNextFile(numbering.base, numbering.counter, format.channels, format.bitsPerSample,
                       format.sampleRate, next);
        // Set only when the file at next was created here, so only such a file may be removed
        // below.
        created = true;
    } catch (const EFileError& e) {
        // The device finds no WAV at the name tried and ends the capture.
        rollover.error = QString::fromLocal8Bit(e.what());
    }
    try {
        device.continueRecording(next);
        rollover.nextFile = next;
    } catch (const std::exception& e) {
        // An error from creation comes first and is kept.
        if (rollover.error.isEmpty())
            rollover.error = QString::fromLocal8Bit(e.what());
        if (created)
            removeIfHeaderOnly(next);
    }
    return rollover;
}

bool removeIfHeaderOnly(const QString& fileName)
{
    struct stat info;
    const QByteArray path = QFile::encodeName(fileName);
    // lstat does not follow a link, so a link or a non-regular file at the name is left alone. A
    // size of at most WavHeaderSize means no sample bytes were written.
    return ::lstat(path.constData(), &info) == 0 && S_ISREG(info.st_mode) &&
           info.st_size <= WavHeaderSize && ::unlink(path.constData()) == 0;
}
