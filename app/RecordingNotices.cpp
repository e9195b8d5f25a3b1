/*
 * Sends a desktop notice through DesktopNotifier when a recording is saved or fails, unless the
 * windowInFront hook reports the window in front. The notice also carries the full file name. act
 * receives a file name with the chosen key and either plays the file or opens its folder through
 * the hooks.
 */
#include "app/RecordingNotices.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace
{
const QString PlayKey = QStringLiteral("play");
const QString FolderKey = QStringLiteral("open-folder");
} // namespace

RecordingNotices::RecordingNotices(Hooks hooks, QObject* parent)
    : QObject(parent), hooks_(std::move(hooks))
{
    connect(&notifier_, &DesktopNotifier::actionInvoked, this, &RecordingNotices::act);
}

void RecordingNotices::recordingSaved(const QString& fileName)
{
    tell(QCoreApplication::translate("RecordingNotices", "录音已保存"), fileName, {});
}

void RecordingNotices::recordingFailed(const QString& fileName, const QString& reason)
{
    tell(QCoreApplication::translate("RecordingNotices", "录音失败"), fileName, reason);
}

void RecordingNotices::tell(const QString& summary, const QString& fileName, const QString& detail)
{
    if (hooks_.windowInFront())
        return;
    DesktopNotifier::Notice notice{summary, QFileInfo(fileName).fileName(), {}, fileName};
    if (!detail.isEmpty())
        notice.body += (notice.body.isEmpty() ? QString() : QStringLiteral("\n")) + detail;
    // Without a file name there is nothing to play or open, so no actions are offered.
    if (!fileName.isEmpty())
        notice.actions = {
            {PlayKey, QCoreApplication::translate("RecordingNotices", "播放")},
            {FolderKey, QCoreApplication::translate("RecordingNotices", "打开文件夹")}};
    notifier_.show(notice);
}

void RecordingNotices::act(const QString& key, const QString& fileName)
{
    if (key == PlayKey)
        hooks_.play(fileName);
    else if (key == FolderKey)
        hooks_.openUrl(QUrl::fromLocalFile(QFileInfo(fileName).absolutePath()));
}
