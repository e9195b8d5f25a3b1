/*
 * Feeds captured PCM to a compressed-format encoder that writes to a file descriptor. open accepts
 * only an empty file and 8- or 16-bit PCM; write cuts blocks into whole frames; encode widens
 * samples to 32 bits, opening the encoder at the first frame; complete finishes the encoder and
 * flushes the data to disk. fail keeps the first error, and every call after it returns false.
 */
#include "platform/sound/EncoderSink.h"

#include "platform/encoding/EncodedOutput.h"

#include <QtEndian>

#include <sndfile.h>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

std::unique_ptr<EncoderSink> EncoderSink::open(const QString& fileName, const WavLayout& layout,
                                               const EncodeSettings& settings, QString* error)
{
    FileDescriptor file = openRegularFile(fileName, true, error);
    if (!file.isValid())
        return nullptr;
    struct stat info {
    };
    // The size is checked on the opened descriptor: a file that already holds bytes is refused, so
    // the encoded stream starts at the beginning of the file.
    if (::fstat(file.get(), &info) != 0 || info.st_size != 0) {
        *error = QStringLiteral("not an empty file");
        return nullptr;
    }
    if ((layout.bitsPerSample != 8 && layout.bitsPerSample != 16) || layout.channels < 1) {
        *error = QStringLiteral("not 8 or 16 bit PCM");
        return nullptr;
    }
    return std::unique_ptr<EncoderSink>(
        new EncoderSink(fileName, std::move(file), layout, settings));
}

EncoderSink::EncoderSink(const QString& fileName, FileDescriptor file, const WavLayout& layout,
                         const EncodeSettings& settings)
    : fileName_(fileName), file_(std::move(file)), layout_(layout), settings_(settings)
{
    // lowDelay is set whatever the caller's settings say.
    settings_.lowDelay = true;
}

EncoderSink::~EncoderSink()
{
    (void)complete();
}

bool EncoderSink::fail(const QString& reason)
{
    // Only the first reason is kept, so errorString names the failure that stopped the file.
    if (error_.isEmpty())
        error_ = reason;
    return false;
}

bool EncoderSink::write(const char* data, qsizetype bytes)
{
    if (!error_.isEmpty())
        return false;
    if (completed_)
        return fail(QStringLiteral("the recording is complete"));
    // For example, with 16-bit stereo blockAlign is 4: a 10-byte block encodes 2 frames and holds
    // back 2 bytes.
    const qsizetype frameBytes = layout_.blockAlign;
    if (!partial_.isEmpty()) {
        const qsizetype take = qMin(bytes, frameBytes - partial_.size());
        partial_.append(data, take);
        data += take;
        bytes -= take;
        if (partial_.size() < frameBytes)
            return true;
        if (!encode(partial_.constData(), 1))
            return false;
        partial_.clear();
    }
    const qsizetype frames = bytes / frameBytes;
    if (frames > 0 && !encode(data, frames))
        return false;
    partial_.append(data + frames * frameBytes, bytes - frames * frameBytes);
    return true;
}

// The captured PCM as the encoders take it: 32-bit, full scale.
bool EncoderSink::encode(const char* data, qsizetype frames)
{
    // The encoder is opened with the first whole frame, so a file that gets no sound never opens
    // one; complete then only syncs.
    if (!encoder_) {
        const SourceShape shape{int(layout_.sampleRate), layout_.channels,
                                layout_.bitsPerSample == 8 ? SF_FORMAT_PCM_U8 : SF_FORMAT_PCM_16};
        QString error;
        encoder_ = openEncodedOutput(file_.get(), settings_, shape, &error);
        if (!encoder_)
            return fail(error);
    }
    const size_t count = size_t(frames) * layout_.channels;
    samples_.resize(count);
    const auto* bytes = reinterpret_cast<const uchar*>(data);
    if (layout_.bitsPerSample == 8) {
        for (size_t i = 0; i < count; ++i)
            samples_[i] = (int32_t(bytes[i]) - 128) * (1 << 24);
    } else {
        for (size_t i = 0; i < count; ++i)
            samples_[i] = int32_t(qFromLittleEndian<qint16>(bytes + 2 * i)) * (1 << 16);
    }
    QString error;
    if (!encoder_->write(samples_.data(), frames, &error))
        return fail(error);
    return true;
}

bool EncoderSink::sync()
{
    if (!error_.isEmpty())
        return false;
    if (::fdatasync(file_.get()) != 0)
        return fail(QStringLiteral("写入失败：") + QString::fromLocal8Bit(std::strerror(errno)));
    return true;
}

bool EncoderSink::complete()
{
    // A second call returns the first call's outcome without touching the encoder again.
    if (completed_)
        return error_.isEmpty();
    completed_ = true;
    QString error;
    // A failure in finish is recorded, but the encoder is still reset and the data is still
    // synced.
    if (encoder_ && !encoder_->finish(&error))
        fail(error);
    encoder_.reset();
    if (::fdatasync(file_.get()) != 0)
        fail(QStringLiteral("写入失败：") + QString::fromLocal8Bit(std::strerror(errno)));
    return error_.isEmpty();
}
