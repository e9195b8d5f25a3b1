#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

// Commands that hand work to other programs. None of them waits for the program it starts or
// looks at how it went; a missing file or program gives no message from the recorder.
namespace ExternalPrograms
{

struct Command {
    QString program; // full path
    QStringList arguments;
};

QUrl helpFileUrl(const QString& programDirectory);
QString encoderPath(const QString& programDirectory);
// The command behind Wav->Mp3: a user's own "encoder" beside the program, without arguments,
// when there is one; otherwise the companion "sonvelle-encoder" (from the program directory,
// the running executable's directory or PATH, in that order) opening its window with the
// recordings listed. Nothing when neither is installed.
std::optional<Command> encoderCommand(const QString& programDirectory,
                                      const QStringList& recordings);
QUrl supportMailUrl();
// The first installed of the desktops' sound settings panels, nothing when none is.
std::optional<Command> soundSettingsCommand();

// Opens "help.chm" beside the program with the desktop's opener.
void Help2Click(const QString& programDirectory);
// Starts encoderCommand's program, without a shell.
void WavMp31Click(const QString& programDirectory, const QStringList& recordings);
// Starts the desktop's sound settings.
void AudioProperty1Click();
// Opens the maker's web site.
void Website1Click();
// Opens a support mail to the maker.
void Support1Click();

} // namespace ExternalPrograms
