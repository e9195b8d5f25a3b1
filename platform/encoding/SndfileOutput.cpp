// MP3 output through libsndfile (LAME), writing through FdWriter so a full disk is seen
// (libsndfile's MP3 writer only logs a short write); the other formats go to their encoders.
#include "platform/encoding/EncodedOutput.h"
#include "platform/encoding/FdWriter.h"
#include "platform/encoding/FlacOutput.h"
#include "platform/encoding/OpusOutput.h"
#include "platform/encoding/VorbisOutput.h"

#include <sndfile.h>

#include <QCoreApplication>
#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// Returns the descriptor's current size, or -1 when fstat fails.
sf_count_t fileLength(void* user)
{
    struct stat st {
    };
    return ::fstat(static_cast<FdWriter*>(user)->fd(), &st) == 0 ? st.st_size : -1;
}

sf_count_t seekTo(sf_count_t offset, int whence, void* user)
{
    return ::lseek(static_cast<FdWriter*>(user)->fd(), offset, whence);
}

sf_count_t readFrom(void* data, sf_count_t count, void* user)
{
    return ::read(static_cast<FdWriter*>(user)->fd(), data, size_t(count));
}

sf_count_t writeTo(const void* data, sf_count_t count, void* user)
{
    // A write either goes out in full or reports zero bytes, so libsndfile sees the short write,
    // while the errno stays in the FdWriter.
    return static_cast<FdWriter*>(user)->write(data, count) ? count : 0;
}

sf_count_t position(void* user)
{
    return ::lseek(static_cast<FdWriter*>(user)->fd(), 0, SEEK_CUR);
}

// All five callbacks take the FdWriter as their user pointer and reach the same descriptor.
SF_VIRTUAL_IO fdIo{fileLength, seekTo, readFrom, writeTo, position};

class SndfileOutput : public EncodedOutput
{
public:
    explicit SndfileOutput(int fd) : writer_(fd) {}
    ~SndfileOutput() override
    {
        if (file_)
            sf_close(file_);
    }

    bool open(const EncodeSettings& settings, const SourceShape& source, QString* error)
    {
        // Zeroing SF_INFO leaves the frame count and section fields empty, as a file opened for
        // writing expects.
        SF_INFO info{};
        info.samplerate = source.rate;
        info.channels = source.channels;
        info.format = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
        file_ = sf_open_virtual(&fdIo, SFM_WRITE, &info, &writer_);
        if (!file_) {
            *error =
                QCoreApplication::translate("encoder", "%1 不能写入这种声音（%2 Hz，%3 声道）：%4")
                    .arg(formatTitle(settings.format))
                    .arg(source.rate)
                    .arg(source.channels)
                    .arg(QString::fromUtf8(sf_strerror(nullptr)));
            return false;
        }
        // If the compression level or bitrate mode is refused, libsndfile's message for this file
        // is used.
        if (!configure(settings, source.rate)) {
            *error = QCoreApplication::translate("encoder", "编码器不接受这个质量设置：") +
                     QString::fromUtf8(sf_strerror(file_));
            return false;
        }
        return true;
    }

    bool write(const int32_t* samples, int64_t frames, QString* error) override
    {
        // Frames are counted per channel; writing fewer than were asked for counts as a failure.
        const sf_count_t done = sf_writef_int(file_, samples, frames);
        return checked(done == frames, error);
    }

    bool finish(QString* error) override
    {
        // Closing flushes LAME and writes the file's end. file_ is cleared so the destructor does
        // not close it a second time.
        const bool closed = sf_close(file_) == 0;
        file_ = nullptr;
        return checked(closed, error);
    }

private:
    bool configure(const EncodeSettings& settings, int rate)
    {
        int mode = settings.variableBitrate ? SF_BITRATE_MODE_VARIABLE : SF_BITRATE_MODE_CONSTANT;
        // With variable bitrate the quality is in tenths: 4 gives level 0.4. With constant bitrate
        // the quality is in kbit/s and is mapped by the MPEG version's bitrate range.
        double level = settings.variableBitrate ? settings.quality / 10.0
                                                : mp3CompressionLevel(settings.quality, rate);
        // The level first: changing the mode re-applies it.
        return sf_command(file_, SFC_SET_COMPRESSION_LEVEL, &level, sizeof level) &&
               sf_command(file_, SFC_SET_BITRATE_MODE, &mode, sizeof mode);
    }

    bool checked(bool ok, QString* error) const
    {
        if (writer_.failed())
            *error = writer_.failure();
        else if (!ok)
            *error = QCoreApplication::translate("encoder", "编码失败：") +
                     QString::fromUtf8(sf_strerror(file_));
        return ok && !writer_.failed();
    }

    FdWriter writer_;
    SNDFILE* file_ = nullptr;
};

struct MpegBitrates {
    int fromRate; // the lowest sample rate of the MPEG version
    int lowest;
    int highest;
};

// MPEG-1, MPEG-2 and MPEG-2.5, as libsndfile tells them apart.
constexpr MpegBitrates mpegVersions[] = {{32000, 32, 320}, {16000, 8, 160}, {0, 8, 64}};

} // namespace

// Takes the first version whose lowest rate the sample rate reaches. At 44100 Hz and 128 kbit/s
// this is MPEG-1: (320 - 128 - 0.5) / 288 is about 0.665. At 22050 Hz it is MPEG-2, and at 8000 Hz
// it is MPEG-2.5. A bitrate above the range clamps to 0, and one below it clamps to 1.
double mp3CompressionLevel(int kbps, int rate)
{
    for (const MpegBitrates& v : mpegVersions) {
        if (rate < v.fromRate)
            continue;
        // Half a kbit/s up so the encoder's truncation lands on the bitrate asked for.
        const double level = (v.highest - kbps - 0.5) / double(v.highest - v.lowest);
        return std::clamp(level, 0.0, 1.0);
    }
    // Reached only for a negative rate, because the last entry starts at 0.
    return 0;
}

std::unique_ptr<EncodedOutput> openEncodedOutput(int fd, const EncodeSettings& settings,
                                                 const SourceShape& source, QString* error)
{
    // Mp3, and any value not listed here, goes on to libsndfile below.
    switch (settings.format) {
    case TargetFormat::Opus:
        return openOpusOutput(fd, settings, source, error);
    case TargetFormat::Flac:
        return openFlacOutput(fd, settings, source, error);
    case TargetFormat::Ogg:
        return openVorbisOutput(fd, settings, source, error);
    case TargetFormat::Mp3:
        break;
    }
    auto output = std::make_unique<SndfileOutput>(fd);
    if (!output->open(settings, source, error))
        return nullptr;
    return output;
}
