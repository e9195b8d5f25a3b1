/*
 * Reads per-process figures from Linux /proc. Stat files give CPU time in clock ticks, converted
 * to seconds; status files give named fields such as memory sizes and context-switch counts; the
 * task directory lists each thread. An unreadable file reads as empty, so a process that is gone
 * yields −1 or an empty list rather than an error.
 */
#include "bench/ProcStats.h"

#include <QDir>
#include <QFile>

#include <unistd.h>

namespace
{

QByteArray readProc(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

qint64 statusField(const QByteArray& status, const QByteArray& field)
{
    for (const QByteArray& line : status.split('\n')) {
        // Matching the name with its colon keeps a field from matching a longer one that begins
        // the same way. The value is the first word after the colon: "VmRSS:   12345 kB" gives
        // 12345.
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// User + system seconds from a /proc stat file.
double statCpuSeconds(const QString& path)
{
    const QByteArray stat = readProc(path);
    // The fields after the command name, which is in parentheses and may hold spaces:
    // state is the first of them, utime the 12th and stime the 13th.
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    // Ticks divided by ticks per second; for example, 250 ticks at 100 Hz gives 2.5 s.
    return double(fields[11].toLongLong() + fields[12].toLongLong()) / double(sysconf(_SC_CLK_TCK));
}

} // namespace

double cpuSeconds(qint64 pid)
{
    return statCpuSeconds(QStringLiteral("/proc/%1/stat").arg(pid));
}

QStringList threadCpuSeconds(qint64 pid)
{
    QStringList threads;
    const QString tasks = QStringLiteral("/proc/%1/task/").arg(pid);
    for (const QString& tid : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QByteArray name = readProc(tasks + tid + QStringLiteral("/comm")).trimmed();
        threads.append(QStringLiteral("%1 %2 s")
                           .arg(QString::fromUtf8(name))
                           .arg(statCpuSeconds(tasks + tid + QStringLiteral("/stat")), 0, 'f', 2));
    }
    return threads;
}

qint64 statusKiB(qint64 pid, const QString& field)
{
    return statusField(readProc(QStringLiteral("/proc/%1/status").arg(pid)), field.toLatin1());
}

QList<ThreadSwitches> threadSwitches(qint64 pid)
{
    QList<ThreadSwitches> threads;
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    for (const QString& tid : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QByteArray status = readProc(tasks + QLatin1Char('/') + tid + "/status");
        // Threads that end between the listing and the read are skipped.
        if (status.isEmpty())
            continue;
        ThreadSwitches t;
        t.tid = tid.toLongLong();
        t.name = QString::fromUtf8(readProc(tasks + QLatin1Char('/') + tid + "/comm").trimmed());
        t.voluntary = statusField(status, "voluntary_ctxt_switches");
        t.involuntary = statusField(status, "nonvoluntary_ctxt_switches");
        threads.append(t);
    }
    return threads;
}

qint64 contextSwitches(qint64 pid)
{
    qint64 sum = 0;
    for (const ThreadSwitches& t : threadSwitches(pid))
        sum += t.total();
    return sum;
}
