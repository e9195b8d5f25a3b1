#include "ui/ProgramIcon.h"

#include <QDir>
#include <QDirIterator>

QIcon programIcon()
{
    // The same pictures the desktop gets from the install, one folder per size.
    QIcon icon;
    QDirIterator sizes(QStringLiteral(":/icons/hicolor"), QDir::Dirs | QDir::NoDotAndDotDot);
    while (sizes.hasNext())
        icon.addFile(sizes.next() + QStringLiteral("/apps/com.ardentix.Sonvelle.png"));
    return icon;
}
