#pragma once

#include <QString>

// The directory of the running executable, with its trailing '/'. Files that ship beside the
// program ("Sonvelle.wav", "help.chm", the encoder) are named relative to it.
// Needs a QCoreApplication.
QString programDirectory();
