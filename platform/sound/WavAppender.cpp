/*
 * Appends PCM to an existing WAV file in place. The constructor opens a regular file, reads its
 * header, and requires a recordable format whose sound data ends the file. append keeps any
 * incomplete frame back, so writeFrames writes only whole frames with pwrite at the data's end and
 * grows dataSize. writeSizes rewrites the two header size fields only when they changed.
 * updateSizes also checks that the file is still at its name, and sync adds fdatasync. The first
 * failure is kept in error_; after it, append and updateSizes refuse, and fail leaves the file
 * valid as far as it goes.
 */
#include "platform/sound/WavAppender.h"
#include "platform/base/RegularFile.h"

#include <QFile>
#include <QtEndian>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace
{

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Retries on EINTR and loops over short writes. `written` reports the bytes that landed even on
// failure, and a write of zero bytes sets ENOSPC so the caller has an errno to report.
bool writeAll(int fd, const char* bytes, qsizetype count, qint64 at, qsizetype* written)
{
    *written = 0;
    while (*written < count) {
        const ssize_t n = ::pwrite(fd, bytes + *written, size_t(count - *written), at + *written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = ENOSPC;
            return false;
        }
        *written += n;
    }
    return true;
}

} // namespace

WavAppender::WavAppender(const QString& fileName) : fileName_(fileName)
{
    QString error;
    FileDescriptor file = openRegularFile(fileName, true, &error);
    if (!file.isValid())
        throw EWavFormatError(error.toStdString());
    layout_ = readWavHeader(file.get());
    if (!layout_.isRecordable())
        throw EWavFormatError("not an 8 or 16 bit PCM mono or stereo WAV");
    // Starts at the largest size the header fields allow.
    setDataLimit(0xFFFFFFFFu);
    // The file's end must be the data's end, because appending writes there.
    if (::lseek(file.get(), 0, SEEK_END) != layout_.dataEnd())
        throw EWavFormatError("the file goes on after its sound data");
    fd_ = file.release();
    // The header as read matches the disk, so writeSizes has nothing to do until data is added.
    sizesOnDisk_ = layout_.dataSize;
}

WavAppender::~WavAppender()
{
    // The result is not checked here.
    writeSizes();
    ::close(fd_);
}

void WavAppender::setDataLimit(quint32 bytes)
{
    // Both size fields are 32 bits; the RIFF size counts the header after its first 8 bytes.
    const quint32 largest = quint32(0xFFFFFFFFu - quint32(layout_.dataOffset - 8));
    // With dataOffset 44 the largest is 0xFFFFFFFF - 36 = 4294967259, which blockAlign 4 rounds
    // down to 4294967256.
    dataLimit_ = qMin(bytes, largest);
    // At least one block, even when rounding would leave zero.
    dataLimit_ = qMax<quint32>(dataLimit_ - dataLimit_ % layout_.blockAlign, layout_.blockAlign);
}

quint32 WavAppender::room() const
{
    // Bytes held back as a partial frame already count against the limit.
    const quint64 used = quint64(layout_.dataSize) + quint64(partial_.size());
    return used < dataLimit_ ? quint32(dataLimit_ - used) : 0;
}

bool WavAppender::fail(const QString& reason)
{
    if (error_.isEmpty())
        error_ = reason;
    // Called after a failed write, this may itself fail; its result is not checked.
    writeSizes(); // the file stays valid up to the last whole frame written
    // and is on the disk as far as it goes: sync() does nothing once the file has failed.
    ::fdatasync(fd_);
    return false;
}

bool WavAppender::append(const char* bytes, qsizetype count)
{
    if (failed())
        return false;
    // The whole batch is checked up front, so none of a batch that would pass the limit is
    // written.
    if (quint64(count) > room())
        return fail(QStringLiteral("the file reached the largest size a WAV file can have"));
    const int frame = layout_.blockAlign;
    if (!partial_.isEmpty()) {
        // The pending frame is completed first: with block 4, 3 bytes pending and count 10, 1 byte
        // completes it, 8 bytes are written whole, and 1 is kept.
        const qsizetype take = qMin<qsizetype>(frame - partial_.size(), count);
        partial_.append(bytes, take);
        bytes += take;
        count -= take;
        if (partial_.size() == frame) {
            // partial_ is emptied before the write, so a failed frame is not written again later.
            const QByteArray whole = std::exchange(partial_, {});
            if (!writeFrames(whole.constData(), frame))
                return false;
        }
    }
    const qsizetype whole = count - count % frame;
    if (!writeFrames(bytes, whole))
        return false;
    partial_.append(bytes + whole, count - whole);
    return true;
}

bool WavAppender::writeFrames(const char* bytes, qsizetype count)
{
    if (count == 0)
        return true;
    qsizetype written = 0;
    const bool ok = writeAll(fd_, bytes, count, layout_.dataEnd(), &written);
    // errno is saved before anything else can change it.
    const int error = errno;
    // Only whole frames count; a torn tail is cut off below.
    layout_.dataSize += quint32(written - written % layout_.blockAlign);
    if (ok)
        return true;
    // Keep the file a valid WAV: cut a torn frame off and make the sizes match what is there.
    [[maybe_unused]] const int cut = ::ftruncate(fd_, layout_.dataEnd());
    return fail(QStringLiteral("Cannot write \"%1\". %2").arg(fileName_, systemError(error)));
}

bool WavAppender::stillInPlace() const
{
    struct stat byDescriptor {
    };
    struct stat byName {
    };
    // A link count of zero means the file was deleted; a different device or inode at the name
    // means it was replaced. lstat keeps a link placed at the name from passing as the file.
    return ::fstat(fd_, &byDescriptor) == 0 && byDescriptor.st_nlink > 0 &&
           ::lstat(QFile::encodeName(fileName_).constData(), &byName) == 0 &&
           byName.st_dev == byDescriptor.st_dev && byName.st_ino == byDescriptor.st_ino;
}

bool WavAppender::updateSizes()
{
    if (failed())
        return false;
    // Samples written into a file that has been deleted or replaced are lost to the user.
    if (!stillInPlace())
        return fail(QStringLiteral("\"%1\" is no longer there").arg(fileName_));
    if (!writeSizes())
        return fail(QStringLiteral("Cannot update \"%1\". %2").arg(fileName_, systemError(errno)));
    return true;
}

bool WavAppender::writeSizes()
{
    if (sizesOnDisk_ == layout_.dataSize)
        return true;
    char field[4];
    qsizetype written = 0;
    // The RIFF size at byte 4 is the file length minus 8; the data size sits in the 4 bytes before
    // the data.
    qToLittleEndian<quint32>(quint32(layout_.dataEnd() - 8), field);
    bool ok = writeAll(fd_, field, 4, 4, &written);
    qToLittleEndian<quint32>(layout_.dataSize, field);
    ok = ok && writeAll(fd_, field, 4, layout_.dataOffset - 4, &written);
    // Recorded only on success, so a failed update is tried again on the next call.
    if (ok)
        sizesOnDisk_ = layout_.dataSize;
    return ok;
}

bool WavAppender::sync()
{
    if (!updateSizes())
        return false;
    if (::fdatasync(fd_) != 0)
        return fail(QStringLiteral("Cannot save \"%1\". %2").arg(fileName_, systemError(errno)));
    return true;
}
