#pragma once

#include <QIODevice>

#include <memory>

typedef struct sf_private_tag SNDFILE;

// A sound file decoded by libsndfile, read as interleaved 16-bit signed samples at the
// file's own rate and channel count. Random access: seek(0) rewinds.
class SoundFileReader : public QIODevice
{
    Q_OBJECT
public:
    // Opens and decodes fileName, a regular file (see openRegularFile: never a link followed,
    // never a wait on a FIFO or device); returns null and sets *error when it cannot.
    static std::unique_ptr<SoundFileReader> open(const QString& fileName, QString* error);
    ~SoundFileReader() override;

    int sampleRate() const { return rate_; }
    int channelCount() const { return channels_; }

    qint64 size() const override { return frames_ * frameBytes(); }
    bool isSequential() const override { return false; }
    bool seek(qint64 pos) override;
    qint64 bytesAvailable() const override { return size() - pos() + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    SoundFileReader(SNDFILE* file, int rate, int channels, qint64 frames);
    qint64 frameBytes() const { return qint64(channels_) * 2; }

    SNDFILE* file_;
    int rate_;
    int channels_;
    qint64 frames_;
};
