/*
 * Scans the file line by line, tracking whether the most recent group header is the wanted group,
 * and returns the value of the first matching key inside it.
 */
#include "tests/install/DesktopEntry.h"

#include <QFile>
#include <QTextStream>

QString desktopEntryValue(const QString& path, const QString& key, const QString& group)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QTextStream in(&file);
    bool inEntry = false;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        // Each header switches inEntry on or off, so a key in a later group with the same name is
        // not taken.
        if (line.startsWith(QLatin1Char('[')))
            inEntry = line == u'[' + group + u']';
        else if (inEntry && line.section(QLatin1Char('='), 0, 0).trimmed() == key)
            return line.section(QLatin1Char('='), 1).trimmed();
    }
    return {};
}
