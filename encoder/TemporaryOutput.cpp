/*
 * Writes each output to a hidden ".<name>-<random>.part" file in the target's folder and gives it
 * its final name only in commit. commit flushes and closes the file, then renames it to the
 * target. When that name is taken, commit uses the first free numbered name, never replacing an
 * existing file, and then flushes the folder. Until commit succeeds, the destructor closes and
 * removes the temporary file.
 */
#include "encoder/TemporaryOutput.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <QCoreApplication>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace
{

// Upper bound both for the random temporary names tried and for the numbered target names tried.
constexpr int attempts = 1000;

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Gives `from` the name `to` unless a file of that name exists (EEXIST then).
int renameWithoutReplacing(const QByteArray& from, const QByteArray& to)
{
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    // EINVAL or ENOSYS means the flag is not supported. Any other error, EEXIST included, is
    // returned as it is.
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // A file system without the flag: a hard link fails the same way on an existing name.
    if (::link(from.constData(), to.constData()) != 0)
        return errno;
    ::unlink(from.constData());
    return 0;
}

// fsync on the folder makes the rename itself durable. A folder that cannot be opened is skipped
// without an error.
void syncFolder(const QString& file)
{
    const int dir = ::open(QFile::encodeName(QFileInfo(file).path()).constData(),
                           O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

} // namespace

QString numberedName(const QString& target, int n)
{
    if (n == 0)
        return target;
    const int slash = target.lastIndexOf(u'/');
    const int dot = target.lastIndexOf(u'.');
    // The number goes before the extension only when the last dot lies in the file name after its
    // first character. With 2, "rec/a.mp3" gives "rec/a2.mp3", while "rec/.mp3" gives "rec/.mp32".
    const int at = dot > slash + 1 ? dot : target.size();
    return target.left(at) + QString::number(n) + target.mid(at);
}

std::unique_ptr<TemporaryOutput> TemporaryOutput::create(const QString& target, QString* error)
{
    const QFileInfo info(target);
    // Example: "rec/a.mp3" gives the prefix "rec/.a.mp3-", followed by a random number in base 36
    // and ".part".
    const QString prefix = info.path() + QStringLiteral("/.") + info.fileName() + u'-';
    for (int i = 0; i < attempts; ++i) {
        const QString path = prefix + QString::number(QRandomGenerator::global()->generate(), 36) +
                             QStringLiteral(".part");
        const int fd = ::open(QFile::encodeName(path).constData(),
                              O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0)
            return std::unique_ptr<TemporaryOutput>(new TemporaryOutput(target, path, fd));
        if (errno != EEXIST) {
            *error = QCoreApplication::translate("encoder", "无法在“%1”中创建文件：%2")
                         .arg(info.path(), systemReason(errno));
            return nullptr;
        }
    }
    *error = QCoreApplication::translate("encoder", "无法在“%1”中创建临时文件").arg(info.path());
    return nullptr;
}

TemporaryOutput::TemporaryOutput(QString target, QString path, int fd)
    : target_(std::move(target)), path_(std::move(path)), fd_(fd)
{
}

TemporaryOutput::~TemporaryOutput()
{
    if (fd_ >= 0)
        ::close(fd_);
    if (!path_.isEmpty())
        ::unlink(QFile::encodeName(path_).constData());
}

QString TemporaryOutput::commit(QString* error)
{
    // The error from fsync or close becomes the message. path_ stays set, so the destructor
    // removes the temporary file.
    if (::fsync(fd_) != 0 || ::close(fd_) != 0) {
        fd_ = -1;
        *error = QCoreApplication::translate("encoder", "写入失败：") + systemReason(errno);
        return {};
    }
    fd_ = -1;
    const QByteArray from = QFile::encodeName(path_);
    // n = 0 tries the target itself, then 1, 2 and so on until a name is free.
    for (int n = 0; n < attempts; ++n) {
        const QString name = numberedName(target_, n);
        const int failure = renameWithoutReplacing(from, QFile::encodeName(name));
        if (failure == EEXIST)
            continue;
        if (failure != 0) {
            *error = QCoreApplication::translate("encoder", "无法命名为“%1”：%2")
                         .arg(name, systemReason(failure));
            return {};
        }
        // Clearing path_ stops the destructor from unlinking the committed file.
        path_.clear();
        syncFolder(name);
        return name;
    }
    *error = QCoreApplication::translate("encoder", "“%1”及其编号名称都已存在").arg(target_);
    return {};
}
