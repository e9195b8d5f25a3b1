/*
 * Chooses where recordings go. The stored path is used when set. Otherwise Sonvelle.wav goes in
 * the program directory when it is writable, or else in the first usable music folder or the home
 * folder.
 */
#include "settings/OutputPath.h"

#include "settings/OPerateRegistry.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace
{

const QString outputFileName = QStringLiteral("Sonvelle.wav");

bool isWritableFolder(const QString& path)
{
    const QFileInfo folder(path);
    return folder.isDir() && folder.isWritable();
}

QString musicFolder()
{
    const QString candidates[] = {
        qEnvironmentVariable("XDG_MUSIC_DIR"),
        QStandardPaths::writableLocation(QStandardPaths::MusicLocation),
    };
    for (const QString& folder : candidates)
        if (!folder.isEmpty() && QDir::isAbsolutePath(folder) && QFileInfo(folder).isDir())
            return folder;
    return QDir::homePath();
}

} // namespace

QString defaultOutputFile(const QString& programDirectory)
{
    const QString folder = isWritableFolder(programDirectory) ? programDirectory : musicFolder();
    return QDir(folder).filePath(outputFileName);
}

QString startupOutputPath(const QString& programDirectory)
{
    const QString stored = GetFilePath();
    // A non-empty stored path is returned as it is, with no check that it exists or can be
    // written.
    return stored.isEmpty() ? defaultOutputFile(programDirectory) : stored;
}
