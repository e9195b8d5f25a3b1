/*
 * Finds and starts what the window opens outside itself: the help pages, an encoder for
 * recordings, a sound settings panel, the maker's web site and a support mail. Each lookup returns
 * an optional URL or Command, empty when nothing is found, and each click handler acts only when
 * one came back, so a missing program or page does nothing at all. The programDirectory argument
 * is joined to names by plain concatenation, so it has to end with a separator.
 */
#include "ui/ExternalPrograms.h"

#include "ui/MakerLinks.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QStandardPaths>
#include <QUrlQuery>

namespace ExternalPrograms
{

namespace
{

#ifdef Q_OS_WIN
constexpr char encoderName[] = "encoder.exe";
constexpr char companionEncoderName[] = "sonvelle-encoder.exe";
#else
constexpr char encoderName[] = "encoder";
constexpr char companionEncoderName[] = "sonvelle-encoder";
#endif

// A panel program and the one argument, if any, that it is started with.
struct SettingsPanel {
    const char* program;
    const char* argument; // nullptr: none
};

// Tried in this order, and the first one found on PATH is used, so pavucontrol wins over the
// desktop panels when several are installed.
constexpr SettingsPanel soundSettingsPanels[] = {
    {"pavucontrol", nullptr},
    {"gnome-control-center", "sound"},
    {"systemsettings", "kcm_pulseaudio"},
};

bool isProgram(const QString& path)
{
    const QFileInfo info(path);
    // Both checks matter: a folder can carry the execute bit too.
    return info.isFile() && info.isExecutable();
}

// Looks beside the given program directory, then beside the running executable, then on PATH, and
// returns an empty string when none of them has it.
QString companionEncoderPath(const QString& programDirectory)
{
    const QString name = QLatin1String(companionEncoderName);
    for (const QString& folder :
         {programDirectory, QCoreApplication::applicationDirPath() + u'/'}) {
        if (isProgram(folder + name))
            return folder + name;
    }
    return QStandardPaths::findExecutable(name);
}

// helpLanguage relies on this order: index 0 is for Chinese locales and index 1 is for all others.
constexpr const char* helpLanguages[] = {"zh_CN", "en"};

// The help pages' names under a data folder, the given language's first.
QStringList helpPageNames(const QString& language)
{
    // For example, "en" gives en then zh_CN, and "fr" gives fr, zh_CN, en, so both shipped
    // languages are always tried last.
    QStringList languages{language};
    for (const char* other : helpLanguages)
        if (!languages.contains(QLatin1String(other)))
            languages << QLatin1String(other);
    QStringList names;
    for (const QString& each : languages)
        names << QStringLiteral("sonvelle/help/") + each + QStringLiteral("/index.html");
    return names;
}

// Detached, so the started program outlives the window and does not block it.
void startDetached(const Command& command)
{
    QProcess::startDetached(command.program, command.arguments);
}

} // namespace

QUrl helpFileUrl(const QString& programDirectory)
{
    return QUrl::fromLocalFile(programDirectory + QStringLiteral("help.chm"));
}

QString helpLanguage(const QLocale& locale)
{
    return QLatin1String(locale.language() == QLocale::Chinese ? helpLanguages[0]
                                                               : helpLanguages[1]);
}

// Tries help.chm in the program directory first, then ../share/ next to it for each language in
// turn, and then the system's generic data folders. cleanPath drops the "../" from the returned
// URL.
std::optional<QUrl> helpUrl(const QString& programDirectory, const QString& language)
{
    const QUrl helpFile = helpFileUrl(programDirectory);
    if (QFileInfo(helpFile.toLocalFile()).isFile())
        return helpFile;
    const QStringList pages = helpPageNames(language);
    const QString installation = programDirectory + QStringLiteral("../share/");
    for (const QString& page : pages)
        if (QFileInfo(installation + page).isFile())
            return QUrl::fromLocalFile(QDir::cleanPath(installation + page));
    for (const QString& page : pages) {
        const QString found = QStandardPaths::locate(QStandardPaths::GenericDataLocation, page);
        if (!found.isEmpty())
            return QUrl::fromLocalFile(found);
    }
    return std::nullopt;
}

QString encoderPath(const QString& programDirectory)
{
    return programDirectory + QLatin1String(encoderName);
}

std::optional<Command> encoderCommand(const QString& programDirectory,
                                      const QStringList& recordings)
{
    // An encoder in the program directory takes precedence and gets no arguments. Only the
    // companion is handed the recordings.
    const QString own = encoderPath(programDirectory);
    if (isProgram(own))
        return Command{own, {}};
    const QString companion = companionEncoderPath(programDirectory);
    if (companion.isEmpty())
        return std::nullopt;
    // "--" keeps a recording whose name starts with '-' a file.
    return Command{companion,
                   QStringList{QStringLiteral("--window"), QStringLiteral("--")} << recordings};
}

QUrl supportMailUrl()
{
    QUrl url(QStringLiteral("mailto:") + QLatin1String(makerSupportMail));
    QUrlQuery query;
    // The quotes are part of the subject text itself.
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

void Help2Click(const QString& programDirectory, const QString& language)
{
    // Opens nothing when no help page is found.
    if (const std::optional<QUrl> url = helpUrl(programDirectory, language))
        QDesktopServices::openUrl(*url);
}

void WavMp31Click(const QString& programDirectory, const QStringList& recordings)
{
    if (const std::optional<Command> command = encoderCommand(programDirectory, recordings))
        startDetached(*command);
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
