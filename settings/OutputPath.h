#pragma once

#include <QString>

// The file recordings go to when nothing else was chosen: "Sonvelle.wav" in the program
// directory. An installed copy usually may not write there, and then no recording could ever
// be saved; in that case the file is "Sonvelle.wav" in the user's music folder (XDG_MUSIC_DIR
// from the environment or the desktop's user folders), or in the home folder when there is none.
QString defaultOutputFile(const QString& programDirectory);

// The output file the window starts with: the stored FilePath when it is not empty, else the
// default output file.
QString startupOutputPath(const QString& programDirectory);
