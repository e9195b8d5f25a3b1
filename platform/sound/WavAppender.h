#pragma once

#include "platform/sound/RecordedFile.h"
#include "platform/sound/WavFile.h"

#include <QByteArray>
#include <QString>

// Appends samples to the data chunk at the end of an existing WAV file and keeps its two
// size fields right. Only whole sample frames reach the file; a partial frame waits for the
// rest of its bytes. After a failed write the file holds every whole frame that was written,
// its sizes say so, and every further call fails with the same reason. As the first sink of a
// capture it takes what fits, and its data goes to the disk with every sync.
class WavAppender : public RecordedFile
{
public:
    // Opens fileName for appending after its data; throws EWavFormatError when the file
    // cannot be opened, is no regular file (a symbolic link is not followed), is not
    // recordable or has anything after its data.
    explicit WavAppender(const QString& fileName);
    ~WavAppender() override; // brings the sizes up to date and closes; reports nothing
    WavAppender(const WavAppender&) = delete;
    WavAppender& operator=(const WavAppender&) = delete;

    const QString& fileName() const override { return fileName_; }
    const WavLayout& layout() const { return layout_; }
    quint32 dataSize() const { return layout_.dataSize; }
    bool failed() const { return !error_.isEmpty(); }
    QString errorString() const override { return error_; }

    // The largest data size a 32-bit WAV holds; a lower limit (at least one frame) can be set.
    void setDataLimit(quint32 bytes);
    quint32 dataLimit() const { return dataLimit_; }
    // How many more bytes append takes before the file is full; whole frames fill it exactly.
    quint32 room() const;
    qint64 roomLeft() const override { return room(); }
    bool isFull() const { return room() == 0; }

    // Whole frames written, the rest kept; fails, writing nothing, past the room left.
    bool append(const char* bytes, qsizetype count);
    bool write(const char* data, qsizetype bytes) override { return append(data, bytes); }
    bool updateSizes(); // writes both size fields; fails once the file is deleted or replaced
    bool endBatch() override { return updateSizes(); }
    bool sync() override; // updateSizes, then the data and sizes to the disk (fdatasync)

private:
    bool fail(const QString& reason);
    bool writeFrames(const char* bytes, qsizetype count);
    bool writeSizes();         // errno tells why it failed
    bool stillInPlace() const; // the name is still the file being written, not a link to it

    QString fileName_;
    WavLayout layout_;
    int fd_ = -1;
    quint32 dataLimit_;
    quint32 sizesOnDisk_ = 0;
    QByteArray partial_;
    QString error_;
};
