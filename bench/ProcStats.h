#pragma once

#include <QList>
#include <QString>

// What the kernel counts for a running process, read from /proc.
double cpuSeconds(qint64 pid); // user + system time of all its threads; -1 when gone
// "name 1.23 s" for each thread: user + system time since it began.
QStringList threadCpuSeconds(qint64 pid);
qint64 statusKiB(qint64 pid, const QString& field); // "VmRSS", "VmHWM"; -1 when gone

struct ThreadSwitches {
    qint64 tid = 0;
    QString name;
    qint64 voluntary = 0;
    qint64 involuntary = 0;
    qint64 total() const { return voluntary + involuntary; }
};
QList<ThreadSwitches> threadSwitches(qint64 pid);
qint64 contextSwitches(qint64 pid); // the sum over its threads
