#pragma once

#include <QMetaObject>
#include <QThread>

#include <memory>
#include <type_traits>

// Runs one worker object on a thread of its own. Calls are carried to that thread and wait
// for their result; the worker is created and destroyed there too, so whatever it owns
// (audio streams, timers, files) lives entirely off the caller's thread.
template <class Worker> class DeviceThread
{
public:
    template <class Make> DeviceThread(const char* name, Make make)
    {
        thread_.setObjectName(QString::fromLatin1(name));
        thread_.start();
        call([&] { worker_ = make(); });
    }
    ~DeviceThread()
    {
        call([&] { worker_.reset(); });
        thread_.quit();
        thread_.wait();
    }
    DeviceThread(const DeviceThread&) = delete;
    DeviceThread& operator=(const DeviceThread&) = delete;

    Worker* worker() const { return worker_.get(); }

    // Runs f on the worker's thread and returns what it returns.
    template <class F> auto call(F f) -> std::invoke_result_t<F>
    {
        using R = std::invoke_result_t<F>;
        if constexpr (std::is_void_v<R>) {
            QMetaObject::invokeMethod(&anchor_, f, Qt::BlockingQueuedConnection);
        } else {
            R result{};
            QMetaObject::invokeMethod(
                &anchor_, [&] { result = f(); }, Qt::BlockingQueuedConnection);
            return result;
        }
    }

private:
    // Lives on the thread from the start, so calls reach it before the worker exists.
    struct Anchor : QObject {
        explicit Anchor(QThread* thread) { moveToThread(thread); }
    };
    QThread thread_;
    Anchor anchor_{&thread_};
    std::unique_ptr<Worker> worker_;
};
