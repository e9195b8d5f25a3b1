/*
 * Encodes FLAC with libFLAC's stream encoder, writing through an FdWriter. The encoder's write,
 * seek and tell callbacks all reach the same descriptor. The open call must succeed before write
 * or finish. Each write shifts the 32-bit samples down to the file's depth and feeds them
 * interleaved. finish completes the stream, and a failed write to the descriptor is reported ahead
 * of the encoder's own state.
 */
#include "platform/encoding/FlacOutput.h"

#include "platform/encoding/FdWriter.h"

#include <FLAC/stream_encoder.h>

#include <sndfile.h>

#include <unistd.h>
#include <vector>

namespace
{

int depthOf(int sampleFormat)
{
    switch (sampleFormat) {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
        return 8;
    case SF_FORMAT_PCM_16:
        return 16;
    default:
        // Every format except 8-bit and 16-bit PCM is written at 24 bits, including 32-bit and
        // float sources.
        return 24;
    }
}

// The largest power of two of at most a tenth of a second.
unsigned lowDelayBlock(int rate)
{
    unsigned block = 16;
    // Each doubling must stay within a tenth of a second and within 4096 samples. At 44100 Hz the
    // limit is 4410, so the block stops at 4096. At 8000 Hz it stops at 512, because 1024 exceeds
    // 800.
    while (block * 2 <= unsigned(rate / 10) && block * 2 <= 4096)
        block *= 2;
    return block;
}

FLAC__StreamEncoderWriteStatus writeFrame(const FLAC__StreamEncoder*, const FLAC__byte buffer[],
                                          size_t bytes, uint32_t, uint32_t, void* user)
{
    // A failed descriptor write returns a fatal status, which stops the encoder; the errno stays
    // in the FdWriter for checked().
    return static_cast<FdWriter*>(user)->write(buffer, int64_t(bytes))
               ? FLAC__STREAM_ENCODER_WRITE_STATUS_OK
               : FLAC__STREAM_ENCODER_WRITE_STATUS_FATAL_ERROR;
}

// Seek and tell let libFLAC go back to the file's start when it finishes, so the descriptor must
// be seekable.
FLAC__StreamEncoderSeekStatus seekTo(const FLAC__StreamEncoder*, FLAC__uint64 offset, void* user)
{
    return ::lseek(static_cast<FdWriter*>(user)->fd(), off_t(offset), SEEK_SET) < 0
               ? FLAC__STREAM_ENCODER_SEEK_STATUS_ERROR
               : FLAC__STREAM_ENCODER_SEEK_STATUS_OK;
}

FLAC__StreamEncoderTellStatus tellWhere(const FLAC__StreamEncoder*, FLAC__uint64* offset,
                                        void* user)
{
    const off_t at = ::lseek(static_cast<FdWriter*>(user)->fd(), 0, SEEK_CUR);
    if (at < 0)
        return FLAC__STREAM_ENCODER_TELL_STATUS_ERROR;
    *offset = FLAC__uint64(at);
    return FLAC__STREAM_ENCODER_TELL_STATUS_OK;
}

class FlacOutput : public EncodedOutput
{
public:
    FlacOutput(int fd, int channels, int depth) : writer_(fd), channels_(channels), depth_(depth) {}
    ~FlacOutput() override
    {
        if (encoder_)
            FLAC__stream_encoder_delete(encoder_);
    }

    bool open(const EncodeSettings& settings, int rate, QString* error)
    {
        encoder_ = FLAC__stream_encoder_new();
        bool ok = encoder_ && FLAC__stream_encoder_set_channels(encoder_, unsigned(channels_)) &&
                  FLAC__stream_encoder_set_bits_per_sample(encoder_, unsigned(depth_)) &&
                  FLAC__stream_encoder_set_sample_rate(encoder_, unsigned(rate)) &&
                  FLAC__stream_encoder_set_compression_level(encoder_, unsigned(settings.quality));
        // Only a recording fixes the block size; otherwise the compression level chooses it.
        if (ok && settings.lowDelay)
            ok = FLAC__stream_encoder_set_blocksize(encoder_, lowDelayBlock(rate));
        if (ok)
            ok = FLAC__stream_encoder_init_stream(encoder_, writeFrame, seekTo, tellWhere, nullptr,
                                                  &writer_) == FLAC__STREAM_ENCODER_INIT_STATUS_OK;
        if (!ok) {
            *error =
                QStringLiteral("FLAC 不能写入这种声音（%1 Hz，%2 声道）").arg(rate).arg(channels_);
            // Initialising the stream already writes the file's start, so a descriptor failure
            // there replaces the generic message.
            if (writer_.failed())
                *error = writer_.failure();
        }
        return ok;
    }

    bool write(const int32_t* samples, int64_t frames, QString* error) override
    {
        const size_t count = size_t(frames) * size_t(channels_);
        block_.resize(count);
        // Keeps the top depth bits of each sample: at depth 16, 0x12340000 becomes 0x1234.
        const int shift = 32 - depth_;
        for (size_t i = 0; i < count; ++i)
            block_[i] = samples[i] >> shift;
        return checked(
            FLAC__stream_encoder_process_interleaved(encoder_, block_.data(), uint32_t(frames)),
            error);
    }

    bool finish(QString* error) override
    {
        return checked(FLAC__stream_encoder_finish(encoder_), error);
    }

private:
    bool checked(bool ok, QString* error) const
    {
        // A descriptor failure takes precedence: libFLAC may still report success after its write
        // callback failed, so the result is also false whenever the writer has failed.
        if (writer_.failed())
            *error = writer_.failure();
        else if (!ok)
            *error = QStringLiteral("编码失败：") +
                     QString::fromUtf8(FLAC__stream_encoder_get_resolved_state_string(encoder_));
        return ok && !writer_.failed();
    }

    FdWriter writer_;
    int channels_;
    int depth_;
    FLAC__StreamEncoder* encoder_ = nullptr;
    std::vector<FLAC__int32> block_;
};

} // namespace

std::unique_ptr<EncodedOutput> openFlacOutput(int fd, const EncodeSettings& settings,
                                              const SourceShape& source, QString* error)
{
    // The depth is chosen once here from the source format and then used both for the encoder's
    // bits per sample and for the shift in write.
    auto output = std::make_unique<FlacOutput>(fd, source.channels, depthOf(source.sampleFormat));
    if (!output->open(settings, source.rate, error))
        return nullptr;
    return output;
}
