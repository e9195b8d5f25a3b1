/*
 * Runs a listen-only CaptureWorker carrying one level sink on a thread of its own, and keeps it
 * only if it starts. stop destroys the thread and the worker with it.
 */
#include "platform/sound/InputMonitor.h"

QString InputMonitor::start(const WavLayout& format, const RecordSource& source,
                            std::shared_ptr<LevelMailbox> levels)
{
    if (capture_)
        return {};
    auto capture = std::make_unique<DeviceThread<CaptureWorker>>("sonvelle-monitor", [&] {
        auto worker = std::make_unique<CaptureWorker>(format, source);
        worker->addSink(
            std::make_shared<LevelSink>(format.channels, format.bitsPerSample, std::move(levels)));
        return worker;
    });
    // When start fails, capture is not kept and its destructor removes the worker on its own
    // thread.
    const QString error = capture->call([w = capture->worker()] { return w->start(); });
    if (error.isEmpty())
        capture_ = std::move(capture);
    return error;
}

void InputMonitor::stop()
{
    capture_.reset();
}
