#include "recording/NextFreeName.h"
#include "recording/RecordFormat.h"
#include "recording/WavHeader.h"

#include <QFile>

#include <algorithm>

#include <sys/stat.h>

QString numberedOutputName(const QString& base, int counter, const QString& extension)
{
    const int slash = base.lastIndexOf(QLatin1Char('/'));
    const QString folder = base.left(slash + 1);
    QString name = base.mid(slash + 1);
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0)
        name.truncate(dot);
    return folder + name + QString::number(counter) + extension;
}

bool pathTaken(const QString& path)
{
    // A name that cannot be looked at (no access, say) counts as free: creating it then
    // fails with the system's reason instead of the numbering running on for ever.
    struct stat entry {
    };
    return ::lstat(QFile::encodeName(path).constData(), &entry) == 0;
}

QString nextFreeOutputName(const QString& base, int& counter,
                           const std::function<bool(const QString&)>& existsAt,
                           const QString& extension)
{
    const QStringList extensions = recordFormatExtensions();
    const auto taken = [&] {
        return std::any_of(extensions.cbegin(), extensions.cend(), [&](const QString& e) {
            return existsAt(numberedOutputName(base, counter, e));
        });
    };
    do {
        ++counter;
    } while (taken());
    return numberedOutputName(base, counter, extension);
}

QString createNextFreeOutput(const QString& base, int& counter,
                             const std::function<void(const QString&)>& create,
                             const QString& extension)
{
    for (;;) {
        const QString name = nextFreeOutputName(base, counter, pathTaken, extension);
        try {
            create(name);
            return name;
        } catch (const EFileTaken&) {
            // Taken between the look and the create: on to the next number.
        }
    }
}
