/*
 * Opens a sound file through libsndfile after refusing missing paths, folders and anything that is
 * not a regular file. It then checks WAV files for a header that declares more data than the file
 * holds. SoundInput owns the SNDFILE handle and closes it in its destructor. read passes
 * sf_readf_int's frame count through and turns a libsndfile error into -1.
 */
#include "encoder/SoundInput.h"
#include "platform/base/RegularFile.h"

#include <QFile>
#include <QFileInfo>

#include <sndfile.h>

#include <QCoreApplication>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace
{

// Builds a little-endian 32-bit value, folding in the highest byte first: the bytes 10 00 00 00
// give 16.
quint32 le32(const char* bytes)
{
    quint32 value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | quint8(bytes[i]);
    return value;
}

} // namespace

int64_t wavBytesMissing(const QString& path)
{
    // Opened as the input is, so that a name swapped for a FIFO meanwhile cannot block.
    QString ignored;
    FileDescriptor fd = openRegularFile(path, false, &ignored);
    QFile file;
    if (!fd.isValid() || !file.open(fd.release(), QIODevice::ReadOnly, QFile::AutoCloseHandle))
        return 0;
    // The file must start with "RIFF", a size and "WAVE"; anything else counts as not WAV and
    // gives 0.
    const QByteArray riff = file.read(12);
    if (riff.size() < 12 || !riff.startsWith("RIFF") || riff.mid(8, 4) != "WAVE")
        return 0;
    const int64_t size = file.size();
    int64_t at = 12;
    while (at + 8 <= size) {
        if (!file.seek(at))
            return 0;
        const QByteArray header = file.read(8);
        if (header.size() < 8)
            return 0;
        // Each chunk header is a 4-byte id followed by a little-endian size.
        const int64_t declared = le32(header.constData() + 4);
        const int64_t available = size - (at + 8);
        // Example: in a 1000-byte file with the data header at 36, 956 bytes follow it, so a
        // declared size of 2000 gives 1044 missing.
        if (header.startsWith("data"))
            return declared > available ? declared - available : 0;
        // Chunks are padded to an even size, so a declared size of 7 moves on by 8 + 7 + 1 = 16
        // bytes.
        at += 8 + declared + (declared & 1);
    }
    return 0;
}

std::unique_ptr<SoundInput> SoundInput::open(const QString& path, QString* error)
{
    const QFileInfo info(path);
    if (!info.exists()) {
        *error = QCoreApplication::translate("encoder", "文件不存在");
        return nullptr;
    }
    if (info.isDir()) {
        *error = QCoreApplication::translate("encoder", "这是文件夹，不是声音文件");
        return nullptr;
    }
    // Never waits: a FIFO, device or socket is refused before anything reads it.
    QString reason;
    FileDescriptor opened = openRegularFile(path, false, &reason);
    if (!opened.isValid()) {
        *error = QCoreApplication::translate("encoder", "无法读取：") + reason;
        return nullptr;
    }
    // The descriptor is handed to libsndfile, which closes it along with the handle because
    // SF_TRUE is passed. If the open fails, it is closed here instead.
    const int fd = opened.release();
    SF_INFO sf{};
    SNDFILE* file = sf_open_fd(fd, SFM_READ, &sf, SF_TRUE);
    if (!file) {
        const QString reason = QString::fromUtf8(sf_strerror(nullptr));
        ::close(fd);
        *error = QCoreApplication::translate("encoder", "不是可识别的声音文件（%1）").arg(reason);
        return nullptr;
    }
    auto input = std::unique_ptr<SoundInput>(
        new SoundInput(file, sf.samplerate, sf.channels, sf.frames, sf.format & SF_FORMAT_SUBMASK));
    // The SoundInput is built before the remaining checks, so each early return below closes the
    // file through its destructor.
    if (const int64_t missing = wavBytesMissing(path)) {
        *error =
            QCoreApplication::translate("encoder", "文件被截断：缺少 %1 字节声音数据").arg(missing);
        return nullptr;
    }
    // A header with no frames is refused, so the progress division in encodeAll never divides by
    // zero.
    if (sf.frames <= 0) {
        *error = QCoreApplication::translate("encoder", "文件中没有声音");
        return nullptr;
    }
    return input;
}

SoundInput::SoundInput(SNDFILE* file, int rate, int channels, int64_t frames, int sampleFormat)
    : file_(file), rate_(rate), channels_(channels), frames_(frames), sampleFormat_(sampleFormat)
{
}

SoundInput::~SoundInput()
{
    sf_close(file_);
}

int64_t SoundInput::read(int32_t* samples, int64_t frames, QString* error)
{
    const sf_count_t got = sf_readf_int(file_, samples, frames);
    // Errors are taken from sf_error rather than from the count, so a short read at the end of the
    // file still succeeds.
    if (sf_error(file_) != SF_ERR_NO_ERROR) {
        *error = QCoreApplication::translate("encoder", "读取失败：") +
                 QString::fromUtf8(sf_strerror(file_));
        return -1;
    }
    return got;
}
