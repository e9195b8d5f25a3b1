#pragma once

#include "platform/WavAppender.h"

#include <QObject>

#include <memory>

class PulseCaptureStream;
class QTimer;

// Captures the default input (see PulseCaptureStream) into a WAV file. Lives on its own
// thread (see DeviceThread):
// every method runs there. Samples go to the file as they arrive and the file's sizes are
// brought up to date every quarter second, so the file is a valid WAV at every moment.
// Pausing corks the stream: the input is not listened to until the resume, and what was
// captured before the pause still reaches the file.
class CaptureWorker : public QObject
{
    Q_OBJECT
public:
    explicit CaptureWorker(std::unique_ptr<WavAppender> file);
    ~CaptureWorker() override;

    QString start(); // starts capturing, or resumes a paused capture; returns why it cannot
    void pause();
    bool isPaused() const { return paused_; }
    bool isCapturing() const { return stream_ != nullptr; }
    void stop();      // takes what has arrived, then stops the stream
    QString save();   // sizes up to date and on disk; returns why that failed
    QString finish(); // stop and save, then closes the file; returns a failure not yet reported

signals:
    // Capture ended on its own; the file holds everything written before it.
    void failed(const QString& reason);

private:
    void takeAvailable();
    void abandon(const QString& reason);
    void releaseStream();

    std::unique_ptr<WavAppender> file_;
    std::unique_ptr<PulseCaptureStream> stream_;
    QTimer* sizeTimer_;
    bool paused_ = false;
    QString failure_;
};
