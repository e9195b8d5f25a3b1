#pragma once

#include "tests/desktop/standin/StandInOutput.h"

#include <QObject>
#include <QStringList>

// A file manager (org.freedesktop.FileManager1, as the freedesktop.org file manager interface
// documents it) that shows nothing: it reports each call as "showitems uris=URI|URI startup=ID"
// (and likewise showfolders, showitemproperties).
class FileManagerStandIn : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
    using QObject::QObject;

public slots:
    void ShowItems(const QStringList& uris, const QString& startupId)
    {
        tell(QStringLiteral("showitems"), uris, startupId);
    }
    void ShowFolders(const QStringList& uris, const QString& startupId)
    {
        tell(QStringLiteral("showfolders"), uris, startupId);
    }
    void ShowItemProperties(const QStringList& uris, const QString& startupId)
    {
        tell(QStringLiteral("showitemproperties"), uris, startupId);
    }

private:
    static void tell(const QString& what, const QStringList& uris, const QString& startupId)
    {
        report(what + QStringLiteral(" uris=") + uris.join(u'|') + QStringLiteral(" startup=") +
               startupId);
    }
};
