#pragma once

#include "app/RemoteCommand.h"
#include "app/TimedCommand.h"

#include <QString>
#include <QStringList>

// sonvelle [--record | --pause | --stop | --toggle] [Qt options]
// sonvelle --help | --version
struct ProgramArguments {
    enum class Mode { Window, Command, Help, Version, Error };
    Mode mode = Mode::Window;
    RemoteCommand command = RemoteCommand::Record; // Mode::Command
    QString error;                                 // Mode::Error: what is wrong
    TimedOptions timed; // --for with --record or --toggle, --at with --record
};

// arguments without the program's name. The options every Qt program takes (-platform NAME,
// -style NAME, ...) are let through for the application object.
[[nodiscard]] ProgramArguments parseProgramArguments(const QStringList& arguments);
// In the language the application object's translator gives (see Translations::forTerminal).
QString programHelpText();
QString programVersionText(); // "sonvelle 1.3.6"
