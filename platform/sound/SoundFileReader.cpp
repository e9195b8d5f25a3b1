#include "platform/sound/SoundFileReader.h"
#include "platform/base/RegularFile.h"

#include <sndfile.h>

std::unique_ptr<SoundFileReader> SoundFileReader::open(const QString& fileName, QString* error)
{
    FileDescriptor fd = openRegularFile(fileName, false, error);
    if (!fd.isValid())
        return nullptr;
    SF_INFO info{};
    // libsndfile closes the descriptor from here on, also when it cannot read the file.
    SNDFILE* file = sf_open_fd(fd.release(), SFM_READ, &info, SF_TRUE);
    if (!file) {
        *error = QString::fromLocal8Bit(sf_strerror(nullptr));
        return nullptr;
    }
    if (info.channels < 1 || info.samplerate < 1 || info.frames < 0) {
        sf_close(file);
        *error = QStringLiteral("no playable sound");
        return nullptr;
    }
    // Float samples are read as whole numbers otherwise: a tone of ±0.5 would play as silence.
    sf_command(file, SFC_SET_SCALE_FLOAT_INT_READ, nullptr, SF_TRUE);
    std::unique_ptr<SoundFileReader> reader(
        new SoundFileReader(file, info.samplerate, info.channels, info.frames));
    reader->QIODevice::open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    return reader;
}

SoundFileReader::SoundFileReader(SNDFILE* file, int rate, int channels, qint64 frames)
    : file_(file), rate_(rate), channels_(channels), frames_(frames)
{
}

SoundFileReader::~SoundFileReader()
{
    sf_close(file_);
}

bool SoundFileReader::seek(qint64 pos)
{
    const qint64 frame = pos / frameBytes();
    if (pos % frameBytes() != 0 || sf_seek(file_, frame, SEEK_SET) != frame)
        return false;
    return QIODevice::seek(pos);
}

qint64 SoundFileReader::readData(char* data, qint64 maxSize)
{
    const sf_count_t frames =
        sf_readf_short(file_, reinterpret_cast<short*>(data), maxSize / frameBytes());
    if (frames <= 0) {
        frames_ = pos() / frameBytes(); // a file shorter than its header said ends here
        return 0;
    }
    return frames * frameBytes();
}
