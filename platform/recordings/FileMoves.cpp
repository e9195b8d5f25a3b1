/*
 * Renames and trashes recorded files without overwriting; each call returns a translated message
 * on failure and an empty string on success. renamedPath() only checks and builds a name, while
 * moveWithoutReplacing() does the move. restoreFromTrash() uses moveWithoutReplacing() to put a
 * file back before deleting its trash entry.
 */
#include "platform/recordings/FileMoves.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace
{
QString tr(const char* text)
{
    return QCoreApplication::translate("FileMoves", text);
}

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}
} // namespace

QString renamedPath(const QString& path, const QString& newStem, QString* error)
{
    const QFileInfo info(path);
    const QString extension = info.suffix().isEmpty() ? QString() : u'.' + info.suffix();
    QString stem = newStem.trimmed();
    // The match is case-insensitive: for a.mp4 the new stem " take2.MP4 " becomes take2, giving
    // take2.mp4.
    if (!extension.isEmpty() && stem.endsWith(extension, Qt::CaseInsensitive))
        stem.chop(extension.size());
    // Checked after the chop, so a new name of just .mp4 is refused as empty.
    if (stem.isEmpty()) {
        *error = tr("文件名不能为空。");
        return {};
    }
    if (stem.contains(u'/')) {
        *error = tr("文件名不能包含“/”。");
        return {};
    }
    if (stem.contains(QChar(0)) || stem == QLatin1String(".") || stem == QLatin1String("..")) {
        *error = tr("不能使用这个文件名。");
        return {};
    }
    error->clear();
    return info.dir().filePath(stem + extension);
}

QString moveWithoutReplacing(const QString& from, const QString& to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    int error = 0;
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) ==
        0)
        return {};
    error = errno;
    // These errors mean the flag is unsupported; any other error skips straight to the message.
    if (error == EINVAL || error == ENOSYS || error == EOPNOTSUPP) {
        // No RENAME_NOREPLACE here: a new link is refused just as atomically when taken.
        if (::link(source.constData(), target.constData()) == 0) {
            if (::unlink(source.constData()) == 0)
                return {};
            // errno is saved before the cleanup unlink, which could overwrite it.
            error = errno;
            (void)::unlink(target.constData()); // as it was: one name
        } else {
            error = errno;
        }
    }
    // EEXIST from renameat2 or from link means something already stands at the target.
    if (error == EEXIST)
        return tr("已有名为“%1”的文件，没有改名。").arg(QFileInfo(to).fileName());
    return tr("无法把“%1”改名为“%2”：%3")
        .arg(QFileInfo(from).fileName(), QFileInfo(to).fileName(), systemError(error));
}

QString moveToTrash(const QString& path, TrashedFile* trashed)
{
    QString inTrash;
    // On success *trashed gets the original path and the path QFile::moveToTrash chose inside the
    // trash; on failure it is left untouched.
    if (!QFile::moveToTrash(path, &inTrash))
        return tr("无法把“%1”移到回收站。").arg(QFileInfo(path).fileName());
    *trashed = {path, inTrash};
    return {};
}

QString restoreFromTrash(const TrashedFile& trashed)
{
    if (const QString error = moveWithoutReplacing(trashed.inTrash, trashed.original);
        !error.isEmpty())
        return error;
    // <trash>/files/NAME has its entry at <trash>/info/NAME.trashinfo.
    const QFileInfo inTrash(trashed.inTrash);
    QDir trash = inTrash.dir();
    // Only for a file directly in a files directory; a failed removal still leaves the result
    // empty.
    if (trash.dirName() == QLatin1String("files") && trash.cdUp())
        QFile::remove(trash.filePath(QStringLiteral("info/") + inTrash.fileName() +
                                     QStringLiteral(".trashinfo")));
    return {};
}
