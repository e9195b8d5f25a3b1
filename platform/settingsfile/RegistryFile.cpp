#include "platform/settingsfile/RegistryFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace
{

// Far above what the recorder's three values take; a larger file is not a settings file.
constexpr qint64 maximumFileSize = 1 << 20;

bool mayReadAndWrite(const QFileInfo& file)
{
    return file.isFile() && file.isReadable() && file.isWritable() &&
           QFileInfo(file.absolutePath()).isWritable();
}

std::optional<RegistryDocument> readDocument(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly) || file.size() > maximumFileSize)
        return std::nullopt;
    return parseRegistryText(file.read(maximumFileSize + 1));
}

// Copies the file to its name with ".bak" appended, replacing that file in one step.
[[nodiscard]] bool keepCopy(const QString& fileName)
{
    QFile from(fileName);
    QSaveFile copy(fileName + QStringLiteral(".bak"));
    if (!from.open(QIODevice::ReadOnly) || !copy.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    while (!from.atEnd()) {
        const QByteArray block = from.read(1 << 16);
        if (block.isEmpty() || copy.write(block) != block.size())
            return false;
    }
    return copy.commit();
}

[[noreturn]] void refuse(const QString& valueName)
{
    throw ERegistryException(
        QStringLiteral("Failed to set data for '%1'").arg(valueName).toStdString());
}

} // namespace

std::optional<RegistryDocument> openRegistryFile(const QString& fileName)
{
    if (!mayReadAndWrite(QFileInfo(fileName)))
        return std::nullopt;
    return readDocument(fileName);
}

void writeRegistryValue(const QString& fileName, const QString& keyPath, const QString& valueName,
                        const RegistryData& data)
{
    const QFileInfo info(fileName);
    if (!QDir().mkpath(info.absolutePath()))
        refuse(valueName);
    RegistryDocument document;
    if (info.exists()) {
        if (!mayReadAndWrite(info))
            refuse(valueName);
        if (std::optional<RegistryDocument> old = readDocument(fileName))
            document = std::move(*old);
        else if (info.size() > 0 && !keepCopy(fileName))
            refuse(valueName);
    }
    document.set(keyPath, valueName, data);

    const QByteArray text = serializeRegistryText(document);
    // Unbuffered, so that a short write (a full disk) shows in write()'s result: a buffered
    // QSaveFile can commit the part that fit as if it were the whole.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) ||
        file.write(text) != text.size() || !file.commit())
        refuse(valueName);
}
