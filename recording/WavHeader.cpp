/*
 * Builds the 44-byte header of an empty PCM WAV file and creates new files holding it, or nothing,
 * without opening a file already at the name. wavHeader fills the fields little-endian. createWith
 * opens with O_EXCL and O_NOFOLLOW, writes in one call, and removes the file again when writing or
 * closing fails. raise turns an errno into EFileTaken for a taken name, or EFileError otherwise.
 */
#include "recording/WavHeader.h"

#include <QFile>
#include <QtEndian>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace
{

void put16(char* at, quint16 value)
{
    qToLittleEndian(value, at);
}
void put32(char* at, quint32 value)
{
    qToLittleEndian(value, at);
}

[[noreturn]] void raise(const QString& fileName, int error)
{
    const std::string message = QStringLiteral("Cannot create file \"%1\". %2")
                                    .arg(fileName, QString::fromLocal8Bit(std::strerror(error)))
                                    .toStdString();
    // With O_EXCL a symbolic link at the name is EEXIST; ELOOP only if a kernel says otherwise.
    if (error == EEXIST || error == ELOOP)
        throw EFileTaken(message);
    throw EFileError(message);
}

} // namespace

std::array<char, WavHeaderSize> wavHeader(quint16 channels, quint16 bitsPerSample,
                                          qint32 sampleRate)
{
    std::array<char, WavHeaderSize> h{};
    // Integer division: 16 bits gives 2 bytes, 8 bits gives 1.
    const quint32 bytesPerSample = bitsPerSample / 8;
    std::memcpy(h.data(), "RIFF", 4);
    // The RIFF size is the file length less its first 8 bytes: 44 - 8 = 36 while the data chunk is
    // empty.
    put32(h.data() + 4, 36);
    std::memcpy(h.data() + 8, "WAVE", 4);
    std::memcpy(h.data() + 12, "fmt ", 4);
    put32(h.data() + 16, 16);
    // Format code 1 is integer PCM.
    put16(h.data() + 20, 1);
    put16(h.data() + 22, channels);
    put32(h.data() + 24, quint32(sampleRate));
    // Byte rate: 2 channels at 44100 Hz and 16 bits give 2 * 44100 * 2 = 176400. The block align
    // on the next line is 2 * 2 = 4.
    put32(h.data() + 28, channels * quint32(sampleRate) * bytesPerSample);
    put16(h.data() + 32, quint16(channels * bytesPerSample));
    put16(h.data() + 34, bitsPerSample);
    std::memcpy(h.data() + 36, "data", 4);
    // Data size 0: no samples yet.
    put32(h.data() + 40, 0);
    return h;
}

namespace
{

// Creates fileName exclusively, holding bytes; see createwav.
void createWith(const QString& fileName, const char* bytes, size_t size)
{
    const QByteArray path = QFile::encodeName(fileName);
    // Exclusive and not through a final link: the name may lie in a folder others write to.
    const int fd =
        ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
        raise(fileName, errno);
    const ssize_t written = size == 0 ? 0 : ::write(fd, bytes, size);
    // A short write sets no errno, so it is reported as ENOSPC.
    int error = written < 0 ? errno : ENOSPC;
    bool ok = written == ssize_t(size);
    // A close failure counts only when the write succeeded, so the first error is the one
    // reported.
    if (::close(fd) != 0 && ok) {
        error = errno;
        ok = false;
    }
    if (!ok) {
        ::unlink(path.constData()); // ours: created a moment ago, holding no sound
        raise(fileName, error);
    }
}

} // namespace

void createwav(quint16 channels, quint16 bitsPerSample, qint32 sampleRate, const QString& fileName)
{
    const auto header = wavHeader(channels, bitsPerSample, sampleRate);
    createWith(fileName, header.data(), header.size());
}

void createEmptyFile(const QString& fileName)
{
    // Size 0 skips the write, so the null pointer never reaches it.
    createWith(fileName, nullptr, 0);
}

void createwav(const QualityPreset& preset, const QString& fileName)
{
    createwav(preset.channels, preset.bitsPerSample, qint32(preset.sampleRate), fileName);
}

void writeCheckedPresetHeader(bool high, bool mid, bool low, const QString& fileName)
{
    const bool checked[] = {high, mid, low}; // in the order of QualityPresets
    for (std::size_t i = 0; i < QualityPresets.size(); ++i)
        if (checked[i])
            createwav(QualityPresets[i], fileName);
}
