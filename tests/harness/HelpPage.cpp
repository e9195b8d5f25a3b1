/*
 * Checks a help page as text: each section id needs an h2 with that id whose text holds a
 * non-space character before any tag, and each src or href value is resolved against the page's
 * folder and must be an existing file.
 */
#include "tests/harness/HelpPage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

QStringList helpSectionIds()
{
    return {QStringLiteral("program"),  QStringLiteral("recording"), QStringLiteral("pause-stop"),
            QStringLiteral("hotkeys"),  QStringLiteral("quality"),   QStringLiteral("files"),
            QStringLiteral("skins"),    QStringLiteral("volume"),    QStringLiteral("encoder"),
            QStringLiteral("settings"), QStringLiteral("problems")};
}

QStringList helpPageFaults(const QString& pagePath)
{
    QFile file(pagePath);
    // An unreadable page gives a single fault carrying the file error.
    if (!file.open(QIODevice::ReadOnly))
        return {pagePath + QStringLiteral(": ") + file.errorString()};
    const QString html = QString::fromUtf8(file.readAll());
    QStringList faults;
    for (const QString& id : helpSectionIds()) {
        const QRegularExpression heading(QStringLiteral("<h2 id=\"%1\">[^<]*\\S").arg(id));
        if (!heading.match(html).hasMatch())
            faults << QStringLiteral("no heading of section ") + id;
    }
    // Links within the page and to the web are not files.
    static const QRegularExpression reference(QStringLiteral(R"((?:src|href)="([^"#:]+))"));
    const QDir folder = QFileInfo(pagePath).dir();
    // A fragment is cut off, so other.html#x is checked as other.html; a link starting with #
    // gives no match.
    for (const QRegularExpressionMatch& match : reference.globalMatch(html)) {
        const QString target = folder.filePath(match.captured(1));
        if (!QFileInfo(target).isFile())
            faults << QStringLiteral("refers to a missing file ") + match.captured(1);
    }
    return faults;
}
