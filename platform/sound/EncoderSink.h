#pragma once

#include "platform/base/RegularFile.h"
#include "platform/encoding/EncodeSettings.h"
#include "platform/sound/RecordedFile.h"
#include "platform/sound/WavFile.h"

#include <QByteArray>

#include <memory>
#include <vector>

class EncodedOutput;

// A recording's file in a compressed format: the captured PCM (8-bit unsigned or 16-bit
// little-endian, as the layout says) goes through the encoder as it arrives, on the capture
// thread. Only whole frames reach the encoder; a partial frame waits for the rest. The data
// goes to the disk with every sync; complete flushes the encoder and finishes the file (a
// FLAC's length and checksum). After a failure every call fails with the same reason.
class EncoderSink : public RecordedFile
{
public:
    // Opens fileName, an empty regular file (a link is not followed); null and *error when
    // it cannot.
    static std::unique_ptr<EncoderSink> open(const QString& fileName, const WavLayout& layout,
                                             const EncodeSettings& settings, QString* error);
    ~EncoderSink() override;

    const QString& fileName() const override { return fileName_; }
    QString errorString() const override { return error_; }
    bool write(const char* data, qsizetype bytes) override;
    bool sync() override;
    bool complete() override;

private:
    EncoderSink(const QString& fileName, FileDescriptor file, const WavLayout& layout,
                const EncodeSettings& settings);
    bool fail(const QString& reason);
    bool encode(const char* data, qsizetype frames);

    QString fileName_;
    FileDescriptor file_;
    WavLayout layout_;
    EncodeSettings settings_;
    std::unique_ptr<EncodedOutput> encoder_; // opened with the first sound
    QByteArray partial_;
    std::vector<int32_t> samples_;
    bool completed_ = false;
    QString error_;
};
