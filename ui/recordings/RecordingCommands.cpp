/*
 * Carries out the actions on one recording. Renaming and trashing go to RecordingFiles, showing
 * the file to FileManagerItems, and playing to the injected callback. It remembers the file being
 * recorded as an absolute path and refuses rename and trash for that file, with a message on
 * refused. RecordingFiles' own refusals are forwarded on the same signal. menuFor builds a context
 * menu on top of these same methods.
 */
#include "ui/recordings/RecordingCommands.h"
#include "platform/desktop/FileManagerItems.h"
#include "platform/recordings/RecordingFiles.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeySequence>
#include <QMenu>

RecordingCommands::RecordingCommands(RecordingFiles& files, FileManagerItems& fileManager,
                                     std::function<void(const QString&)> play, QObject* parent)
    : QObject(parent), files_(files), fileManager_(fileManager), play_(std::move(play))
{
    // A signal-to-signal connection, so refusals from RecordingFiles also reach listeners of this
    // object.
    connect(&files_, &RecordingFiles::refused, this, &RecordingCommands::refused);
}

void RecordingCommands::setRecordingFile(const QString& path)
{
    // Stored absolute so that beingRecorded matches relative spellings of the same file. An empty
    // path means nothing is being recorded and stays empty.
    const QString absolute = path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
    if (absolute == recording_)
        return;
    recording_ = absolute;
    emit recordingFileChanged(recording_);
}

bool RecordingCommands::beingRecorded(const QString& path) const
{
    return !recording_.isEmpty() && QFileInfo(path).absoluteFilePath() == recording_;
}

void RecordingCommands::play(const QString& path)
{
    play_(path);
}

void RecordingCommands::showInFolder(const QString& path)
{
    fileManager_.showItem(path);
}

void RecordingCommands::rename(const QString& path, const QString& newStem)
{
    if (beingRecorded(path))
        emit refused(tr("“%1”正在录音，录完后才能改名。").arg(QFileInfo(path).fileName()));
    else
        files_.rename(path, newStem);
}

void RecordingCommands::trash(const QString& path)
{
    if (beingRecorded(path))
        emit refused(tr("“%1”正在录音，录完后才能移到回收站。").arg(QFileInfo(path).fileName()));
    else
        files_.trash(path);
}

void RecordingCommands::copyPath(const QString& path)
{
    QGuiApplication::clipboard()->setText(path);
}

QMenu* RecordingCommands::menuFor(QWidget* parent, const QString& path,
                                  const std::function<void()>& startRename)
{
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("RecordingMenu"));
    // The menu deletes itself once closed, so the caller does not free it.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Read once, so the enabled states reflect the recording file at the moment the menu is built.
    const bool recording = beingRecorded(path);
    struct Item {
        const char* name;
        QString text;
        QKeySequence keys;
        std::function<void()> run;
        bool enabled;
    };
    const Item items[] = {
        {"PlayRecording", tr("播放"), QKeySequence(Qt::Key_Return), [this, path] { play(path); },
         true},
        {"ShowRecordingInFolder",
         tr("打开所在文件夹"),
         {},
         [this, path] { showInFolder(path); },
         true},
        {"RenameRecording", tr("重命名"), QKeySequence(Qt::Key_F2), startRename, !recording},
        {"TrashRecording", tr("移到回收站"), QKeySequence(QKeySequence::Delete),
         [this, path] { trash(path); }, !recording},
        {"CopyRecordingPath", tr("复制路径"), {}, [this, path] { copyPath(path); }, true},
    };
    for (const Item& item : items) {
        // Each action is connected with this as its context, so its call is dropped once the
        // commands object is destroyed.
        QAction* action = menu->addAction(item.text, this, item.run);
        action->setObjectName(QLatin1String(item.name));
        action->setShortcut(item.keys);
        action->setShortcutVisibleInContextMenu(true);
        action->setEnabled(item.enabled);
    }
    return menu;
}
