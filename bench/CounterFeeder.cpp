/*
 * Writes a sample counter, or a signal set through setSignal, into a FIFO from a worker thread.
 * feed joins any earlier thread, opens the FIFO once and keeps it open across feeds, then starts
 * run. run writes blocks, adds each one to framesFed_ and, when paced, sleeps to keep time. The
 * destructor sets quit_, joins the thread and closes the FIFO.
 */
#include "bench/CounterFeeder.h"

#include "bench/CounterScan.h"

#include <QFile>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

CounterFeeder::CounterFeeder(const QString& fifoPath, PcmFormat format)
    : fifoPath_(fifoPath), format_(format)
{
    std::signal(SIGPIPE, SIG_IGN); // a server that goes away shows as a failed write
}

CounterFeeder::~CounterFeeder()
{
    quit_ = true;
    if (thread_.joinable())
        thread_.join();
    if (fd_ >= 0)
        ::close(fd_);
}

void CounterFeeder::feed(qint64 frames, double speed)
{
    if (thread_.joinable())
        thread_.join();
    // Opening a FIFO for writing blocks until a reader has it open, so this waits for the server's
    // pipe source.
    if (fd_ < 0)
        fd_ = ::open(QFile::encodeName(fifoPath_).constData(), O_WRONLY | O_CLOEXEC);
    failed_ = fd_ < 0;
    if (failed_)
        return;
    busy_ = true;
    thread_ = std::thread([=, this] { run(frames, speed); });
}

void CounterFeeder::run(qint64 frames, double speed)
{
    using Clock = std::chrono::steady_clock;
    // 1 ms blocks when paced; blocks of the pipe's own size when as fast as taken.
    const int block = speed > 0 ? qMax(1, int(format_.rate * speed / 1000)) : 16384;
    const auto begin = Clock::now();
    for (qint64 done = 0; !quit_ && (frames == Endless || done < frames);) {
        const int n = frames == Endless ? block : int(qMin<qint64>(block, frames - done));
        const QByteArray bytes = signal_ ? signal_(framesFed_, n) : wideCounter(framesFed_, n);
        if (done == 0)
            feedStarted_ = Clock::now();
        for (qsizetype at = 0; at < bytes.size();) {
            const ssize_t written = ::write(fd_, bytes.constData() + at, size_t(bytes.size() - at));
            // A partial write loops on the rest of the block. A failed or zero write ends the feed
            // with failed_ set and busy_ cleared.
            if (written <= 0) {
                failed_ = true;
                busy_ = false;
                return;
            }
            at += written;
        }
        done += n;
        framesFed_ += n;
        // Sleeping until a time measured from begin keeps the pace from drifting: after 44100
        // frames at speed 8 the target is begin plus 125000 µs.
        if (speed > 0)
            std::this_thread::sleep_until(
                begin +
                std::chrono::microseconds(qint64(double(done) * 1e6 / (format_.rate * speed))));
    }
    busy_ = false;
}
