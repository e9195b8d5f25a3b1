/*
 * Converts one sound file. SoundInput reads the source, TemporaryOutput holds a hidden file next
 * to the target, and an EncodedOutput writes the encoded stream to that file's descriptor.
 * encodeAll moves blocks from input to encoder and checks the cancel flag before each block.
 * convertFile commits the temporary file only when encodeAll succeeds; on every other path the
 * TemporaryOutput is destroyed, and its destructor removes the file.
 */
#include "encoder/FileConversion.h"
#include "encoder/SoundInput.h"
#include "encoder/TemporaryOutput.h"
#include "platform/encoding/EncodedOutput.h"

#include <QDir>
#include <QFileInfo>

#include <QCoreApplication>
#include <vector>

namespace
{

// Frames per block. The buffer holds blockFrames times channels samples, e.g. 16384 × 2 = 32768
// values for stereo.
constexpr int64_t blockFrames = 16384;

QString baseName(const QString& fileName)
{
    const int dot = fileName.lastIndexOf(u'.');
    // A dot at position 0 belongs to the name and is not an extension, so ".wav" stays ".wav".
    return dot > 0 ? fileName.left(dot) : fileName;
}

// The part of a failed conversion: fills result.error and returns false.
bool fail(ConversionResult& result, const QString& error)
{
    result.error = error;
    return false;
}

bool encodeAll(SoundInput& input, EncodedOutput& output, const std::atomic<bool>& cancel,
               const std::function<void(double)>& progress, ConversionResult& result)
{
    std::vector<int32_t> block(size_t(blockFrames) * size_t(input.channels()));
    int64_t done = 0;
    QString error;
    for (;;) {
        if (cancel.load(std::memory_order_relaxed)) {
            result.cancelled = true;
            return false;
        }
        const int64_t got = input.read(block.data(), blockFrames, &error);
        if (got < 0)
            return fail(result, error);
        if (got == 0)
            break;
        if (!output.write(block.data(), got, &error))
            return fail(result, error);
        done += got;
        if (progress)
            progress(std::min(1.0, double(done) / double(input.frames())));
    }
    // A file that ends before the frame count its header declared is an error, not a short
    // success.
    if (done < input.frames()) {
        return fail(result,
                    QCoreApplication::translate("encoder", "文件在 %1 帧后中断，头部声明 %2 帧")
                        .arg(done)
                        .arg(input.frames()));
    }
    // finish runs only after every frame has been written, and a failure there becomes
    // result.error through fail.
    return output.finish(&error) || fail(result, error);
}

} // namespace

QString targetPath(const QString& input, const QString& outputFolder, TargetFormat format)
{
    // Without a slash, slash is -1, so the whole input is the name and an empty folder prefix is
    // used.
    const int slash = input.lastIndexOf(u'/');
    const QString name = baseName(input.mid(slash + 1)) + formatExtension(format);
    if (!outputFolder.isEmpty())
        return QDir(outputFolder).filePath(name);
    return input.left(slash + 1) + name;
}

ConversionResult convertFile(const QString& input, const QString& target,
                             const EncodeSettings& settings, const std::atomic<bool>& cancel,
                             const std::function<void(double)>& progress)
{
    ConversionResult result;
    result.input = input;
    if (cancel.load(std::memory_order_relaxed)) {
        result.cancelled = true;
        return result;
    }
    QString error;
    const std::unique_ptr<SoundInput> source = SoundInput::open(input, &error);
    const std::unique_ptr<TemporaryOutput> file =
        source ? TemporaryOutput::create(target, &error) : nullptr;
    std::unique_ptr<EncodedOutput> encoder =
        file ? openEncodedOutput(file->fd(), settings,
                                 {source->sampleRate(), source->channels(), source->sampleFormat()},
                                 &error)
             : nullptr;
    if (!encoder) {
        result.error = error;
        return result;
    }
    if (encodeAll(*source, *encoder, cancel, progress, result)) {
        // The encoder is released before commit, which fsyncs and closes the descriptor the
        // encoder was given.
        encoder.reset();
        result.output = file->commit(&result.error);
    }
    return result;
}
