/*
 * Each getter opens the settings file afresh and looks up one value under the current user's
 * Sonvelle key. It returns the given default when the file or the value is missing, or when the
 * value holds another variant alternative. Each setter hands one value to writeRegistryValue.
 * readValue's template type picks the alternative that counts as a match, so integer reads accept
 * only a stored quint32 and string reads only a QString.
 */
#include "settings/OPerateRegistry.h"

#include "platform/settingsfile/RegistryFile.h"

#include <QDir>

namespace
{

const QString currentUserKey = QStringLiteral("HKEY_CURRENT_USER\\") + SonvelleKey;

template <typename T> T readValue(const QString& valueName, T readDefault)
{
    const std::optional<RegistryDocument> store = openRegistryFile(registryFileName());
    if (!store)
        return readDefault;
    const RegistryData* data = store->find(currentUserKey, valueName);
    if (!data)
        return readDefault;
    const T* value = std::get_if<T>(data);
    // For example, a dword stored under FilePath reads as the empty default.
    return value ? *value : readDefault;
}

int readInteger(const QString& valueName)
{
    return int(readValue<quint32>(valueName, 0));
}

void writeValue(const QString& valueName, const RegistryData& data)
{
    writeRegistryValue(registryFileName(), currentUserKey, valueName, data);
}

} // namespace

QString registryFileName()
{
    QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative path such as "conf" is ignored in favour of home/.config.
    if (configHome.isEmpty() || QDir::isRelativePath(configHome))
        configHome = QDir::homePath() + QStringLiteral("/.config");
    return configHome + QStringLiteral("/Ardentix/Sonvelle.reg");
}

int GetSkinStyle()
{
    return readInteger(QStringLiteral("SkinStyle"));
}

void SetSkinStyle(int style)
{
    // Ints are written as quint32 so they come back as the dword alternative that readInteger
    // looks for.
    writeValue(QStringLiteral("SkinStyle"), quint32(style));
}

int GetQuality()
{
    return readInteger(QStringLiteral("Quality"));
}

void SetQuality(int quality)
{
    writeValue(QStringLiteral("Quality"), quint32(quality));
}

QString GetFilePath()
{
    return readValue<QString>(QStringLiteral("FilePath"), QString());
}

void SetFilePath(const QString& path)
{
    writeValue(QStringLiteral("FilePath"), path);
}

QString GetRecordSource()
{
    return readValue<QString>(QStringLiteral("RecordSource"), QString());
}

void SetRecordSource(const QString& source)
{
    writeValue(QStringLiteral("RecordSource"), source);
}

QString GetRecordFormat()
{
    return readValue<QString>(QStringLiteral("RecordFormat"), QString());
}

void SetRecordFormat(const QString& format)
{
    writeValue(QStringLiteral("RecordFormat"), format);
}

int GetLevelMonitor()
{
    return readInteger(QStringLiteral("LevelMonitor"));
}

void SetLevelMonitor(int on)
{
    writeValue(QStringLiteral("LevelMonitor"), quint32(on));
}

QString GetLanguage()
{
    return readValue<QString>(QStringLiteral("Language"), QString());
}

void SetLanguage(const QString& language)
{
    writeValue(QStringLiteral("Language"), language);
}
