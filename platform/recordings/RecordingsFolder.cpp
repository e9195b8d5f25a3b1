/*
 * Keeps the list of one folder's recordings current. watcher_ reports changes to the folder and to
 * the growing file, and rescan() gathers them on the single-shot timer soon_. scanNow() then runs
 * scan_ on thread_ with copies of the settings and posts the entries back as listed(). generation_
 * is raised whenever the output file changes, so a scan started for the old folder is dropped when
 * it returns.
 */
#include "platform/recordings/RecordingsFolder.h"
#include "platform/recordings/RecordingScan.h"

#include <QFileInfo>
#include <QPointer>

namespace
{
// A burst of changes (a file written every 50 ms, a hundred files copied in) makes one scan.
constexpr int ScanDelayMs = 200;
} // namespace

RecordingsFolder::RecordingsFolder(QObject* parent)
    : QObject(parent), scan_(std::make_shared<RecordingScan>()), thread_("sonvelle-files")
{
    soon_.setSingleShot(true);
    soon_.setInterval(ScanDelayMs);
    connect(&soon_, &QTimer::timeout, this, &RecordingsFolder::scanNow);
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, &RecordingsFolder::rescan);
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this, [this](const QString& path) {
        // A replaced file drops out of the watcher, so its path is added again while it is still
        // the growing file.
        if (path == growing_ && !watcher_.files().contains(path))
            watcher_.addPath(path); // written anew (replaced): watch the new file
        rescan();
    });
}

RecordingsFolder::~RecordingsFolder() = default;

void RecordingsFolder::setOutputFile(const QString& outputFile)
{
    const QFileInfo info(outputFile);
    const QString folder = info.absolutePath();
    const QString baseName = info.completeBaseName();
    if (folder == folder_ && baseName == baseName_)
        return;
    if (!folder_.isEmpty())
        watcher_.removePath(folder_);
    folder_ = folder;
    baseName_ = baseName;
    // Marks scans already posted for the old folder as stale.
    ++generation_;
    if (!folder_.isEmpty())
        watcher_.addPath(folder_);
    scanNow();
}

void RecordingsFolder::setGrowingFile(const QString& path)
{
    if (path == growing_)
        return;
    if (!growing_.isEmpty())
        watcher_.removePath(growing_);
    growing_ = path;
    if (!growing_.isEmpty())
        watcher_.addPath(growing_);
    rescan();
}

void RecordingsFolder::alsoList(const QString& path)
{
    alsoNamed_.insert(QFileInfo(path).absoluteFilePath());
    rescan();
}

void RecordingsFolder::rescan()
{
    // A running timer is left alone rather than restarted. A file written every 50 ms therefore
    // still gets a scan every 200 ms, instead of none until writing stops.
    if (!soon_.isActive())
        soon_.start();
}

void RecordingsFolder::scanNow()
{
    // Stopped so that changes already waiting on the timer do not cause a second scan.
    soon_.stop();
    if (folder_.isEmpty())
        return;
    if (!watcher_.directories().contains(folder_))
        watcher_.addPath(folder_); // made since, or made anew
    QPointer<RecordingsFolder> self(this);
    // Members are copied into the task, so the thread never reads them. scan_ is captured by
    // shared pointer, so the scanner outlives this object while a scan runs.
    thread_.post([self, scan = scan_, folder = folder_, base = baseName_, also = alsoNamed_,
                  generation = generation_] {
        RecordingEntries entries = scan->scan(folder, base, also);
        QMetaObject::invokeMethod(
            self.data(),
            [self, generation, entries = std::move(entries)] {
                if (self && self->generation_ == generation)
                    emit self->listed(entries);
            },
            Qt::QueuedConnection);
    });
}
