#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

// What the recorder's settings file holds for the given value lines, as a person or the
// program would write it.
inline QByteArray sonvelleSettings(const QByteArray& valueLines)
{
    return "Windows Registry Editor Version 5.00\n\n"
           "[HKEY_CURRENT_USER\\software\\Ardentix\\Sonvelle]\n" +
           valueLines + "\n";
}

// Writes that file where the program looks for it with the given home folder (and
// XDG_CONFIG_HOME unset or home/.config).
inline bool writeSettingsFile(const QString& home, const QByteArray& valueLines)
{
    const QString folder = home + QStringLiteral("/.config/Ardentix");
    QFile file(folder + QStringLiteral("/Sonvelle.reg"));
    return QDir().mkpath(folder) && file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(sonvelleSettings(valueLines)) > 0;
}
