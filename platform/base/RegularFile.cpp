#include "platform/base/RegularFile.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace
{

QString kindOf(mode_t mode)
{
    if (S_ISLNK(mode))
        return QStringLiteral("a symbolic link");
    if (S_ISDIR(mode))
        return QStringLiteral("a directory");
    if (S_ISFIFO(mode))
        return QStringLiteral("a FIFO");
    if (S_ISSOCK(mode))
        return QStringLiteral("a socket");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("a device");
    return QStringLiteral("not a regular file");
}

QString notRegular(mode_t mode)
{
    return QStringLiteral("not a regular file but %1").arg(kindOf(mode));
}

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

std::function<void(const QString&)>& betweenLookAndOpen()
{
    static std::function<void(const QString&)> hook;
    return hook;
}

} // namespace

FileDescriptor::~FileDescriptor()
{
    if (fd_ >= 0)
        ::close(fd_);
}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept
{
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = other.release();
    }
    return *this;
}

int FileDescriptor::release()
{
    return std::exchange(fd_, -1);
}

FileDescriptor openRegularFile(const QString& fileName, bool forWriting, QString* error)
{
    const QByteArray path = QFile::encodeName(fileName);
    // What is written to is never reached through a link; what is only read may be.
    struct stat byName {
    };
    const int looked =
        forWriting ? ::lstat(path.constData(), &byName) : ::stat(path.constData(), &byName);
    if (looked != 0) {
        *error = systemError(errno);
        return {};
    }
    // Opening a device can act on it, and a FIFO blocks until a writer comes: look first.
    if (!S_ISREG(byName.st_mode)) {
        *error = notRegular(byName.st_mode);
        return {};
    }
    if (const auto& hook = betweenLookAndOpen())
        hook(fileName);
    // The name may be something else by now: its final link is not followed for writing, a
    // FIFO does not block the open, and the descriptor is looked at again.
    const int access = forWriting ? O_RDWR | O_NOFOLLOW : O_RDONLY;
    FileDescriptor file(::open(path.constData(), access | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file.isValid()) {
        *error = errno == ELOOP ? notRegular(S_IFLNK) : systemError(errno);
        return {};
    }
    struct stat opened {
    };
    if (::fstat(file.get(), &opened) != 0) {
        *error = systemError(errno);
        return {};
    }
    if (!S_ISREG(opened.st_mode)) {
        *error = notRegular(opened.st_mode);
        return {};
    }
    const int flags = ::fcntl(file.get(), F_GETFL);
    if (flags < 0 || ::fcntl(file.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) {
        *error = systemError(errno);
        return {};
    }
    return file;
}

void setBetweenLookAndOpen(std::function<void(const QString& fileName)> hook)
{
    betweenLookAndOpen() = std::move(hook);
}
