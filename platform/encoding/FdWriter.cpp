/*
 * Writes a whole buffer to the descriptor, retrying after EINTR and partial writes, and keeps the
 * first errno so every later write fails at once and failure() can name it.
 */
#include "platform/encoding/FdWriter.h"

#include <QCoreApplication>
#include <cerrno>
#include <cstring>
#include <unistd.h>

bool FdWriter::write(const void* data, int64_t size)
{
    const char* at = static_cast<const char*>(data);
    while (size > 0 && !error_) {
        const ssize_t done = ::write(fd_, at, size_t(size));
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0) {
            // A write that returns zero sets no errno, so it is recorded as EIO; otherwise the
            // loop could spin forever.
            error_ = done < 0 ? errno : EIO;
            break;
        }
        at += done;
        size -= done;
    }
    return !error_;
}

QString FdWriter::failure() const
{
    return QCoreApplication::translate("encoder", "写入失败：") +
           QString::fromLocal8Bit(std::strerror(error_));
}
