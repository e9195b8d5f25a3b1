#pragma once

#include "platform/base/PostThread.h"
#include "platform/recordings/FileMoves.h"

#include <QList>
#include <QObject>

// Renames and trashes recorded files on a thread of its own and reports each by a signal on
// the window thread; keeps what it trashed, newest last, for undo.
class RecordingFiles : public QObject
{
    Q_OBJECT
public:
    explicit RecordingFiles(QObject* parent = nullptr);
    ~RecordingFiles() override;

    void rename(const QString& path, const QString& newStem);
    void trash(const QString& path);
    // Restores the file trashed last; nothing when none is left.
    void undoTrash();
    bool canUndo() const { return !trashed_.isEmpty(); }

signals:
    void renamed(const QString& from, const QString& to);
    void trashed(const QString& path);
    void restored(const QString& path);
    void undoChanged(bool canUndo);
    // A move refused or failed, with the reason for the user.
    void refused(const QString& message);

private:
    template <class Work, class Done> void run(Work work, Done done);

    QList<TrashedFile> trashed_;
    PostThread thread_;
};
