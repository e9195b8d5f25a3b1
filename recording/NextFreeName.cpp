#include "recording/NextFreeName.h"

#include <QFile>

#include <sys/stat.h>

QString numberedOutputName(const QString& base, int counter)
{
    const int slash = base.lastIndexOf(QLatin1Char('/'));
    const QString folder = base.left(slash + 1);
    QString name = base.mid(slash + 1);
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0)
        name.truncate(dot);
    return folder + name + QString::number(counter) + QStringLiteral(".wav");
}

QString nextFreeOutputName(const QString& base, int& counter,
                           const std::function<bool(const QString&)>& existsAt)
{
    QString candidate;
    do {
        ++counter;
        candidate = numberedOutputName(base, counter);
    } while (existsAt(candidate));
    return candidate;
}

bool pathTaken(const QString& path)
{
    struct stat info;
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}
