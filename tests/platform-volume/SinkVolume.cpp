/*
 * Reads and sets a sink's raw per-channel volumes through PulseServer::pactl, taking the numbers
 * from the first line of get-sink-volume's output.
 */
#include "SinkVolume.h"

#include <QRegularExpression>

QList<quint32> sinkVolume(const PulseServer& server, const QString& sink)
{
    // "Volume: front-left: 65536 / 100% / 0.00 dB,   front-right: 4708 /   7% / -68.62 dB"
    static const QRegularExpression channel(QStringLiteral("[\\w-]+: (\\d+) /"));
    QList<quint32> volumes;
    // An unreadable sink leaves no matches, so the list comes back empty.
    const QString text = server.pactl({QStringLiteral("get-sink-volume"), sink});
    for (auto match = channel.globalMatch(text.section(u'\n', 0, 0)); match.hasNext();)
        volumes << match.next().captured(1).toUInt();
    return volumes;
}

bool setSinkVolume(const PulseServer& server, const QList<quint32>& volumes, const QString& sink)
{
    QStringList arguments{QStringLiteral("set-sink-volume"), sink};
    for (quint32 volume : volumes)
        arguments << QString::number(volume);
    // Success is judged only by pactl returning a non-null string.
    return !server.pactl(arguments).isNull();
}
