#pragma once

#include "platform/encoding/EncodeSettings.h"

#include <QString>
#include <QStringList>

// sonvelle-encoder [--format mp3|flac|ogg|opus] [--quality Q] [--output-dir DIR] FILE...
// sonvelle-encoder [--window] [FILE...]
// sonvelle-encoder --help | --version
struct CommandLine {
    enum class Mode { Convert, Window, Help, Version, Error };
    Mode mode = Mode::Window;
    EncodeSettings settings;
    QString outputFolder; // empty: beside each input
    QStringList files;
    QString error; // Mode::Error: what is wrong
};

// arguments without the program's name.
CommandLine parseCommandLine(const QStringList& arguments);
QString helpText(); // in the language of the application object's translator
