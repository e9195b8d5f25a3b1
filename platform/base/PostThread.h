#pragma once

#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <utility>

// A thread of its own that runs what is posted to it, one after another, in the order posted.
// Ending it lets everything posted so far run first.
class PostThread
{
public:
    explicit PostThread(const char* name) : anchor_(new QObject)
    {
        thread_.setObjectName(QString::fromLatin1(name));
        anchor_->moveToThread(&thread_);
        QObject::connect(&thread_, &QThread::finished, anchor_, &QObject::deleteLater);
        thread_.start();
    }
    ~PostThread()
    {
        post([this] { thread_.quit(); });
        thread_.wait();
    }
    PostThread(const PostThread&) = delete;
    PostThread& operator=(const PostThread&) = delete;

    template <class F> void post(F f)
    {
        QMetaObject::invokeMethod(anchor_, std::move(f), Qt::QueuedConnection);
    }

private:
    QThread thread_;
    QObject* anchor_; // lives on thread_: what is posted to it runs there
};
