#include "ui/ExternalPrograms.h"

#include "ui/MakerLinks.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QUrlQuery>

namespace ExternalPrograms
{

namespace
{

#ifdef Q_OS_WIN
constexpr char encoderName[] = "encoder.exe";
#else
constexpr char encoderName[] = "encoder";
#endif

struct SettingsPanel {
    const char* program;
    const char* argument; // nullptr: none
};

constexpr SettingsPanel soundSettingsPanels[] = {
    {"pavucontrol", nullptr},
    {"gnome-control-center", "sound"},
    {"systemsettings", "kcm_pulseaudio"},
};

void startDetached(const Command& command)
{
    QProcess::startDetached(command.program, command.arguments);
}

} // namespace

QUrl helpFileUrl(const QString& programDirectory)
{
    return QUrl::fromLocalFile(programDirectory + QStringLiteral("help.chm"));
}

QString encoderPath(const QString& programDirectory)
{
    return programDirectory + QLatin1String(encoderName);
}

QUrl supportMailUrl()
{
    QUrl url(QStringLiteral("mailto:") + QLatin1String(makerSupportMail));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("subject"), QStringLiteral("\"Sonvelle Questions\""));
    url.setQuery(query);
    return url;
}

std::optional<Command> soundSettingsCommand()
{
    for (const SettingsPanel& panel : soundSettingsPanels) {
        const QString path = QStandardPaths::findExecutable(QLatin1String(panel.program));
        if (path.isEmpty())
            continue;
        Command command{path, {}};
        if (panel.argument)
            command.arguments << QLatin1String(panel.argument);
        return command;
    }
    return std::nullopt;
}

void Help2Click(const QString& programDirectory)
{
    QDesktopServices::openUrl(helpFileUrl(programDirectory));
}

void WavMp31Click(const QString& programDirectory)
{
    startDetached({encoderPath(programDirectory), {}});
}

void AudioProperty1Click()
{
    if (const std::optional<Command> command = soundSettingsCommand())
        startDetached(*command);
}

void Website1Click()
{
    QDesktopServices::openUrl(QUrl(QLatin1String(makerWebSite)));
}

void Support1Click()
{
    QDesktopServices::openUrl(supportMailUrl());
}

} // namespace ExternalPrograms
