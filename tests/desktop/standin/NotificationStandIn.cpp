/*
 * Answers Notify by numbering notices from 1 and reporting each as one line, with the body's
 * newlines written as "\n", and returns the id that ActionInvoked later names.
 */
#include "tests/desktop/standin/NotificationStandIn.h"
#include "tests/desktop/standin/StandInOutput.h"

uint NotificationStandIn::Notify(const QString&, uint, const QString&, const QString& summary,
                                 const QString& body, const QStringList& actions,
                                 const QVariantMap&, int)
{
    // replacesId is ignored, so every call gets a new id.
    ++lastId_;
    report(
        QStringLiteral("notify id=%1 summary=%2 body=%3 actions=%4")
            .arg(lastId_)
            .arg(summary, QString(body).replace(u'\n', QStringLiteral("\\n")), actions.join(u'|')));
    return lastId_;
}
