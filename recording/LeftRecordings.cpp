/*
 * Builds a pattern from the base's stem, one or more digits and an encoded format's extension. It
 * calls repairRecording on each matching file in the base's folder and counts the Repaired
 * outcomes.
 */
#include "recording/LeftRecordings.h"

#include "platform/encoding/CrashRepair.h"
#include "recording/RecordFormat.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

int repairLeftRecordings(const QString& base)
{
    const QFileInfo info(base);
    // A name with nothing before its first dot has an empty complete base name, so the whole file
    // name is used.
    const QString stem =
        info.completeBaseName().isEmpty() ? info.fileName() : info.completeBaseName();
    if (stem.isEmpty())
        return 0;
    QStringList patterns;
    for (const RecordFormat& format : recordFormats())
        if (format.encoded)
            patterns << QRegularExpression::escape(recordFormatExtension(format));
    // With base talk.wav, talk3 plus an encoded extension matches. talk plus that extension does
    // not, because [0-9]+ needs a digit.
    const QRegularExpression numbered(
        QStringLiteral("^%1[0-9]+(%2)$")
            .arg(QRegularExpression::escape(stem), patterns.join(QLatin1Char('|'))));
    int repaired = 0;
    const QDir folder = info.dir();
    // Symbolic links are not listed, so a link is never repaired.
    for (const QString& name : folder.entryList(QDir::Files | QDir::NoSymLinks)) {
        if (numbered.match(name).hasMatch() &&
            repairRecording(folder.filePath(name)) == RepairOutcome::Repaired)
            ++repaired;
    }
    return repaired;
}
