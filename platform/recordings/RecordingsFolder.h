#pragma once

#include "platform/base/PostThread.h"
#include "platform/recordings/RecordingEntry.h"

#include <QFileSystemWatcher>
#include <QObject>
#include <QSet>
#include <QTimer>

#include <memory>

class RecordingScan;

// The recordings in one folder, followed as files appear, grow and go. The folder is watched
// (inotify through QFileSystemWatcher), and so is the file being recorded, which grows
// without the folder changing; each change is answered, a little later and once for a burst
// of changes, by a scan on a thread of its own (the headers are read there) whose result
// comes back by listed().
class RecordingsFolder : public QObject
{
    Q_OBJECT
public:
    explicit RecordingsFolder(QObject* parent = nullptr);
    ~RecordingsFolder() override;

    // Where recordings go: their folder and the base name they start with ("Sonvelle" for
    // ".../Sonvelle.wav"). Scans at once.
    void setOutputFile(const QString& outputFile);
    QString folder() const { return folder_; }
    // The file being recorded (empty when none): watched for growth.
    void setGrowingFile(const QString& path);
    // A file of the folder to list whatever its name (one renamed from the list).
    void alsoList(const QString& path);
    // Scans soon (a burst of calls makes one scan).
    void rescan();

signals:
    void listed(const RecordingEntries& entries);

private:
    void scanNow();

    QString folder_;
    QString baseName_;
    QString growing_;
    QSet<QString> alsoNamed_;
    QFileSystemWatcher watcher_;
    QTimer soon_;
    std::shared_ptr<RecordingScan> scan_; // used on the thread alone
    quint64 generation_ = 0;              // a scan of an earlier folder is not listed
    PostThread thread_;                   // last: ends before what its work uses
};
