/*
 * Encodes Ogg Opus with libopusenc, passing each finished page to an FdWriter. The open call
 * builds an empty comment set and the encoder, then applies the bitrate and, for recordings, the
 * low-delay settings. Each write converts the 32-bit samples to floats, and finish drains the
 * encoder. Every call reports a descriptor failure ahead of libopusenc's own code.
 */
#include "platform/encoding/OpusOutput.h"
#include "platform/encoding/FdWriter.h"

#include <opusenc.h>

#include <QCoreApplication>
#include <vector>

namespace
{

// In 48 kHz samples: 50 ms, the most a page waits for the next packets of a recording.
constexpr opus_int32 LowMuxingDelay = 2400;

int writePage(void* user, const unsigned char* data, opus_int32 size)
{
    // libopusenc treats a non-zero return as a failed write.
    return static_cast<FdWriter*>(user)->write(data, size) ? 0 : 1;
}

int closeNothing(void*)
{
    // The descriptor belongs to the caller, so closing does nothing.
    return 0;
}

const OpusEncCallbacks fdCallbacks{writePage, closeNothing};

QString opusReason(int code)
{
    return QString::fromUtf8(ope_strerror(code));
}

class OpusOutput : public EncodedOutput
{
public:
    OpusOutput(int fd, int channels) : writer_(fd), channels_(channels) {}
    ~OpusOutput() override
    {
        if (encoder_)
            ope_encoder_destroy(encoder_);
        if (comments_)
            ope_comments_destroy(comments_);
    }

    bool open(const EncodeSettings& settings, int rate, QString* error)
    {
        comments_ = ope_comments_create();
        int code = OPE_OK;
        if (comments_) {
            // More than two channels use mapping family 1, which handles surround layouts; mono
            // and stereo use family 0.
            encoder_ = ope_encoder_create_callbacks(&fdCallbacks, &writer_, comments_, rate,
                                                    channels_, channels_ > 2 ? 1 : 0, &code);
        }
        if (!encoder_) {
            *error = QCoreApplication::translate("encoder",
                                                 "Opus 不能写入这种声音（%1 Hz，%2 声道）：%3")
                         .arg(rate)
                         .arg(channels_)
                         .arg(opusReason(code));
            return false;
        }
        // The quality is in kbit/s: 96 becomes 96000 bit/s.
        code = ope_encoder_ctl(encoder_, OPUS_SET_BITRATE(settings.quality * 1000));
        // For a recording, a decision delay of zero and a 50 ms muxing delay push pages out soon
        // after the samples arrive.
        if (code == OPE_OK && settings.lowDelay)
            code = ope_encoder_ctl(encoder_, OPE_SET_DECISION_DELAY(0));
        if (code == OPE_OK && settings.lowDelay)
            code = ope_encoder_ctl(encoder_, OPE_SET_MUXING_DELAY(LowMuxingDelay));
        if (code != OPE_OK) {
            *error = QCoreApplication::translate("encoder", "编码器不接受这个质量设置：") +
                     opusReason(code);
            return false;
        }
        return true;
    }

    bool write(const int32_t* samples, int64_t frames, QString* error) override
    {
        const size_t count = size_t(frames) * size_t(channels_);
        block_.resize(count);
        for (size_t i = 0; i < count; ++i)
            block_[i] = float(samples[i]) * (1.0f / 2147483648.0f);
        // The frame count is given per channel, not as the total number of samples.
        return checked(ope_encoder_write_float(encoder_, block_.data(), int(frames)), error);
    }

    // Draining encodes what the encoder still buffers and writes the final pages.
    bool finish(QString* error) override { return checked(ope_encoder_drain(encoder_), error); }

private:
    bool checked(int code, QString* error) const
    {
        if (writer_.failed())
            *error = writer_.failure();
        else if (code != OPE_OK)
            *error = QCoreApplication::translate("encoder", "编码失败：") + opusReason(code);
        return code == OPE_OK && !writer_.failed();
    }

    FdWriter writer_;
    int channels_;
    OggOpusComments* comments_ = nullptr;
    OggOpusEnc* encoder_ = nullptr;
    std::vector<float> block_;
};

} // namespace

std::unique_ptr<EncodedOutput> openOpusOutput(int fd, const EncodeSettings& settings,
                                              const SourceShape& source, QString* error)
{
    auto output = std::make_unique<OpusOutput>(fd, source.channels);
    if (!output->open(settings, source.rate, error))
        return nullptr;
    return output;
}
