#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

class QLocale;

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
// The language of the help pages for a locale: "zh_CN" for Chinese, "en" for any other.
QString helpLanguage(const QLocale& locale);
// The help to open: "help.chm" beside the program when it is there; else the help page of the
// installation the program belongs to (share/sonvelle/help/<language>/index.html beside its
// bin/), then the one in the desktop's data folders. Each place offers the page in the given
// language first, then in the other. Nothing when there is no help at all.
std::optional<QUrl> helpUrl(const QString& programDirectory, const QString& language);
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

// Opens the help (helpUrl, in the window's language: "zh_CN" or "en") with the desktop's
// opener; does nothing when there is none.
void Help2Click(const QString& programDirectory, const QString& language);
// Starts encoderCommand's program, without a shell.
void WavMp31Click(const QString& programDirectory, const QStringList& recordings);
// Starts the desktop's sound settings.
void AudioProperty1Click();
// Opens the maker's web site.
void Website1Click();
// Opens a support mail to the maker.
void Support1Click();

} // namespace ExternalPrograms
