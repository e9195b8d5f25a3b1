#pragma once

#include <QByteArray>
#include <QList>

// The syncs to the disk one thread made, read from what `strace -ttt -T -e trace=fdatasync`
// wrote while attached to it.
struct SyncCall {
    double at = 0;      // seconds since the epoch when the call began
    double seconds = 0; // how long the thread waited in it
    bool failed = false;
};
// Calls cut short by strace detaching (no duration) are left out.
QList<SyncCall> parseSyncTrace(const QByteArray& log);

struct SyncFigures {
    int calls = 0;
    int failed = 0;
    double perMinute = 0;   // from the first call to the last; 0 with fewer than two
    double longestGap = 0;  // seconds between one call's start and the next one's
    double medianStall = 0; // seconds in the call
    double worstStall = 0;
};
SyncFigures syncFigures(const QList<SyncCall>& calls);
