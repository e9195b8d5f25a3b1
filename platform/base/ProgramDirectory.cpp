/*
 * Appends '/' to the executable's directory, so file names concatenate directly.
 */
#include "platform/base/ProgramDirectory.h"

#include <QCoreApplication>

QString programDirectory()
{
    return QCoreApplication::applicationDirPath() + u'/';
}
