#pragma once

#include <QObject>
#include <QString>

#include <functional>

class FileManagerItems;
class QMenu;
class QWidget;
class RecordingFiles;

// What can be done to one recorded file, from the recordings window and from the main
// window's list alike: play it in the recorder, show it in the file manager, rename it, move
// it to the trash (and back), copy its path. The file being recorded is neither renamed nor
// trashed.
class RecordingCommands : public QObject
{
    Q_OBJECT
public:
    RecordingCommands(RecordingFiles& files, FileManagerItems& fileManager,
                      std::function<void(const QString& path)> play, QObject* parent = nullptr);

    RecordingFiles& files() { return files_; }

    void setRecordingFile(const QString& path);
    QString recordingFile() const { return recording_; }
    bool beingRecorded(const QString& path) const;

    void play(const QString& path);
    void showInFolder(const QString& path);
    // Refused (with a message) for the file being recorded.
    void rename(const QString& path, const QString& newStem);
    void trash(const QString& path);
    void copyPath(const QString& path);

    // The context menu for a file; startRename begins the list's own way of renaming.
    QMenu* menuFor(QWidget* parent, const QString& path, const std::function<void()>& startRename);

signals:
    void recordingFileChanged(const QString& path);
    // A command refused or failed, with the reason for the user.
    void refused(const QString& message);

private:
    RecordingFiles& files_;
    FileManagerItems& fileManager_;
    std::function<void(const QString&)> play_;
    QString recording_;
};
