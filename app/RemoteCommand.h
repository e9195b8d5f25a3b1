#pragma once

#include <QString>
#include <QStringList>

#include <optional>

enum class HotKeyAction;

// A command another program sends the running recorder (sonvelle --record ...).
enum class RemoteCommand { Record, Pause, Stop, Toggle, Split };

// Its action name on the session bus ("record", "pause", "stop", "toggle"), and back.
QString remoteCommandName(RemoteCommand command);
std::optional<RemoteCommand> remoteCommandFromName(const QString& name);
QStringList remoteCommandNames();

// A command that finds no recorder running starts one that runs it (Record, Toggle).
bool remoteCommandStartsRecorder(RemoteCommand command);

// The hot key the command runs as: Toggle records when the recorder is idle, stops otherwise.
// Split has no hot key: the window runs it itself.
HotKeyAction hotKeyActionFor(RemoteCommand command, bool idle);
