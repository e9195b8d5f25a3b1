/*
 * Maps each remote command to the name it travels under on the session bus and back, through one
 * shared table, and picks the hot key action that carries a command out. Name lookups scan the
 * table in order. hotKeyActionFor returns a fixed action for Record, Pause and Stop, and sends
 * Toggle and Split to Record when the recorder is idle and to Stop otherwise.
 */
#include "app/RemoteCommand.h"
#include "platform/hotkeys/GlobalHotKeys.h"

namespace
{
struct Named {
    RemoteCommand command;
    const char* name;
};
// The order of this table is the order remoteCommandNames returns. A command missing from it gets
// an empty name, and an unknown name gets nullopt.
constexpr Named Names[] = {
    {RemoteCommand::Record, "record"},
    {RemoteCommand::Pause, "pause"},
    {RemoteCommand::Stop, "stop"},
    {RemoteCommand::Toggle, "toggle"},
    {RemoteCommand::Split, "split"},
};
} // namespace

QString remoteCommandName(RemoteCommand command)
{
    for (const Named& named : Names)
        if (named.command == command)
            return QLatin1String(named.name);
    return {};
}

std::optional<RemoteCommand> remoteCommandFromName(const QString& name)
{
    for (const Named& named : Names)
        if (name == QLatin1String(named.name))
            return named.command;
    return std::nullopt;
}

QStringList remoteCommandNames()
{
    QStringList names;
    for (const Named& named : Names)
        names << QLatin1String(named.name);
    return names;
}

bool remoteCommandStartsRecorder(RemoteCommand command)
{
    return command == RemoteCommand::Record || command == RemoteCommand::Toggle;
}

HotKeyAction hotKeyActionFor(RemoteCommand command, bool idle)
{
    switch (command) {
    case RemoteCommand::Record:
        return HotKeyAction::Record;
    case RemoteCommand::Pause:
        return HotKeyAction::Pause;
    case RemoteCommand::Stop:
        return HotKeyAction::Stop;
    case RemoteCommand::Toggle:
    case RemoteCommand::Split:
        break;
    }
    // Toggle and Split both fall through to here, so with idle false either one gives Stop.
    return idle ? HotKeyAction::Record : HotKeyAction::Stop;
}
