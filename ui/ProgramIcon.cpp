#include "ui/ProgramIcon.h"

#include <QDir>
#include <QDirIterator>
#include <QImageReader>
#include <QPixmap>

QIcon programIcon()
{
    // The same pictures the desktop gets from the install, one folder per size.
    QIcon icon;
    QDirIterator sizes(QStringLiteral(":/icons/hicolor"), QDir::Dirs | QDir::NoDotAndDotDot);
    while (sizes.hasNext()) {
        // Read as the PNGs they are: left to guess, Qt loads every image format plugin it has
        // (JPEG, GIF, ICO and their libraries) to ask each whether it reads them.
        QImageReader reader(sizes.next() + QStringLiteral("/apps/com.ardentix.Sonvelle.png"),
                            QByteArrayLiteral("png"));
        reader.setAutoDetectImageFormat(false);
        if (const QImage picture = reader.read(); !picture.isNull())
            icon.addPixmap(QPixmap::fromImage(picture));
    }
    return icon;
}
