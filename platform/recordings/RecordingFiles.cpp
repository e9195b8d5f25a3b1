/*
 * Moves recording files off the window thread. rename() and trash() hand a move to run(), which
 * executes it on thread_ and brings its result back to this object's thread. There, an empty error
 * emits the matching signal and any other error emits refused(). Trashed files are kept in
 * trashed_, newest last; undoTrash() takes the last one off before restoring it and puts it back
 * when the restore fails.
 */
#include "platform/recordings/RecordingFiles.h"

#include <QPointer>

RecordingFiles::RecordingFiles(QObject* parent) : QObject(parent), thread_("sonvelle-moves") {}

RecordingFiles::~RecordingFiles() = default;

// work() runs on the thread and returns an error message or nothing; done() runs here after
// it succeeded, refused() is told otherwise.
template <class Work, class Done> void RecordingFiles::run(Work work, Done done)
{
    // The object may be destroyed while the work runs. The QPointer is null then, and the queued
    // callback checks it, so nothing is emitted.
    QPointer<RecordingFiles> self(this);
    thread_.post([self, work = std::move(work), done = std::move(done)]() mutable {
        auto result = work();
        QMetaObject::invokeMethod(
            self.data(),
            [self, result = std::move(result), done = std::move(done)] {
                if (!self)
                    return;
                // Work's result type must carry an error field; an empty one means the move
                // succeeded.
                if (!result.error.isEmpty())
                    emit self->refused(result.error);
                else
                    done(result);
            },
            Qt::QueuedConnection);
    });
}

namespace
{
// One result type for both moves: rename fills to, trash fills trashed.
struct Moved {
    QString error;
    QString to;
    TrashedFile trashed;
};
} // namespace

void RecordingFiles::rename(const QString& path, const QString& newStem)
{
    QString error;
    const QString to = renamedPath(path, newStem, &error);
    if (!error.isEmpty()) {
        emit refused(error);
        return;
    }
    // Renaming to the same path moves nothing and emits nothing.
    if (to == path)
        return;
    run(
        [path, to] {
            return Moved{moveWithoutReplacing(path, to), to, {}};
        },
        [this, path](const Moved& moved) { emit renamed(path, moved.to); });
}

void RecordingFiles::trash(const QString& path)
{
    run(
        [path] {
            Moved moved;
            moved.error = moveToTrash(path, &moved.trashed);
            return moved;
        },
        [this](const Moved& moved) {
            trashed_.append(moved.trashed);
            emit trashed(moved.trashed.original);
            emit undoChanged(true);
        });
}

void RecordingFiles::undoTrash()
{
    if (trashed_.isEmpty())
        return;
    // Taken off before the restore runs, so canUndo() and a second undo see the list without it at
    // once.
    const TrashedFile last = trashed_.takeLast();
    emit undoChanged(canUndo());
    QPointer<RecordingFiles> self(this);
    thread_.post([self, last] {
        const QString error = restoreFromTrash(last);
        QMetaObject::invokeMethod(
            self.data(),
            [self, last, error] {
                if (!self)
                    return;
                if (error.isEmpty()) {
                    emit self->restored(last.original);
                    return;
                }
                self->trashed_.append(last); // still in the trash: undo may be tried again
                emit self->undoChanged(true);
                emit self->refused(error);
            },
            Qt::QueuedConnection);
    });
}
