#pragma once

#include "encoder/FileConversion.h"
#include "platform/encoding/EncodeSettings.h"

#include <QObject>
#include <QStringList>
#include <QThreadPool>

#include <atomic>

// Converts a list of files on worker threads, as many at once as there are cores. Its
// signals arrive on the thread the batch lives on, each file's own progress included.
class ConversionBatch : public QObject
{
    Q_OBJECT
public:
    // outputFolder empty: each output beside its input.
    ConversionBatch(EncodeSettings settings, QString outputFolder, QObject* parent = nullptr);
    ~ConversionBatch() override; // cancels and waits for the workers

    void start(const QStringList& inputs);
    // Stops every conversion at its next block; none leaves a file. finished still follows.
    void cancel();
    bool running() const { return remaining_ > 0; }
    // For a signal handler: setting it cancels like cancel().
    std::atomic<bool>& cancelFlag() { return cancel_; }

signals:
    void progress(int index, double fraction);
    void fileDone(int index, const ConversionResult& result);
    void finished();

private:
    void report(int index, const ConversionResult& result);

    EncodeSettings settings_;
    QString outputFolder_;
    QThreadPool pool_;
    std::atomic<bool> cancel_{false};
    int remaining_ = 0;
};
