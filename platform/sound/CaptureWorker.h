#pragma once

#include "platform/sound/RecordSource.h"
#include "platform/sound/WavAppender.h"

#include <QByteArray>
#include <QObject>

#include <memory>
#include <vector>

class CaptureGate;
class CaptureInput;
class QTimer;

// Captures the chosen source (see CaptureInput) into a WAV file. Lives on its own
// thread (see DeviceThread): every method runs there. Sound goes to the file in batches as it
// arrives, the file's sizes follow each batch, so the file is a valid WAV at every moment, and
// its data goes to the disk every two seconds. Every batch also passes the further sinks
// (a level meter, an encoder) as it is captured.
// Pausing corks the stream: the input is not listened to until the resume, and what was
// captured before the pause still reaches the file.
// A file that reaches the largest size a WAV can have is completed; capture goes on into
// memory (up to a bound) until continueInto hands over the file to go on in.
class CaptureWorker : public QObject
{
    Q_OBJECT
public:
    explicit CaptureWorker(std::unique_ptr<WavAppender> file, RecordSource source = {});
    // Listens to the source in the given format with no file: the sound passes the further
    // sinks only (the level meter before a recording).
    CaptureWorker(const WavLayout& format, RecordSource source);
    // Captures the source in the given format into a file that is no WAV (an encoder's), which
    // has no size limit.
    CaptureWorker(std::unique_ptr<RecordedFile> file, const WavLayout& format, RecordSource source);
    ~CaptureWorker() override;

    QString start(); // starts capturing, or resumes a paused capture; returns why it cannot
    void pause();
    bool isPaused() const { return paused_; }
    bool isCapturing() const { return stream_ != nullptr; }
    void stop();      // takes what has arrived, then stops the stream
    QString save();   // sizes up to date and on disk; returns why that failed
    QString finish(); // stop and save, then closes the file; returns a failure not yet reported

    // The completed file of a recording that filled it and waits for the next one; empty
    // when none waits.
    QString fullFile() const { return fullFile_; }
    // Goes on in fileName (a WAV of the recording's format with room in it), writing what was
    // held meanwhile first. If it cannot, capture ends there and this returns why.
    QString continueInto(const QString& fileName);
    // Completes the file after the last whole block that has arrived, as when it is full: the
    // recording goes on in the next file (see fullFile, fileFull) without losing or repeating
    // a frame. Nothing happens while the file holds no sound yet, no file is open, or the
    // recording is encoded (FLAC, Opus, MP3, Ogg: one file from Record to Stop). Returns
    // why completing it failed; capture then ends.
    QString splitNow();
    // The recording ends after this many frames in all its files (0: no end): what comes
    // after is not written, the stream stops and limitReached is emitted.
    void setFrameLimit(qint64 frames) { frameLimit_ = frames; }
    // Only what the gate keeps is recorded; with splitAtEnd each burst it ends completes the
    // file as splitNow does (a WAV recording only; an encoded one keeps the bursts in one file).
    void setGate(std::shared_ptr<CaptureGate> gate, bool splitAtEnd);

    // A further sink for every block captured from now on. One that fails is let go; the
    // recording goes on.
    void addSink(std::shared_ptr<CaptureSink> sink);

signals:
    // Capture ended on its own; fileName holds everything written before it.
    void failed(const QString& reason, const QString& fileName);
    // The file is full and complete; see fullFile.
    void fileFull();
    // The sound server dropped sound it could not hand over in time: the file has a gap.
    void dropout();
    // The frame limit is reached: everything up to it is in the file.
    void limitReached();

private:
    void takeAvailable(bool rest = false); // rest: also what waits to be mixed
    void takeFromStream(bool rest);
    void passToSinks(const QByteArray& block);
    void syncToDisk();
    QString writeHeld();
    qsizetype takeWithinLimit(qsizetype bytes) const;
    void endAtLimit();
    // Only a recording into WAV files goes on in a next file; an encoder's file is one piece.
    bool splittable() const { return wavFile_; }
    QString completeFullFile();
    QString takeNextFile(const QString& fileName);
    void abandon(const QString& reason);
    void releaseStream();

    std::unique_ptr<RecordedFile> file_;
    WavLayout format_;
    RecordSource source_;
    quint32 dataLimit_;
    QString fullFile_;
    QByteArray held_;  // captured and not yet in a file
    QByteArray block_; // the last block read; its storage goes back to the stream
    std::unique_ptr<CaptureInput> stream_;
    std::vector<std::shared_ptr<CaptureSink>> sinks_;
    QTimer* syncTimer_;
    QTimer* drainTimer_;
    bool paused_ = false;
    bool listenOnly_ = false;
    QString failure_;
    qint64 frameLimit_ = 0;
    qint64 framesWritten_ = 0;
    qint64 bytesWritten_ = 0; // in all the recording's files
    qint64 fileBytes_ = 0;    // in the file open now
    bool wavFile_ = false;    // the recording goes into WAV files, which the next file continues
    bool limitReported_ = false;
    std::shared_ptr<CaptureGate> gate_;
    bool splitAtGateEnd_ = false;
    bool gateEnded_ = false; // a burst ended in what was taken last
};
