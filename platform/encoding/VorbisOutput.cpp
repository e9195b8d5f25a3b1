/*
 * Encodes Ogg Vorbis with libvorbis and libogg, writing pages through an FdWriter. The open call
 * sets up variable-bitrate analysis and a stream with a random serial number, and writes the three
 * header packets on pages of their own. Each write de-interleaves the samples into the analysis
 * buffer, encodes every block that is ready and writes out pages. finish marks the end of the
 * stream and flushes what is left.
 */
#include "platform/encoding/VorbisOutput.h"

#include "platform/encoding/FdWriter.h"

#include <vorbis/vorbisenc.h>

#include <random>

namespace
{

class VorbisOutput : public EncodedOutput
{
public:
    // The info and comment structures are set up here, so the destructor can always clear them.
    VorbisOutput(int fd, int channels) : writer_(fd), channels_(channels)
    {
        vorbis_info_init(&info_);
        vorbis_comment_init(&comment_);
    }
    ~VorbisOutput() override
    {
        // The analysis, block and stream state only exist once open has got past the encoder's
        // setup.
        if (started_) {
            ogg_stream_clear(&stream_);
            vorbis_block_clear(&block_);
            vorbis_dsp_clear(&dsp_);
        }
        vorbis_comment_clear(&comment_);
        vorbis_info_clear(&info_);
    }

    bool open(const EncodeSettings& settings, int rate, QString* error)
    {
        // The quality is in tenths: 5 becomes 0.5 on libvorbis's VBR scale.
        if (vorbis_encode_init_vbr(&info_, channels_, rate, float(settings.quality) / 10.0f) != 0) {
            *error = QStringLiteral("Ogg Vorbis 不能写入这种声音（%1 Hz，%2 声道）")
                         .arg(rate)
                         .arg(channels_);
            return false;
        }
        flushEachWrite_ = settings.lowDelay;
        vorbis_analysis_init(&dsp_, &info_);
        vorbis_block_init(&dsp_, &block_);
        // The serial number is random but kept non-negative.
        ogg_stream_init(&stream_, int(std::random_device{}() & 0x7fffffff));
        started_ = true;
        ogg_packet id, comments, code;
        // The identification, comment and codebook headers have to be the first packets of the
        // stream, in this order.
        vorbis_analysis_headerout(&dsp_, &comment_, &id, &comments, &code);
        ogg_stream_packetin(&stream_, &id);
        ogg_stream_packetin(&stream_, &comments);
        ogg_stream_packetin(&stream_, &code);
        // The sound starts on a page of its own.
        return writePages(true, error);
    }

    bool write(const int32_t* samples, int64_t frames, QString* error) override
    {
        // libvorbis asks for one float buffer per channel, so the interleaved input is split up
        // here and scaled by 2^31.
        float** buffer = vorbis_analysis_buffer(&dsp_, int(frames));
        for (int64_t i = 0; i < frames; ++i)
            for (int c = 0; c < channels_; ++c)
                buffer[c][i] = float(samples[i * channels_ + c]) * (1.0f / 2147483648.0f);
        vorbis_analysis_wrote(&dsp_, int(frames));
        return encode(error);
    }

    bool finish(QString* error) override
    {
        // Writing zero frames marks the end of the stream, so the loop in encode also emits the
        // last blocks and the end-of-stream packet.
        vorbis_analysis_wrote(&dsp_, 0);
        return encode(error) && writePages(true, error);
    }

private:
    bool encode(QString* error)
    {
        ogg_packet packet;
        // Each block that is ready is analysed, and every packet the bitrate manager releases goes
        // into the Ogg stream.
        while (vorbis_analysis_blockout(&dsp_, &block_) == 1) {
            vorbis_analysis(&block_, nullptr);
            vorbis_bitrate_addblock(&block_);
            while (vorbis_bitrate_flushpacket(&dsp_, &packet) == 1)
                ogg_stream_packetin(&stream_, &packet);
        }
        return writePages(flushEachWrite_, error);
    }

    // Writes the pages that are full, or with flush everything the stream holds.
    bool writePages(bool flush, QString* error)
    {
        ogg_page page;
        // pageout only yields full pages; flush yields every page the stream holds, even a partly
        // filled one.
        while (flush ? ogg_stream_flush(&stream_, &page) : ogg_stream_pageout(&stream_, &page)) {
            if (!writer_.write(page.header, page.header_len) ||
                !writer_.write(page.body, page.body_len)) {
                *error = writer_.failure();
                return false;
            }
        }
        return true;
    }

    FdWriter writer_;
    int channels_;
    vorbis_info info_;
    vorbis_comment comment_;
    vorbis_dsp_state dsp_{};
    vorbis_block block_{};
    ogg_stream_state stream_{};
    bool started_ = false;
    bool flushEachWrite_ = false; // else a page only when it is full
};

} // namespace

std::unique_ptr<EncodedOutput> openVorbisOutput(int fd, const EncodeSettings& settings,
                                                const SourceShape& source, QString* error)
{
    auto output = std::make_unique<VorbisOutput>(fd, source.channels);
    if (!output->open(settings, source.rate, error))
        return nullptr;
    return output;
}
